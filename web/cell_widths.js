// How the line's characters show on the terminal. A character is what a
// person sees as one: an extended grapheme cluster of Unicode's (by
// Intl.Segmenter), such as a letter with its marks, an emoji sequence
// joined by ZWJ, a flag or an emoji with its skin tone. Each code point
// takes the cells of Unicode's East Asian widths (npm's
// get-east-asian-width), marks none; a character the cells of what it
// holds but its marks, two at most, and two for an emoji's presentation
// selector. A control character shows as ^X. The terminal is given the
// same characters and widths, so that both agree on every line.
import { eastAsianWidth } from 'get-east-asian-width';

const zeroWidth = /^[\p{Mn}\p{Me}\u200b-\u200f\u2060\ufeff]$/u;
const mark = /^\p{M}$/u;
const plainText = /^[\x20-\x7e]*$/;
// Whether `text` is printable ASCII alone, whose characters graphemes()
// splits into an array of just their number.
export const isPlainText = (text) => plainText.test(text);
export const isControl = (codePoint) => codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0);

// The cells a code point takes: East Asian wide ones and emoji two, marks
// that combine with the character before none.
// (Of the first plane's, once asked, kept.)
const widths = new Int8Array(0x10000).fill(-1);
export function cellWidth(codePoint) {
    if (isControl(codePoint))
        return 0;
    if (codePoint < 0x300)
        return 1;
    if (codePoint < 0x10000 && widths[codePoint] >= 0)
        return widths[codePoint];
    const width = zeroWidth.test(String.fromCodePoint(codePoint)) ? 0 : eastAsianWidth(codePoint);
    if (codePoint < 0x10000)
        widths[codePoint] = width;
    return width;
}

const segmenter = new Intl.Segmenter(undefined, { granularity: 'grapheme' });

// The characters of `text`, in order. Where a character is a letter of a
// script that nothing joins but marks (Latin, Greek, Cyrillic, Han, kana,
// ASCII) with its nonspacing marks, and what follows starts another such
// one or a control, it is taken as it is: Unicode's rules put a break
// there. Elsewhere Intl.Segmenter is given a window at a time, from a
// character's start, for on a long text its time grows with the square
// of the text's length; all of a window's characters but its last, which
// the window may have cut, are taken.
const windowLength = 256;
const simpleBase = /^[\p{sc=Latin}\p{sc=Greek}\p{sc=Cyrillic}\p{sc=Han}\p{sc=Hiragana}\p{sc=Katakana}]$/u;
const nonspacingMark = /^[\p{Mn}\p{Me}]$/u;
// Of each UTF-16 unit, once asked: 1 such a letter, 2 a nonspacing mark, 3 neither (0 not yet known).
const kinds = new Uint8Array(0x10000);
function kindOf(unit) {
    if (kinds[unit] === 0) {
        const c = String.fromCharCode(unit);
        kinds[unit] = unit >= 0xd800 && unit < 0xe000 ? 3 : simpleBase.test(c) ? 1 : nonspacingMark.test(c) ? 2 : 3;
    }
    return kinds[unit];
}

// A character of two UTF-16 units, one string for each such character:
// a long line's repeat, so that the line holds each once (V8 shares the
// strings of a single unit itself). The latest thousands are kept.
const pairs = new Map();
function pair(text, i) {
    const key = text.charCodeAt(i) * 0x10000 + text.charCodeAt(i + 1);
    let c = pairs.get(key);
    if (c === undefined) {
        if (pairs.size >= 4096)
            pairs.clear();
        c = text.slice(i, i + 2);
        pairs.set(key, c);
    }
    return c;
}

// The length of each character of `text` from `from`, where every one
// is taken as it is (a letter of those scripts with its marks, or ASCII),
// up to the first that is not; `each(from, to)` is told of each.
function simpleRun(text, from, each) {
    const length = text.length;
    let i = from;
    while (i < length) {
        const unit = text.charCodeAt(i);
        let next = i + 1;
        if (unit >= 0x7f) { // ASCII alone: a mark after it goes to Intl.Segmenter
            if (kindOf(unit) !== 1)
                break;
            while (next < length && kindOf(text.charCodeAt(next)) === 2)
                ++next;
        }
        each(i, next);
        i = next;
    }
    return i;
}

// The character of `text` from `i` to `next`, a two-unit one shared.
const character = (text, i, next) => (next === i + 1 ? text[i] : next === i + 2 ? pair(text, i) : text.slice(i, next));

