// The cells each character takes.
//   node --test web/cell_widths_test.mjs
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { cellWidth, clusterWidth, graphemes, shown, unicodeVersion } from './cell_widths.js';

describe('the cell widths', () => {
    // As a terminal's wcwidth gives them.
    it('gives each character the cells a terminal gives it', () => {
        const widths = [['a', 1], ['\u00e9', 1], ['\u0301', 0], ['\u200b', 0], ['\u3000', 2], ['\u3001', 2],
            ['\u65e5', 2], ['\uac00', 2], ['\uff21', 2], ['\u{1f600}', 2], ['\u{1f44d}', 2], ['\u{20000}', 2],
            ['\u2500', 1], ['\u00a9', 1],
            // the edges of the rules: controls, marks, and Unicode's wide
            // ones (ambiguous and halfwidth ones narrow)
            ['\x1f', 0], [' ', 1], ['~', 1], ['\x7f', 0], ['\x9f', 0], ['\u00a0', 1], ['\u00ad', 1], ['\u02ff', 1],
            ['\u0300', 0], ['\u036f', 0], ['\u20dd', 0], ['\u200f', 0], ['\u2060', 0], ['\ufeff', 0], ['\u3099', 0],
            ['\u10ff', 1], ['\u1100', 2], ['\u115f', 2], ['\u1160', 1], ['\u231a', 2], ['\u2764', 1], ['\u00a1', 1],
            ['\u{1fae0}', 2], ['\u{1f1e6}', 1], ['\uff61', 1], ['\uffe6', 2], ['\u{3fffd}', 2], ['\u{3fffe}', 1]];
        assert.deepEqual(widths.map(([c]) => [c, cellWidth(c.codePointAt(0))]), widths);
    });

    // A character is what a person sees as one, and takes the cells the
    // terminal draws it in: an emoji's sequence, a flag and a skin-toned
    // emoji two, a letter with its marks the letter's.
    it('counts a character of several code points once, in the cells it is drawn in', () => {
        const characters = [['\u{1f468}\u200d\u{1f469}\u200d\u{1f467}', 2], ['\u{1f44d}\u{1f3fd}', 2], ['\u{1f1eb}\u{1f1f7}', 2],
            ['\u0915\u093f', 1], ['e\u0301', 1], ['e\u0301\u0323', 1], ['\u65e5\u0301', 2],
            ['1\ufe0f\u20e3', 2], ['\u2764\ufe0f', 2], ['\u2764\u200d\u{1f525}', 2], ['\u1100\u1161\u11a8', 2], ['\u0301', 0],
            ['\t', 0], ['a', 1]];
        assert.deepEqual(characters.map(([c]) => [c, graphemes(c).length, clusterWidth(c)]),
            characters.map(([c, width]) => [c, 1, width]));
        // क्षि, one character since Unicode 15.1 and two before it (Node
        // 18's), takes two cells either way
        const kshi = graphemes('\u0915\u094d\u0937\u093f');
        assert.equal(kshi.reduce((cells, c) => cells + clusterWidth(c), 0), 2);
        assert.deepEqual(graphemes('a\u{1f1eb}\u{1f1f7}\u{1f1e9}b\u0301'), ['a', '\u{1f1eb}\u{1f1f7}', '\u{1f1e9}', 'b\u0301']);
    });

    // A long text is segmented a window at a time, and what is taken as
    // it is without Intl.Segmenter: the same characters as the segmenter
    // gives for the whole, across every window's edge.
    it('finds in a long text the characters Intl.Segmenter finds', () => {
        const segmenter = new Intl.Segmenter(undefined, { granularity: 'grapheme' });
        const units = ['\u65e5\u672c\u{1f468}\u200d\u{1f469}\u200d\u{1f467}\u{1f1eb}\u{1f1f7}', 'a\u0301', '\u{1f1eb}',
            `e${'\u0301'.repeat(300)}x`, '\u0915\u094d\u0937\u093f ', 'Ann Bo \u65e5\u0301\t',
            'ab\u0915\u093f\u0e01\u0e33x\u00a9\ufe0f1\ufe0f\u20e3\u1100\u1161', 'e\u0301\u0915\u093fa\u200dx\u{1f3fd}'];
        for (const unit of units) {
            const text = unit.repeat(Math.ceil(3000 / unit.length));
            assert.deepEqual(graphemes(text), Array.from(segmenter.segment(text), (part) => part.segment), JSON.stringify(unit));
        }
    });

    // The terminal's provider, given a text a code point at a time with
    // what it said of the one before (0 after a control or a motion):
    // the characters it draws, each with its cells, are the line's.
    it('gives the terminal the line\'s characters and their cells', () => {
        const drawnBy = (text, preceding = 0) => {
            const drawn = [];
            let state = preceding;
            for (const c of text) {
                state = unicodeVersion.charProperties(c.codePointAt(0), state);
                const width = (state >> 1) & 3;
                if (state & 1)
                    drawn[drawn.length - 1] = [drawn[drawn.length - 1][0] + c, width];
                else
                    drawn.push([c, width]);
            }
            return drawn;
        };
        const texts = ['ab\u{1f468}\u200d\u{1f469}\u200d\u{1f467}c', '\u{1f1eb}\u{1f1f7}\u{1f1e9}\u{1f1ea}\u{1f1e9}x',
            '\u{1f44d}\u{1f3fd}\u{1f44d}', '\u0915\u094d\u0937\u093fa', 'e\u0301\u0323x\u65e5\u0301', '1\ufe0f\u20e3#',
            '\u2764\ufe0fa\u0301b', '\u1100\u1161\u11a8\uac00', 'a\u200db'];
        for (const text of texts)
            assert.deepEqual(drawnBy(text), graphemes(text).map((c) => [c, Math.max(1, clusterWidth(c))]), JSON.stringify(text));
        // nothing to join after a control or a motion: a mark takes a cell
        assert.deepEqual(drawnBy('\u0301\u0301a'), [['\u0301\u0301', 1], ['a', 1]]);
        // a mark joins what was drawn before it, across writes
        const afterE = unicodeVersion.charProperties('e'.codePointAt(0), 0);
        assert.equal(unicodeVersion.charProperties(0x301, afterE) & 1, 1);
        assert.equal(unicodeVersion.wcwidth(0x65e5), 2);
    });

    it('shows a control character as ^X, a tab and the rest as they are', () => {
        const shownAs = [['\x00', '^@'], ['\x1f', '^_'], ['\x7f', '^?'], ['\x80', '^@'], ['\x9f', '^_'], ['\t', '\t'],
            ['a', 'a'], ['\u00a0', '\u00a0']];
        assert.deepEqual(shownAs.map(([c]) => [c, shown(c)]), shownAs);
    });
});
