// A line taller than the screen in each browser, at 20 columns: Home and
// the keys after it show the line as it is, on the screen and in its
// scrollback, with nothing twice and no row left from before.
//   [PAGE=personal-details.html] node --test web/browser_tests/tall_line_test.mjs
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { answerFrom, atPrompt, browser, inEachBrowser, openPage, workedExample } from './page_session.mjs';

const letters = 'abcdefghijklmnopqrstuvwxy'.repeat(20); // 500
const before = 'Input No. :7\n\nInput Your Name :';

// The terminal's rows, scrollback and screen, a wrapped row joined to
// the one before; and the character before the cursor.
const held = (page) => page.evaluate(() => {
    const buffer = window.personalDetails.terminal.buffer.active;
    let text = '';
    for (let i = 0; i < buffer.length; ++i) {
        const line = buffer.getLine(i);
        text += (i > 0 && !line.isWrapped ? '\n' : '') + line.translateToString(true);
    }
    const row = buffer.getLine(buffer.baseY + buffer.cursorY);
    const beforeCursor = buffer.cursorX > 0 ? row.getCell(buffer.cursorX - 1).getChars()
        : buffer.getLine(buffer.baseY + buffer.cursorY - 1).getCell(window.personalDetails.terminal.cols - 1).getChars();
    return { text: text.replace(/\n+$/, ''), beforeCursor };
});

// Narrows the page's window until the terminal takes `columns` columns.
async function narrowTo(page, columns) {
    const now = () => page.evaluate(() => window.personalDetails.terminal.cols);
    for (let tries = 0, cols = await now(); cols !== columns; ++tries) {
        if (tries === 8)
            assert.fail(`${cols} columns, not ${columns}`);
        const { width, cell } = await page.evaluate(() => ({ width: window.innerWidth,
            cell: document.querySelector('.xterm-screen').getBoundingClientRect().width / window.personalDetails.terminal.cols }));
        await page.setViewport({ width: Math.max(1, Math.round(width + (columns - cols) * cell)), height: 700 });
        await page.waitForFunction((old) => window.personalDetails.terminal.cols !== old, { timeout: 2000 }, cols)
            .catch(() => {}); // a width too little changed to make a column
        cols = await now();
    }
}

async function heldOnce(page, mark, test) {
    await page.waitForFunction((c) => {
        const buffer = window.personalDetails.terminal.buffer.active;
        return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString().includes(c);
    }, { timeout: 5000 }, mark).catch(() => {});
    const shown = await held(page);
    test(shown);
}

inEachBrowser('', () => {
    it('Home on a line of 500 letters at 20 columns, then typed, then End: the line as it is', async () => {
        const page = await openPage(browser, 'jspi', { width: 400, height: 700 });
        await narrowTo(page, 20);
        await answerFrom(page, workedExample.slice(0, 1), 0);
        await atPrompt(page, 'Input Your Name :');
        await page.evaluate((text) => document.execCommand('insertText', false, text), letters);
        await page.waitForFunction((n) => window.personalDetails.screen().replace(/\n/g, '').endsWith(n), { timeout: 5000 },
            letters.slice(-40));
        await page.keyboard.press('Home');
        await page.keyboard.type('#');
        await heldOnce(page, '#', ({ text, beforeCursor }) => {
            assert.equal(beforeCursor, '#');
            assert.ok(`${before}#${letters}`.startsWith(text), `not the line's start, once:\n${text}`);
            assert.ok(text.length > before.length + 100, `too little of the line shown:\n${text}`);
        });
        await page.keyboard.press('End');
        await page.keyboard.type('$');
        await heldOnce(page, '$', ({ text, beforeCursor }) => {
            assert.equal(beforeCursor, '$');
            assert.equal(text, `${before}#${letters}$`);
        });
        await page.close();
    });
});
