// Where the terminal draws a line: its pen through the characters, the
// motions of its cursor, and a long line's layout. A position is {row,
// column} from the start of the row the line starts on; column ===
// columns is the terminal's pending wrap, right after the last cell, where
// no motion puts the terminal's cursor: drawing that cell again does.
import { cellWidth, isControl, joins, shown, shownText } from './cell_widths.js';

// Draws code point `code` with the terminal's pen, { row, column,
// joinable } (whether a mark drawn next joins the cell before), and
// returns the cells it took: none for a control, nor for a mark that
// joins.
export function draw(pen, code, columns) {
    if (isControl(code)) {
        if (code === 9 && pen.column < columns)
            pen.column = Math.min(columns - 1, pen.column - (pen.column % 8) + 8);
        pen.joinable = false;
        return 0;
    }
    const width = cellWidth(code);
    if (width === 0 && pen.joinable)
        return 0;
    const cells = Math.max(width, 1);
    if (pen.column + cells > columns) {
        pen.row += 1;
        pen.column = 0;
    }
    pen.column += cells;
    pen.joinable = true;
    return cells;
}

// Draws `text` with the pen; a run of printable ASCII at once, a cell
// each.
export function drawText(pen, text, columns) {
    if (!/^[\x20-\x7e]+$/.test(text)) {
        for (const c of text)
            draw(pen, c.codePointAt(0), columns);
        return pen;
    }
    const first = pen.column === columns ? (pen.row + 1) * columns : pen.row * columns + pen.column;
    const last = first + text.length - 1; // where the last one is drawn
    pen.row = Math.floor(last / columns);
    pen.column = last - pen.row * columns + 1;
    pen.joinable = true;
    return pen;
}

// Where the terminal leaves its cursor after `text`, drawn from `at`
// after a control or a motion. `each` is told, for each code point,
// where the cursor was before it, the cell it is drawn at (none for a
// control, nor for a mark that joins), and whether it joins.
export function advance(at, text, columns, each = null) {
    const pen = { row: at.row, column: at.column, joinable: false };
    if (each === null) {
        drawText(pen, text, columns);
        return { row: pen.row, column: pen.column };
    }
    for (const c of text) {
        const before = { row: pen.row, column: pen.column };
        const cells = draw(pen, c.codePointAt(0), columns);
        each(before, cells > 0 ? { row: pen.row, column: pen.column - cells } : null, cells === 0 && !isControl(c.codePointAt(0)));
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

// Where in `echo`, drawn from `at`, the last `rows` rows begin: 0 if
// it takes fewer.
export function lastRows(at, echo, columns, rows) {
    if (echo.length * 8 < columns * (rows - 1))
        return 0; // even tabs could not fill them
    const first = at.column === columns ? columns : at.column; // the cell of the first character
    if (/^[\x20-\x7e]*$/.test(echo)) {
        const row = Math.floor((first + echo.length - 1) / columns) - rows + 1;
        return row > 0 ? row * columns - first : 0;
    }
    const starts = []; // where each of the last rows begins
    const characters = echo[Symbol.iterator]();
    let offset = 0;
    let row = at.row;
    const end = advance(at, echo, columns, (before, cell) => {
        if (cell !== null && cell.row > row) {
            row = cell.row;
            starts.push(offset);
            if (starts.length > rows)
                starts.shift();
        }
        offset += characters.next().value.length;
    });
    return end.row - at.row >= rows ? starts[0] : 0;
}

// The layout of the line being typed, `line` = { columns, lead, chars, at }
// (the row's text before the line, the line a character each, and where
// the terminal's cursor is). The pen is kept before every `stride`-th
// character of the line, after the lead first: a key lays out only the
// rows around the cursor, from the pen before them, for what a row holds
// depends only on what comes before it. An edit keeps the pens before it.
export function createLayout(line) {
    const stride = 1024;
    const pens = [];
    const shownFrom = (from, to) => shownText(line.chars.slice(from, to).join(''));

    // Forgets the pens after the line's character `index`: all of them by
    // default.
    function forget(index = -1) {
        pens.length = Math.min(pens.length, Math.floor(index / stride) + 1);
    }

    function penBefore(j) {
        if (pens.length === 0)
            pens.push(drawText({ row: 0, column: 0, joinable: false }, line.lead, line.columns));
        while (pens.length <= j) {
            const from = (pens.length - 1) * stride;
            pens.push(drawText({ ...pens[pens.length - 1] }, shownFrom(from, from + stride), line.columns));
        }
        return pens[j];
    }

    // The rows as the terminal draws them, from a pen before the line's
    // character `first` (the lead's start for the first ones) up to its
    // character `last` and the marks after it, a code point each: where
    // the cursor is before each, the cell each takes and whether it
    // joins the one before, and where each character of the line
    // starts. The pen is one where nothing is drawn again from before
    // it: not a pending wrap, nor before a mark that joins.
    function drawing(first = 0, last = line.chars.length) {
        let j = Math.floor(Math.max(0, first - 1) / stride);
        penBefore(j);
        const drawnAgain = (pen, c) => pen.column === line.columns || (pen.joinable && joins(c));
        while (j > 0 && drawnAgain(pens[j], line.chars[j * stride]))
            --j;
        const text = j > 0 ? [] : [...line.lead];
        let to = Math.min(last, line.chars.length);
        while (to < line.chars.length && joins(line.chars[to]))
            ++to;
        const starts = [];
        for (let i = j * stride; i < to; ++i) {
            starts.push(text.length);
            for (const part of shown(line.chars[i]))
                text.push(part);
        }
        starts.push(text.length);
        // in numbers, not an object a code point, for a line may be long
        const before = new Int32Array(2 * text.length + 2);
        const cells = new Int32Array(2 * text.length).fill(-1);
        const joined = new Uint8Array(text.length);
        const pen = j > 0 ? { ...pens[j] } : { row: 0, column: 0, joinable: false };
        for (let k = 0; k < text.length; ++k) {
            before[2 * k] = pen.row;
            before[2 * k + 1] = pen.column;
            const code = text[k].codePointAt(0);
            const taken = draw(pen, code, line.columns);
            if (taken > 0) {
                cells[2 * k] = pen.row;
                cells[2 * k + 1] = pen.column - taken;
            }
            joined[k] = taken === 0 && !isControl(code) ? 1 : 0;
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

    // Where a motion puts the terminal's cursor for code point `k` of
    // drawing `d`: before it, or right after a row's last cell, the next
    // row's first where `k` is drawn there. No motion reaches that pending
    // wrap itself: null.
    function reach(d, k) {
        const at = d.before(k);
        return at.column < line.columns ? at : d.cell(k);
    }

    // Puts the terminal's cursor at code point `k`: where no motion
    // reaches, by drawing again the row's last character with the marks
    // that join it.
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

    return { forget, drawing, reach, goTo };
}
