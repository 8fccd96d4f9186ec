// What an edit of the text field replaced and put in, from what the field
// held before and after and where its caret is.
// Its table: a whole word, a first and a last character, an emoji changed in
// either half, and letters beside characters of two units whatever their
// halves (U+1F400 and U+1F3FF end in U+DC00 and U+DFFF).
//   node --test web/field_change_test.mjs
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { change } from './field_change.js';

const grin = '\u{1f600}';
// [label, before, after, caret, { from, to, text }]: `from` and `to` count
// characters, as the line does, the caret UTF-16 units.
const edits = [
    ['a character typed at the end', 'ab', 'abc', 3, { from: 2, to: 2, text: 'c' }],
    ['a character put into a run of the same ones, by the caret', 'aa', 'aaa', 2, { from: 1, to: 1, text: 'a' }],
    ['the same at the run\'s start', 'aa', 'aaa', 1, { from: 0, to: 0, text: 'a' }],
    ['a word corrected in place', 'teh 20', 'the 20', 3, { from: 1, to: 3, text: 'he' }],
    ['a character deleted after an emoji', '\u{1f600}ab', '\u{1f600}b', 2, { from: 1, to: 2, text: '' }],
    ['an emoji replaced by one of the same first half, whole', 'x\u{1f600}y', 'x\u{1f601}y', 3,
        { from: 1, to: 2, text: '\u{1f601}' }],
    ['an emoji put before one of the same first half', '\u{1f601}', '\u{1f600}\u{1f601}', 2,
        { from: 0, to: 0, text: '\u{1f600}' }],
    ['the whole field replaced', 'abc', 'xy', 2, { from: 0, to: 3, text: 'xy' }],
    ['the field emptied', 'abc', '', 0, { from: 0, to: 3, text: '' }],
    ['a whole word corrected', 'abc', 'xyz', 3, { from: 0, to: 3, text: 'xyz' }],
    ['the first character changed', 'abc', 'xbc', 1, { from: 0, to: 1, text: 'x' }],
    ['the last character changed', 'abc', 'abz', 3, { from: 2, to: 3, text: 'z' }],
    ['a character put into a word, the line\'s start the same', 'Jon Bo', 'John Bo', 3, { from: 2, to: 2, text: 'h' }],
    ['the second of two emoji changed', `${grin}${grin}`, `${grin}\u{1f601}`, 4, { from: 1, to: 2, text: '\u{1f601}' }],
    ['an emoji first changed', `${grin}x`, '\u{1f601}x', 2, { from: 0, to: 1, text: '\u{1f601}' }],
    ['an emoji changed in its first half, the caret left at the start', `${grin}x`, '\u{1f200}x', 0,
        { from: 0, to: 1, text: '\u{1f200}' }],
    // characters of several code points, as a browser's field edits them
    ['one mark of a decomposed letter taken', 'e\u0301x', 'ex', 1, { from: 0, to: 1, text: 'e' }],
    ['a family emoji taken whole', 'a\u{1f468}\u200d\u{1f469}\u200d\u{1f467}b', 'ab', 1, { from: 1, to: 2, text: '' }],
    ['a flag after a flag', '\u{1f1eb}\u{1f1f7}', '\u{1f1eb}\u{1f1f7}\u{1f1e9}\u{1f1ea}', 8, { from: 1, to: 1, text: '\u{1f1e9}\u{1f1ea}' }],
];
// Beside a character of two units, whatever its halves: U+1F400 and
// U+1F3FF end in U+DC00 and U+DFFF (U+1F3FF, a skin tone, joins the
// letter before it, which is then corrected with it).
for (const emoji of ['\u{1f400}', '\u{1f3ff}', grin]) {
    const name = `U+${emoji.codePointAt(0).toString(16).toUpperCase()}`;
    const before = emoji === '\u{1f3ff}' ? { from: 0, to: 1, text: `x${emoji}` } : { from: 0, to: 1, text: 'x' };
    edits.push(
        [`the letter after ${name} corrected`, `${emoji}ab`, `${emoji}xb`, 3, { from: 1, to: 2, text: 'x' }],
        [`the letter before ${name} corrected`, `a${emoji}b`, `x${emoji}b`, 1, before],
        [`${name} put in at the start`, 'ab', `${emoji}ab`, 2, { from: 0, to: 0, text: emoji }],
    );
}

describe('the field\'s change', () => {
    for (const [label, before, after, caret, expected] of edits) {
        it(label, () => {
            assert.deepEqual(change(before, after, caret), expected);
        });
    }
});
