// Characters of several code points in each browser, typed at the name's
// prompt: each drawn whole in the cells it takes, the cursor after them,
// and Backspace taking what a browser's own text field takes.
//   [PAGE=personal-details.html] node --test web/browser_tests/characters_test.mjs
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { answerFrom, atPrompt, browser, ended, inEachBrowser, openPage, screenOf, workedExample }
    from './page_session.mjs';

const family = '\u{1f468}\u200d\u{1f469}\u200d\u{1f467}';
const flag = '\u{1f1eb}\u{1f1f7}';
const thumb = '\u{1f44d}\u{1f3fd}';
const kshi = '\u0915\u094d\u0937\u093f';
const prompt = 'Input Your Name :';
// The characters typed, each with the cells it takes.
const typed = [['a', 1], [family, 2], [flag, 2], [thumb, 2], [kshi, 2], ['e\u0301', 1]];
// What the line holds after each Backspace.
const afterBackspaces = [`a${family}${flag}${thumb}${kshi}e`, `a${family}${flag}${thumb}${kshi}`,
    `a${family}${flag}${thumb}\u0915\u094d\u0937`, `a${family}${flag}${thumb}\u0915\u094d`,
    `a${family}${flag}${thumb}\u0915`, `a${family}${flag}${thumb}`, `a${family}${flag}`, `a${family}`, 'a'];

// The prompt's row as the terminal holds it: each cell's text, and the cursor's column.
const promptRow = (page) => page.evaluate(() => {
    const buffer = window.personalDetails.terminal.buffer.active;
    const line = buffer.getLine(buffer.baseY + buffer.cursorY);
    const cells = [];
    for (let column = 0; column < line.length; ++column)
        cells.push(line.getCell(column).getChars());
    return { cells, cursor: buffer.cursorX };
});

// The row's cells, drawn from `characters`: each in its first cell, '' in the rest.
function cellsOf(characters) {
    const cells = [...prompt];
    for (const [c, width] of characters)
        cells.push(c, ...Array(width - 1).fill(''));
    return cells;
}

async function rowShows(page, line) {
    await page.waitForFunction((row) => window.personalDetails.screen().split('\n').pop() === row,
        { timeout: 5000 }, prompt + line).catch(() => {});
    return (await screenOf(page)).split('\n').pop();
}

inEachBrowser('', () => {
    it('an emoji sequence, a flag, a skin tone and Devanagari drawn whole, and Backspace as a field takes them', async () => {
        const page = await openPage(browser, 'jspi');
        await answerFrom(page, workedExample.slice(0, 1), 0);
        await atPrompt(page, prompt);
        const line = typed.map(([c]) => c).join('');
        await page.evaluate((text) => document.execCommand('insertText', false, text), line);
        assert.equal(await rowShows(page, line), prompt + line);
        const row = await promptRow(page);
        const expected = cellsOf(typed);
        assert.deepEqual({ cells: row.cells.slice(0, expected.length), cursor: row.cursor },
            { cells: expected, cursor: expected.length });
        for (const left of afterBackspaces) {
            await page.keyboard.press('Backspace');
            assert.equal(await rowShows(page, left), prompt + left);
        }
        await page.keyboard.type('Bo');
        await page.keyboard.press('Enter');
        await answerFrom(page, workedExample, 2);
        assert.equal(await ended(page), 0);
        assert.match(await screenOf(page), /aBo/);
        await page.close();
    });
});
