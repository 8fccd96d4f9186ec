// Where the terminal draws a line: its pen through the characters, the
// motions of its cursor, and a long line's layout. A position is {row,
// column} from the start of the row the line starts on; column ===
// columns is the terminal's pending wrap, right after the last cell, where
// no motion puts the terminal's cursor: drawing that cell again does.
import { clusterWidth, graphemes, isControl, joinsCluster, shown } from './cell_widths.js';

/**
 * The terminal's pen: where it draws next, and the character drawn last,
 * which one drawn next may join ('' after a control or a motion).
 * @typedef {{ row: number, column: number, cluster: string }} Pen
 */

/**
 * Draws character `c` (a grapheme cluster) with the pen and returns the
 * cells it took: none for a control, nor for one that joins the
 * character drawn before (which only the first of a text drawn on can).
 * @param {Pen} pen
 * @param {string} c
 * @param {number} columns
 * @param {boolean} first whether `c` may join the pen's character
 */
export function draw(pen, c, columns, first = false) {
    const code = c.codePointAt(0);
    if (isControl(code)) {
        if (code === 9 && pen.column < columns)
            pen.column = Math.min(columns - 1, pen.column - (pen.column % 8) + 8);
        pen.cluster = '';
        return 0;
    }
    if (first && joinsCluster(pen.cluster, c)) {
        const joined = pen.cluster + c;
        pen.column += Math.max(0, clusterWidth(joined) - Math.max(1, clusterWidth(pen.cluster)));
        pen.cluster = joined;
        return 0;
    }
    const cells = Math.max(clusterWidth(c), 1);
    if (pen.column + cells > columns) {
        pen.row += 1;
        pen.column = 0;
    }
    pen.column += cells;
    pen.cluster = c;
    return cells;
}

// Draws `text` with the pen, its first character joining the pen's where
// `joining` says it may; a run of printable ASCII at once, a cell each.
export function drawText(pen, text, columns, joining = false) {
    if (!/^[\x20-\x7e]+$/.test(text)) {
        let first = joining;
        for (const c of graphemes(text)) {
            draw(pen, c, columns, first);
            first = false;
        }
        return pen;
    }
    return drawPlain(pen, text.length, text[text.length - 1], columns);
}

// Draws `count` characters of printable ASCII, the last `last`, a cell each.
function drawPlain(pen, count, last, columns) {
    const first = pen.column === columns ? (pen.row + 1) * columns : pen.row * columns + pen.column;
    const end = first + count - 1; // where the last one is drawn
    pen.row = Math.floor(end / columns);
    pen.column = end - pen.row * columns + 1;
    pen.cluster = last;
    return pen;
}

// Where the terminal leaves its cursor after `text`, drawn from `at`
// after a control or a motion. `each` is told, for each character, where
// the cursor was before it, the cell it is drawn at (none for a control),
// and the character.
export function advance(at, text, columns, each = null, characters = null) {
    const pen = { row: at.row, column: at.column, cluster: '' };
    if (each === null) {
        drawText(pen, text, columns);
        return { row: pen.row, column: pen.column };
    }
    for (const c of characters ?? graphemes(text)) {
        const before = { row: pen.row, column: pen.column };
        const cells = draw(pen, c, columns);
        each(before, cells > 0 ? { row: pen.row, column: pen.column - cells } : null, c);
    }
    return { row: pen.row, column: pen.column };
}

// The motion from one position to another of the line: to the row's
// start, up or down, then right.
export function move(from, to) {
    const rows = to.row - from.row;
    let motion = '\r';
    if (rows < 0)
        motion += `\x1b[${-rows}A`;
    else if (rows > 0)
        motion += `\x1b[${rows}B`;
    if (to.column > 0)
        motion += `\x1b[${to.column}C`;
    return motion;
}

// Where in `echo`, drawn from `at`, the last `rows` rows begin (0 if it
// takes fewer), and where the terminal's cursor is after it. `characters`
// are the line's that it shows, where the caller has them.
export function lastRows(at, echo, columns, rows, characters = null) {
    if (echo.length * 8 < columns * (rows - 1) || /^[\x20-\x7e]*$/.test(echo))
        return { cut: plainCut(at, echo, columns, rows), end: advance(at, echo, columns) };
    const parts = characters ?? graphemes(echo);
    const starts = new Float64Array(rows); // where each of the last rows begins, in turn
    let count = 0;
    let offset = 0;
    let row = at.row;
    const pen = { row: at.row, column: at.column, cluster: '' };
    for (const c of parts) { // (a long echo's: no object a character)
        if (draw(pen, c, columns) > 0 && pen.row > row) {
            row = pen.row;
            starts[count++ % rows] = offset;
        }
        offset += c.length;
    }
    const end = { row: pen.row, column: pen.column };
    return { cut: end.row - at.row >= rows ? starts[count % rows] : 0, end };
}

// The same for an echo too short to fill the rows, or of printable ASCII.
function plainCut(at, echo, columns, rows) {
    if (echo.length * 8 < columns * (rows - 1))
        return 0; // even tabs could not fill them
    const first = at.column === columns ? columns : at.column; // the cell of the first character
    const row = Math.floor((first + echo.length - 1) / columns) - rows + 1;
    return row > 0 ? row * columns - first : 0;
}

const isPlain = (c) => c.length === 1 && c.charCodeAt(0) >= 0x20 && c.charCodeAt(0) < 0x7f;

