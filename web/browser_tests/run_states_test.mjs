// What the page says of a run that is loading, running, ended or unable to
// start, in each browser: the terminal's input named for each (a screen
// reader says it) and described by the key help, and the status of a
// program that could not start. The program's start is held until the
// test lets it go on.
//   [PAGE=/path/to/personal-details.html] node --test web/browser_tests/run_states_test.mjs
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { answerFrom, atPrompt, browser, ended, holdEachStart, inEachBrowser, pagePath, workedExample }
    from './page_session.mjs';

async function heldPage() {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(holdEachStart);
    await page.goto(`file://${pagePath}?mechanism=jspi`);
    return page;
}
const started = async (page, failure = null) => {
    await page.waitForFunction(() => window.startsHeld?.length > 0);
    await page.evaluate((message) => window.startsHeld.shift()(message && new Error(message)), failure);
};
const input = (page) => page.evaluate(() => {
    const field = window.personalDetails.terminal.textarea;
    return { name: field.getAttribute('aria-label'), described: field.getAttribute('aria-describedby') };
});
const loading = { name: 'Terminal input', described: 'keys' };

inEachBrowser(', the run\'s states', () => {
    it('the input named while the program loads, at a prompt, once ended, and while the next run loads', async () => {
        const page = await heldPage();
        await page.waitForFunction(() => window.startsHeld?.length > 0);
        assert.deepEqual(await input(page), loading);
        await started(page);
        await atPrompt(page, 'Input No. :');
        assert.deepEqual(await input(page), { ...loading, name: 'Input No. :' });
        await answerFrom(page, workedExample, 0);
        assert.equal(await ended(page), 0);
        assert.deepEqual(await input(page), { ...loading, name: 'Terminal, the program has ended' });
        await page.click('#again');
        await page.waitForFunction(() => window.startsHeld.length > 0);
        assert.deepEqual(await input(page), loading);
        await page.close();
    });

    it('a program that cannot start: the status says why, and the run ends as failed', async () => {
        const page = await heldPage();
        await started(page, 'no memory for it');
        assert.equal(await ended(page), 'failed');
        assert.equal(await page.$eval('#status', (status) => status.textContent),
            'The program could not run in this browser: no memory for it.');
        await page.close();
    });
});
