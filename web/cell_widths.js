// How the line's characters show on the terminal: the cells each takes,
// by Unicode's East Asian widths (npm's get-east-asian-width), with marks
// that combine with the character before taking none, and a control
// character shown as ^X. The terminal is given the same widths, so that
// both agree on every line.
import { eastAsianWidth } from 'get-east-asian-width';

const zeroWidth = /^[\p{Mn}\p{Me}\u200b-\u200f\u2060\ufeff]$/u;
export const isControl = (codePoint) => codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0);

// The cells a character takes: East Asian wide ones and emoji two, marks
// that combine with the character before none.
export function cellWidth(codePoint) {
    if (isControl(codePoint))
        return 0;
    if (codePoint < 0x300)
        return 1;
    return zeroWidth.test(String.fromCodePoint(codePoint)) ? 0 : eastAsianWidth(codePoint);
}

// Whether character `c` is a mark, which joins the character before it.
export const joins = (c) => cellWidth(c.codePointAt(0)) === 0 && !isControl(c.codePointAt(0));

// The same widths for the terminal (xterm.js's Unicode provider): a mark
// joins the character before it, and takes a cell of its own where there
// is none to join (after a control, or a cursor's motion).
export const unicodeVersion = {
    version: 'personal-details',
    wcwidth: cellWidth,
    charProperties(codePoint, preceding) {
        const width = cellWidth(codePoint);
        const before = (preceding >> 1) & 3;
        if (width === 0 && before > 0)
            return (before << 1) | 1;
        return Math.max(width, 1) << 1;
    },
};

// A control character shows as ^X, as a terminal's echo shows it; a tab
// shows as itself.
export function shown(c) {
    const code = c.codePointAt(0);
    if (c === '\t' || !isControl(code))
        return c;
    return code < 0x80 ? `^${String.fromCharCode(code ^ 0x40)}` : `^${String.fromCharCode(code - 0x40)}`;
}

const controlCharacter = /[\x00-\x08\x0a-\x1f\x7f-\x9f]/g;
export const shownText = (text) => text.replace(controlCharacter, shown);
