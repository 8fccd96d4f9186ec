// Ctrl-C pressed while the program is not waiting for a line: while the
// page loads it, or at once after Run again, before its first prompt (the
// program held back until then, as on a slow phone). The run ends as
// interrupted, with its status and Run again, and the next run is whole.
//   [PAGE=/path/to/personal-details.html] node --test web/browser_tests/interrupt_test.mjs
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { answerFrom, browser, ended, focused, holdEachStart, inEachBrowser, nativeScreen, pagePath, screenOf, waitForScreen,
    withKey, workedExample } from './page_session.mjs';

// Waits for the program's start to be held, then Ctrl-C in the terminal,
// then lets the program load.
async function interruptWhileLoading(page) {
    await page.waitForFunction(() => window.startsHeld?.length > 0);
    await page.evaluate(() => window.personalDetails.terminal.focus());
    await withKey(page, 'Control', 'KeyC');
    await page.evaluate(() => window.startsHeld.shift()());
}

const status = (page) => page.$eval('#status', (element) => element.textContent);

async function assertInterrupted(page) {
    assert.equal(await ended(page), 'interrupted');
    assert.match(await status(page), /interrupted/);
    assert.equal(await page.$eval('#again', (again) => again.hidden), false);
    assert.equal(await focused(page), 'again');
}

// The next run takes its answers to the end, uninterrupted.
async function runsWhole(page) {
    await page.click('#again');
    await page.waitForFunction(() => window.startsHeld.length > 0);
    await page.evaluate(() => window.startsHeld.shift()());
    await waitForScreen(page, (text) => text === 'Input No. :', 'the first prompt of the next run');
    await answerFrom(page, workedExample, 0);
    assert.equal(await ended(page), 0);
    assert.equal(await screenOf(page), nativeScreen(workedExample));
}

const moments = [
    ['while the page loads the program', async () => {}],
    ['at once after Run again', async (page) => {
        await page.waitForFunction(() => window.startsHeld.length > 0);
        await page.evaluate(() => window.startsHeld.shift()());
        await waitForScreen(page, (text) => text === 'Input No. :', 'first prompt');
        await answerFrom(page, workedExample, 0);
        assert.equal(await ended(page), 0);
        await page.click('#again');
    }],
];

inEachBrowser(', Ctrl-C before the first prompt', () => {
    for (const mechanism of ['jspi', 'asyncify']) {
        for (const [moment, before] of moments) {
            it(`${mechanism}: ${moment}`, async () => {
                const page = await browser.newPage();
                await page.evaluateOnNewDocument(holdEachStart);
                await page.goto(`file://${pagePath}?mechanism=${mechanism}`);
                await before(page);
                await interruptWhileLoading(page);
                await assertInterrupted(page);
                await runsWhole(page);
                await page.close();
            });
        }
    }
});
