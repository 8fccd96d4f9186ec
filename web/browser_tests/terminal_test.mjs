// The page in each browser, with each way of reading (JSPI and asyncify),
// from the file and over http. Each answer is typed only once its prompt is
// on the screen, and nothing more may show until it is; the final screen
// must be what the native program shows on a terminal (tmux) of the same
// width for the same keys.
// Also the way of reading the page takes without being told (JSPI where the
// browser has it).
//   [PAGE=/path/to/personal-details.html] node --test web/browser_tests/terminal_test.mjs
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { appFiles, browser, httpUrl, inEachBrowser, nativeScreen, pagePath, root, screenOf, sleep, typeKeys,
    waitForScreen } from './page_session.mjs';

// What is typed: Enter is \r, Backspace \x7f, Ctrl-D \x04. Each step waits
// for its prompt, then types its keys.
const cases = [
    { label: 'the worked example', steps: [
        ['Input No. :', '7\r'], ['Input Your Name :', 'Ann\r'], ['Input Your Age :', '20\r'],
        ['Input Your High :', '170\r'], ['Input Your Weight :', '60\r']] },
    { label: 'a Backspace correction', steps: [
        ['Input No. :', '8\x7f7\r'], ['Input Your Name :', 'Anm\x7fn\r'], ['Input Your Age :', '20\r'],
        ['Input Your High :', '17\x7f\x7f170\r'], ['Input Your Weight :', '60\r']] },
    { label: 'Ctrl-D at a prompt', steps: [['Input No. :', '7\r'], ['Input Your Name :', '\x04']] },
    { label: 'several answers on one line', steps: [['Input No. :', '7 Ann 20 170 60\r']] },
    { label: 'the widest report, a name of 31 bytes and the number -2147483648, on one row', steps: [
        ['Input No. :', '-2147483648\r'], ['Input Your Name :', `${'N'.repeat(31)}\r`], ['Input Your Age :', '20\r'],
        ['Input Your High :', '170\r'], ['Input Your Weight :', '60\r']],
    banner: `----------Program By . ${'N'.repeat(31)}:  No: -2147483648----------` },
    { label: 'a UTF-8 name', steps: [
        ['Input No. :', '7\r'], ['Input Your Name :', 'Jos\u00e9\x7f\u00e9\r'], ['Input Your Age :', '20\r'],
        ['Input Your High :', '170\r'], ['Input Your Weight :', '60\r']] },
];

inEachBrowser('', (name) => {
    for (const mechanism of ['jspi', 'asyncify']) {
        for (const origin of ['file', 'http']) {
            it(`${mechanism}, from ${origin}`, async () => {
                const page = await browser.newPage();
                await page.setViewport({ width: 1280, height: 800 }); // a desktop's window
                const url = `${origin === 'file' ? `file://${pagePath}` : httpUrl}?mechanism=${mechanism}`;
                const requests = [];
                page.on('request', (request) => requests.push(request.url()));
                for (const { label, steps, banner } of cases) {
                    await page.goto(url);
                    assert.equal(await page.evaluate(() => window.personalDetails.mechanism), mechanism);
                    for (const [prompt, keys] of steps) {
                        const shown = await waitForScreen(page, (text) => text.endsWith(prompt.trimEnd()), prompt);
                        await sleep(100);
                        assert.equal(await screenOf(page), shown, `${label}: more showed before the answer`);
                        await typeKeys(page, keys);
                    }
                    await page.waitForFunction(() => window.personalDetails.ended !== null);
                    assert.equal(await page.evaluate(() => window.personalDetails.ended), 0, label);
                    const columns = await page.evaluate(() => window.personalDetails.terminal.cols);
                    assert.equal(await screenOf(page), nativeScreen(steps, { columns }), label);
                    if (banner)
                        assert.ok((await screenOf(page)).split('\n').includes(banner), `${label}: the banner wraps`);
                    if (label === 'the worked example') {
                        if (name === 'Chromium' && origin === 'file')
                            await page.screenshot({ path: `${root}build/web/worked-example-${mechanism}.png`, fullPage: true });
                        assert.match(await page.$eval('#status', (status) => status.textContent), /exit status 0/);
                        await page.click('#again');
                        await waitForScreen(page, (text) => text === 'Input No. :', 'second run');
                    }
                }
                // and the app's own files beside it: over http all, from disk the icon
                const own = (origin === 'http' ? appFiles : ['personal-details.svg']).map((file) => new URL(file, url).href);
                assert.deepEqual(requests.filter((request) => !request.startsWith(url.split('?')[0]) && !own.includes(request)), [],
                    'the page asked the network for something');
                await page.close();
            });
        }
    }

    // Without ?mechanism, as people open it: JSPI where the browser has
    // it, asyncify elsewhere.
    it('the way of reading the page takes by itself', async () => {
        const page = await browser.newPage();
        await page.goto(`file://${pagePath}`);
        await waitForScreen(page, (text) => text === 'Input No. :', 'first prompt');
        const expected = await page.evaluate(() => (typeof WebAssembly.Suspending === 'function' ? 'jspi' : 'asyncify'));
        assert.equal(await page.evaluate(() => window.personalDetails.mechanism), expected);
        await page.close();
    });
});
