// Where the terminal's pen and cursor go, checked against the terminal's
// own core (xterm.js headless, with the same character widths): after
// text written to it, and after a motion.
//   node --test web/terminal_geometry_test.mjs
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import xtermHeadless from '@xterm/headless';
import { unicodeVersion } from './cell_widths.js';
import { advance, move } from './terminal_geometry.js';

const { Terminal } = xtermHeadless;
const columns = 10;

async function cursorAfter(...writes) {
    const terminal = new Terminal({ cols: columns, rows: 8, allowProposedApi: true });
    terminal.unicode.register(unicodeVersion);
    terminal.unicode.activeVersion = unicodeVersion.version;
    for (const data of writes)
        await new Promise((resolve) => terminal.write(data, resolve));
    const buffer = terminal.buffer.active;
    const cursor = { row: buffer.cursorY, column: buffer.cursorX };
    terminal.dispose();
    return cursor;
}

// Text drawn from a row's start, or after a lead that fills the row (its
// pending wrap): narrow characters up to and past the row's end, a wide
// one that does not fit, tabs, marks, emoji.
const texts = ['abc', 'abcdefghij', 'abcdefghijk', 'abcdefghi\u65e5', 'abcdefgh\u65e5x', 'a\tb', 'abcdefgh\tx',
    '\t\t\tx', 'e\u0301\u0323x', '\t\u0301', '\u{1f600}\u{1f600}\u{1f600}\u{1f600}\u{1f600}z', 'ab\u65e5\u0301c'.repeat(5),
    // characters of several code points, across a row's end
    'abcdefghi\u{1f468}\u200d\u{1f469}\u200d\u{1f467}x', 'abcdefgh\u{1f1eb}\u{1f1f7}\u{1f1e9}\u{1f1ea}x',
    'a\u{1f44d}\u{1f3fd}'.repeat(4), '\u0915\u094d\u0937\u093f'.repeat(6), 'abcdefghi1\ufe0f\u20e3'];
const leads = ['', 'x'.repeat(columns)];

describe('the terminal\'s geometry', () => {
    for (const lead of leads) {
        const from = lead === '' ? 'a row\'s start' : 'a pending wrap';
        for (const text of texts) {
            it(`${JSON.stringify(text)} from ${from}, at once and a code point at a time`, async () => {
                const at = { row: 0, column: lead.length };
                const expected = await cursorAfter(lead, text);
                assert.deepEqual(advance(at, text, columns), expected);
                assert.deepEqual(advance(at, text, columns, () => {}), expected);
            });
        }
    }

    // From the end of text that leaves the cursor on a row, to a cell
    // above, below or on that row.
    const motions = [['abcdefghijklmnopqrstuvwxy', { row: 0, column: 3 }], ['abcdefghijklmnopqrstuvwxy', { row: 1, column: 0 }],
        ['abc', { row: 2, column: 7 }], ['abcdefghijklm', { row: 1, column: 9 }], ['abcdefghijklm', { row: 0, column: 0 }]];
    for (const [text, to] of motions) {
        it(`moves from the end of ${text.length} letters to row ${to.row}, column ${to.column}`, async () => {
            const at = advance({ row: 0, column: 0 }, text, columns);
            assert.deepEqual(await cursorAfter(text, move(at, to)), to);
        });
    }
});