export function graphemes(text) {
    if (plainText.test(text))
        return text.split('');
    // A long text all of such characters: counted, then an array of just
    // their number (but of more than some 32 million slots, which V8
    // holds in a dictionary, slow).
    if (text.length > 4096 && text.length <= 1 << 24) {
        let count = 0;
        if (simpleRun(text, 0, () => ++count) === text.length) {
            const characters = new Array(count);
            let k = 0;
            simpleRun(text, 0, (i, next) => {
                characters[k++] = character(text, i, next);
            });
            return characters;
        }
    }
    const characters = [];
    const length = text.length;
    let from = 0;
    while (from < length) {
        let last = -1; // where the last character taken as it is starts, which what follows may join
        const i = simpleRun(text, from, (start, next) => {
            characters.push(character(text, start, next));
            last = start;
        });
        if (i >= length)
            break;
        if (last >= 0)
            characters.pop(); // it may join what follows: from its start
        from = segmentFrom(text, last >= 0 ? last : i, characters);
    }
    return characters;
}

// Puts the characters of a window of `text` from `from` in `characters`,
// and returns where those taken end.
function segmentFrom(text, from, characters) {
    for (let length = windowLength; ; length *= 2) {
        let to = from + length;
        const high = text.charCodeAt(to - 1);
        if (high >= 0xd800 && high < 0xdc00)
            ++to; // not between a character's halves
        const parts = Array.from(segmenter.segment(text.slice(from, to)), (part) => part.segment);
        const whole = to >= text.length;
        if (!whole && parts.length < 2)
            continue; // one character longer than the window
        const taken = whole ? parts.length : parts.length - 1;
        let end = from;
        for (let i = 0; i < taken; ++i) {
            characters.push(parts[i]);
            end += parts[i].length;
        }
        return end;
    }
}

// The first character of `text`.
// (of a window of a long text, but a character longer than the window)
export function firstGrapheme(text) {
    if (text === '')
        return '';
    const window = text.length > 2 * windowLength ? text.slice(0, windowLength) : text;
    const first = segmenter.segment(window).containing(0).segment;
    return first.length === window.length && window !== text ? segmenter.segment(text).containing(0).segment : first;
}

// Whether `next`, drawn right after the character `before`, joins it
// (printable ASCII joins nothing of ASCII).
export function joinsCluster(before, next) {
    if (before === '' || next === '')
        return false;
    const first = next.charCodeAt(0);
    if (first >= 0x20 && first < 0x7f && before.charCodeAt(before.length - 1) < 0x7f)
        return false;
    const both = before + next;
    return segmenter.segment(both).containing(before.length).index < before.length;
}

// The cells character `c` takes: none for a control, nor for marks alone,
// which join what is before them.
export function clusterWidth(c) {
    if (c.length === 1)
        return cellWidth(c.charCodeAt(0));
    const second = c.charCodeAt(1);
    if (c.length === 2 && second >= 0x300 && second < 0x370)
        return cellWidth(c.charCodeAt(0)); // a letter and its combining accent
    let width = 0;
    for (const part of c) {
        const code = part.codePointAt(0);
        if (code === 0xfe0f)
            return 2;
        if (!mark.test(part))
            width += cellWidth(code);
    }
    return Math.min(width, 2);
}

// Whether character `c` is marks alone, which join the character before.
export const joins = (c) => clusterWidth(c) === 0 && !isControl(c.codePointAt(0));

// The same characters and widths for the terminal (xterm.js's Unicode
// provider), which is given a code point at a time with what it said of
// the one before: a code point joins the character it draws if
// Intl.Segmenter says so, and the character takes the cells it then
// holds. What it says names the character drawn, which it keeps for the
// next (printable ASCII, which nothing joins but marks, by one stand-in).
// A mark where there is nothing to join (after a control, or a cursor's
// motion) takes a cell of its own.
const drawnClusters = new Map();
const keptClusters = 1024;
const asciiState = 0;
let lastState = asciiState;

function stateFor(cluster) {
    lastState = (lastState % 0xfffff) + 1;
    drawnClusters.set(lastState, cluster);
    if (drawnClusters.size > keptClusters)
        drawnClusters.delete(drawnClusters.keys().next().value);
    return lastState;
}

function clusterOf(preceding) {
    if (preceding === 0)
        return '';
    const state = preceding >> 3;
    return state === asciiState ? 'a' : (drawnClusters.get(state) ?? '');
}

export const unicodeVersion = {
    version: 'personal-details',
    wcwidth: cellWidth,
    charProperties(codePoint, preceding) {
        if (codePoint >= 0x20 && codePoint < 0x7f && (preceding >> 3) === asciiState)
            return 1 << 1;
        const c = String.fromCodePoint(codePoint);
        const before = clusterOf(preceding);
        if (joinsCluster(before, c)) {
            const width = Math.max(clusterWidth(before + c), (preceding >> 1) & 3, 1);
            return (stateFor(before + c) << 3) | (width << 1) | 1;
        }
        const width = Math.max(clusterWidth(c), 1);
        if (codePoint >= 0x20 && codePoint < 0x7f)
            return (asciiState << 3) | (width << 1);
        return (stateFor(c) << 3) | (width << 1);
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

// (Unicode's control characters, Cc, are isControl's; a tab is left. A
// plain expression, for on a long text \p{Cc} takes four times as long.)
export const shownText = (text) => text.replace(/[\x00-\x08\x0a-\x1f\x7f-\x9f]/g, shown);
