// The page in each browser that lacks what it needs to run the program.
// Its cases: the page without WebAssembly, or with it but without SIMD.
//   [PAGE=/path/to/personal-details.html] node --test web/browser_tests/no_webassembly_test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { it } from 'node:test';
import { browser, inEachBrowser, pagePath } from './page_session.mjs';

// The project's addresses, as dist/addresses.txt gives them.
const addresses = Object.fromEntries(readFileSync(new URL('../../dist/addresses.txt', import.meta.url), 'utf8')
    .split('\n').filter((line) => /^[a-z]+ /.test(line)).map((line) => line.split(' ')));

inEachBrowser(', no WebAssembly', () => {
    // A browser without WebAssembly, or with it but without SIMD, as the
    // page finds it: only the heading, what the program does, that it
    // can't run here, with the other ways to get it and where, and the
    // footer, with where to report a bug and the source.
    for (const [lacking, take] of [['WebAssembly', () => delete window.WebAssembly],
        ['SIMD', () => { WebAssembly.validate = () => false; }]]) {
        it(`without ${lacking}: the page says so, and shows no terminal`, async () => {
            const page = await browser.newPage();
            await page.evaluateOnNewDocument(take);
            await page.goto(`file://${pagePath}`);
            const shown = await page.evaluate(() => ({
                texts: document.body.innerText.split('\n').filter((line) => line.trim() !== ''),
                terminal: document.querySelector('#terminal, .xterm, #keys') !== null,
                links: [...document.querySelectorAll('footer a')].map((link) => link.href),
            }));
            assert.equal(shown.terminal, false, 'a terminal or its keys are on the page');
            assert.equal(shown.texts.length, 4, shown.texts.join('\n'));
            assert.equal(shown.texts[0], 'personal-details');
            assert.match(shown.texts[1], /^It asks for five details/);
            assert.match(shown.texts[2], /^This browser cannot run WebAssembly with SIMD.*download.*Debian package.*npm/);
            assert.ok(shown.texts[2].includes(`downloads at ${addresses.downloads}:`), shown.texts[2]);
            assert.match(shown.texts[3], /^Report a bug at /);
            assert.deepEqual(shown.links, [addresses.issues, addresses.source]);
            await page.close();
        });
    }
});
