// The cells each character takes.
//   node --test web/cell_widths_test.mjs
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { cellWidth } from './cell_widths.js';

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
});
