// Long pastes in each browser: the program gets them as the native program
// does, and the terminal holds what a terminal given the same bytes holds.
// Its cases: a paste of a megabyte, and of 5 and 50 MB (the terminal then
// holds what a terminal given the same bytes holds).
//   [PAGE=/path/to/personal-details.html] node --test web/browser_tests/long_paste_test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { it } from 'node:test';
import { allowClipboard, atPrompt, browser, ended, inEachBrowser, nativeProgram, openPage, putOnClipboard, screenOf,
    trimmed, withKey, writingClipboard } from './page_session.mjs';

const { Terminal } = createRequire(import.meta.url)('@xterm/headless');

inEachBrowser(', long pastes', () => {
    it('a paste of a megabyte answers as the native program does', async () => {
        const page = await openPage(browser, 'jspi');
        const answers = `${'9'.repeat(1 << 20)}\nAnn\n20\n170\n60\n`;
        await putOnClipboard(page, answers);
        await withKey(page, 'Control', 'KeyV');
        assert.equal(await ended(page, 60000), 0);
        const screen = await screenOf(page);
        const native = execFileSync(nativeProgram, { input: answers, encoding: 'utf8', maxBuffer: 1 << 24 });
        const report = native.slice(native.lastIndexOf('Input Your Weight :'));
        assert.ok(screen.endsWith(report), `the page ends with\n${screen.slice(-400)}\nnot with\n${report}`);
        await page.close();
    });

    // What a terminal of the page's size given the same bytes holds: the
    // first prompt, the paste's echo, then the program's output up to
    // the next prompt; then the rest of the answers.
    for (const megabytes of [5, 50]) {
        it(`a paste of ${megabytes} MB as one answer: the program gets it, the terminal holds what a terminal would`, async () => {
            const page = await openPage(browser, 'jspi');
            const number = '9'.repeat(megabytes << 20);
            await allowClipboard(page); // the page makes the paste, for it is long
            await page.evaluate((length) => navigator.clipboard.writeText(`${'9'.repeat(length)}\n`), number.length);
            await withKey(page, 'Control', 'KeyV');
            await atPrompt(page, 'Input Your Name :');
            const rest = 'Ann\n20\n170\n60\n';
            const native = execFileSync(nativeProgram, { input: `${number}\n${rest}`, encoding: 'utf8' });
            const first = 'Input No. :';
            const next = native.indexOf('Input Your Name :') + 'Input Your Name :'.length;
            const cols = await page.evaluate(() => window.personalDetails.terminal.cols);
            const terminal = new Terminal({ cols, rows: 24, scrollback: 1000, convertEol: true, allowProposedApi: true });
            await new Promise((resolve) => terminal.write(`${first}${number}\r\n${native.slice(first.length, next)}`, resolve));
            const buffer = terminal.buffer.active;
            const rows = [];
            for (let i = 0; i < buffer.length; ++i)
                rows.push(buffer.getLine(i).translateToString(true));
            terminal.dispose();
            assert.equal(await screenOf(page), trimmed(rows.join('\n')));
            await putOnClipboard(page, rest);
            await withKey(page, 'Control', 'KeyV');
            assert.equal(await ended(page), 0);
            const report = native.slice(native.lastIndexOf('Input Your Weight :'));
            assert.ok((await screenOf(page)).endsWith(report), `the page does not end with\n${report}`);
            await page.close();
        });
    }
}, writingClipboard);
