// What a screen reader is given to say, in each browser, as a person hears
// it: the field's name when the focus moves into it, and what the page's
// log says. Each prompt once, in order, then the report, whole; the focus
// never moved while the document is still loading (a screen reader says
// "Loading" then); the same on the second run, after Run again.
//   [PAGE=personal-details.html] node --test web/browser_tests/spoken_test.mjs
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { browser, ended, inEachBrowser, pagePath, typeKeys, workedExample } from './page_session.mjs';

// Put on the page before its own script: a record of each focus on the
// terminal's field, its name then and the document's state, and of each
// text the log is given.
function listen() {
    window.heard = [];
    document.addEventListener('focusin', (event) => {
        if (event.target.classList.contains('xterm-helper-textarea'))
            window.heard.push({ focus: event.target.getAttribute('aria-label'), loading: document.readyState !== 'complete' });
    });
    new MutationObserver((changes) => {
        const log = document.getElementById('spoken');
        if (log && log.textContent !== '' && changes.some((change) => log.contains(change.target)))
            window.heard.push({ log: log.textContent });
    }).observe(document, { subtree: true, childList: true, characterData: true });
}

inEachBrowser('', () => {
    it('each prompt said once, by the focus or the log, never while loading; then the report', async () => {
        const page = await browser.newPage();
        await page.evaluateOnNewDocument(listen);
        await page.goto(`file://${pagePath}`);
        for (const run of ['the first run', 'the run after Run again']) {
            for (const [prompt, keys] of workedExample) {
                // the answer once its prompt is said, as a person hears it
                await page.waitForFunction((expected) => {
                    const last = window.heard.at(-1);
                    return last && (last.focus ?? last.log) === expected;
                }, { timeout: 5000 }, prompt).catch(() => {});
                await typeKeys(page, keys);
            }
            assert.equal(await ended(page), 0);
            const heard = await page.evaluate(() => window.heard.splice(0));
            assert.deepEqual(heard.filter((said) => said.loading), [], `${run}: the focus moved while loading`);
            const said = heard.map((one) => one.focus ?? one.log);
            assert.deepEqual(said.slice(0, -1), workedExample.map(([prompt]) => prompt), `${run}: ${JSON.stringify(heard)}`);
            assert.match(said.at(-1), /^-+Program By \. Ann: {2}No: 7-+\n-+Welocome everyone\.-+\nYour No\. 7\n.*\n:-+$/s,
                `${run}: the report`);
            await page.click('#again');
        }
        await page.close();
    });
});