// Draws characters `from` up to `to` of `line` with the pen, the first of
// the line joining the pen's where it may.
function drawChars(pen, line, from, to) {
    const end = Math.min(to, line.chars.length);
    let plain = from;
    while (plain < end && isPlain(line.chars[plain]))
        ++plain;
    if (plain === end)
        return end > from ? drawPlain(pen, end - from, line.chars[end - 1], line.columns) : pen;
    for (let i = from; i < end; ++i) {
        const c = line.chars[i];
        if (isControl(c.codePointAt(0)) && c !== '\t')
            drawText(pen, shown(c), line.columns);
        else
            draw(pen, c, line.columns, i === 0);
    }
    return pen;
}

/**
 * A position of the terminal's cursor, from the start of the row the
 * line starts on.
 * @typedef {{ row: number, column: number }} Position
 */
/**
 * The rows of (part of) a line as the terminal draws them, a drawn
 * character each in `text`; `start(i)` is where the line's character `i`
 * is in `text`, `before(k)` where the cursor is before `text[k]`,
 * `cell(k)` the cell it takes (null if none), `joined[k]` 1 where it
 * joins the one before.
 * @typedef {{ text: string[], joined: Uint8Array, start: (i: number) => number,
 *   before: (k: number) => Position, cell: (k: number) => Position | null }} Drawing
 */

// The layout of the line being typed, `line` = { columns, lead, chars, at }
// (the row's text before the line, the line a character each, and where
// the terminal's cursor is). The pen is kept before every `stride`-th
// character of the line, after the lead first: a key lays out only the
// rows around the cursor, from the pen before them, for what a row holds
// depends only on what comes before it. An edit keeps the pens before it.
export function createLayout(line) {
    const stride = 1024;
    const pens = [];

    // Forgets the pens after the line's character `index`: all of them by
    // default.
    function forget(index = -1) {
        pens.length = Math.min(pens.length, Math.floor(index / stride) + 1);
    }

    function penBefore(j) {
        if (pens.length === 0)
            pens.push(drawText({ row: 0, column: 0, cluster: '' }, line.lead, line.columns));
        while (pens.length <= j) {
            const from = (pens.length - 1) * stride;
            const pen = drawChars({ ...pens[pens.length - 1] }, line, from, from + stride);
            pens.push({ ...pen, cluster: '' }); // nothing of the line joins the character before it
        }
        return pens[j];
    }

    /**
     * The rows as the terminal draws them, from a pen before the line's
     * character `first` (the lead's start for the first ones) up to its
     * character `last`, a drawn character each (of a control, its ^ and
     * its letter): where the cursor is before each, the cell each takes
     * and whether it joins the one before, and where each character of
     * the line starts. The pen is one where nothing is drawn again from
     * before it: not a pending wrap.
     * @returns {Drawing}
     */
    function drawing(first = 0, last = line.chars.length) {
        let j = Math.floor(Math.max(0, first - 1) / stride);
        penBefore(j);
        while (j > 0 && pens[j].column === line.columns)
            --j;
        const text = j > 0 ? [] : graphemes(line.lead);
        const leadLength = text.length;
        const to = Math.min(last, line.chars.length);
        const starts = [];
        for (let i = j * stride; i < to; ++i) {
            starts.push(text.length);
            const c = line.chars[i];
            if (isControl(c.codePointAt(0)) && c !== '\t')
                text.push(...shown(c));
            else
                text.push(c);
        }
        starts.push(text.length);
        // in numbers, not an object a character, for a line may be long
        const before = new Int32Array(2 * text.length + 2);
        const cells = new Int32Array(2 * text.length).fill(-1);
        const joined = new Uint8Array(text.length);
        const pen = j > 0 ? { ...pens[j] } : { row: 0, column: 0, cluster: '' };
        for (let k = 0; k < text.length; ++k) {
            before[2 * k] = pen.row;
            before[2 * k + 1] = pen.column;
            const taken = draw(pen, text[k], line.columns, k === leadLength);
            if (taken > 0) {
                cells[2 * k] = pen.row;
                cells[2 * k + 1] = pen.column - taken;
            }
            joined[k] = taken === 0 && !isControl(text[k].codePointAt(0)) ? 1 : 0;
        }
        before[2 * text.length] = pen.row;
        before[2 * text.length + 1] = pen.column;
        return {
            text, joined,
            start: (i) => starts[i - j * stride],
            before: (i) => ({ row: before[2 * i], column: before[2 * i + 1] }),
            cell: (i) => (i < text.length && cells[2 * i] >= 0 ? { row: cells[2 * i], column: cells[2 * i + 1] } : null),
        };
    }

    // Where a motion puts the terminal's cursor for drawn character `k` of
    // drawing `d`: before it, or right after a row's last cell, the next
    // row's first where `k` is drawn there. No motion reaches that pending
    // wrap itself: null.
    function reach(d, k) {
        const at = d.before(k);
        return at.column < line.columns ? at : d.cell(k);
    }

    // Puts the terminal's cursor at drawn character `k`: where no motion
    // reaches, by drawing again the row's last character with what joins
    // it.
    function goTo(d, k) {
        let from = k;
        while (from > 0 && reach(d, from) === null)
            --from;
        let to = k;
        while (from < k && d.joined[to])
            ++to;
        const echo = move(line.at, reach(d, from)) + d.text.slice(from, to).join('');
        line.at = from < k ? d.before(to) : reach(d, from);
        return echo;
    }

    return { forget, reset: () => forget(), drawing, reach, goTo };
}
