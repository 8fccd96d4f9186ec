// The page's line discipline: a terminal's cooked mode, with the editing
// that people expect of a line in a browser. Keys and text go in; out come
// the lines for the program and the echo for the screen, which places the
// line by the same character widths that the terminal is given. It knows
// nothing of the page, so that Node can test it.
//
// The line starts where the program's output left the cursor (`lead` is
// that output's last row of text) and wraps at `columns`, as a terminal
// wraps it. A position is {row, column} from the lead's start; column ===
// columns is the terminal's pending wrap, right after the last cell, where
// no motion puts the terminal's cursor: drawing that cell again does.
'use strict';
const LineDiscipline = (() => {
    // East Asian widths from Unicode's data (npm's get-east-asian-width,
    // which the page's build puts before this script).
    const { eastAsianWidth } = typeof module === 'object' ? require('get-east-asian-width') : EastAsianWidth;
    const zeroWidth = /^[\p{Mn}\p{Me}\u200b-\u200f\u2060\ufeff]$/u;
    const isControl = (codePoint) => codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0);

    // The cells a character takes: East Asian wide ones and emoji two, marks
    // that combine with the character before none. The page hands the same
    // function to the terminal, so that both agree on every line.
    function cellWidth(codePoint) {
        if (isControl(codePoint))
            return 0;
        if (codePoint < 0x300)
            return 1;
        return zeroWidth.test(String.fromCodePoint(codePoint)) ? 0 : eastAsianWidth(codePoint);
    }

    // The same widths for the terminal (xterm.js's Unicode provider): a
    // mark joins the character before it, and takes a cell of its own where
    // there is none to join (after a control, or a cursor's motion).
    const unicodeVersion = {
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
    function shown(c) {
        const code = c.codePointAt(0);
        if (c === '\t' || !isControl(code))
            return c;
        return code < 0x80 ? `^${String.fromCharCode(code ^ 0x40)}` : `^${String.fromCharCode(code - 0x40)}`;
    }

    const controlCharacter = /[\x00-\x08\x0a-\x1f\x7f-\x9f]/g;
    const shownText = (text) => text.replace(controlCharacter, shown);

    // Draws code point `code` with the terminal's pen, { row, column,
    // joinable } (whether a mark drawn next joins the cell before), and
    // returns the cells it took: none for a control, nor for a mark that
    // joins.
    function draw(pen, code, columns) {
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
    function drawText(pen, text, columns) {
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
    function advance(at, text, columns, each = null) {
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
    function move(from, to) {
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

    // What an edit of a text field did, from what it held before and holds
    // after, and where its caret is after (in UTF-16 units, as the field
    // counts them): the characters from `from` up to `to` of `before`
    // (counted as the line counts them, a code point each) replaced by
    // `text`. The text put in ends at the caret, which tells where a
    // character went into a run of the same ones.
    function change(before, after, caret) {
        const shorter = Math.min(before.length, after.length);
        let prefix = 0;
        while (prefix < shorter && before.charCodeAt(prefix) === after.charCodeAt(prefix))
            ++prefix;
        let suffix = 0;
        const most = Math.min(before.length, after.length - caret);
        while (suffix < most && before.charCodeAt(before.length - 1 - suffix) === after.charCodeAt(after.length - 1 - suffix))
            ++suffix;
        prefix = Math.min(prefix, shorter - suffix);
        const high = (at) => at > 0 && at < before.length && /[\ud800-\udbff]/.test(before[at - 1])
            && /[\udc00-\udfff]/.test(before[at]);
        if (high(prefix))
            --prefix; // not between the halves of a character
        if (high(before.length - suffix))
            --suffix;
        const from = codePoints(before, 0, prefix);
        return { from, to: from + codePoints(before, prefix, before.length - suffix),
            text: after.slice(prefix, after.length - suffix) };
    }

    function codePoints(text, from, to) {
        let count = 0;
        for (let i = from; i < to; ++i) {
            const unit = text.charCodeAt(i);
            if (unit < 0xdc00 || unit > 0xdfff || i === from || !/[\ud800-\udbff]/.test(text[i - 1]))
                ++count;
        }
        return count;
    }

    // Where in `echo`, drawn from `at`, the last `rows` rows begin: 0 if
    // it takes fewer.
    function lastRows(at, echo, columns, rows) {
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

    // `keptRows` is how many rows the terminal keeps, its screen and its
    // scrollback: of a longer echo only those are drawn.
    function create(columns, keptRows = Infinity) {
        const state = {
            columns,
            lead: '',      // what the screen's current row holds before the line
            chars: [],     // the line being typed, a character each
            cursor: 0,     // where in it the next character goes
            at: { row: 0, column: 0 }, // where the terminal's cursor is
        };
        const shownFrom = (from, to = state.chars.length) => shownText(state.chars.slice(from, to).join(''));
        // Where the terminal's pen is before every `stride`-th character of
        // the line, after the lead first: a key lays out only the rows
        // around the cursor, from the pen before them, for what a row holds
        // depends only on what comes before it. An edit keeps the pens
        // before it.
        const stride = 1024;
        const pens = [];
        const forget = (index = -1) => {
            pens.length = Math.min(pens.length, Math.floor(index / stride) + 1);
        };
        function penBefore(j) {
            if (pens.length === 0)
                pens.push(drawText({ row: 0, column: 0, joinable: false }, state.lead, state.columns));
            while (pens.length <= j) {
                const from = (pens.length - 1) * stride;
                pens.push(drawText({ ...pens[pens.length - 1] }, shownFrom(from, from + stride), state.columns));
            }
            return pens[j];
        }
        const joins = (c) => cellWidth(c.codePointAt(0)) === 0 && !isControl(c.codePointAt(0));

        // Undo and Redo act on the line being typed and nothing before it:
        // its edits, each what it removed and what it put in at a place,
        // text typed on at the same place one edit, the latest hundred.
        const history = { done: [], undone: [], replaying: false };
        const historyDepth = 100;
        const count = (text) => (text.length > 64 && !/[\ud800-\udfff]/.test(text) ? text.length : [...text].length);
        function edited(at, removed, inserted) {
            if (history.replaying)
                return;
            history.undone.length = 0;
            const last = history.done[history.done.length - 1];
            if (last && removed === '' && last.removed === '' && at === last.at + last.count) {
                last.inserted += inserted;
                last.count += count(inserted);
                return;
            }
            history.done.push({ at, removed, inserted, count: count(inserted) });
            if (history.done.length > historyDepth)
                history.done.shift();
        }
        const forgetHistory = () => {
            history.done.length = 0;
            history.undone.length = 0;
        };
        // Puts `inserted` in place of `count` characters at `at`, the cursor after it.
        function replaceAt(at, removedCount, inserted) {
            history.replaying = true;
            const echo = remove(at, at + removedCount) + moveTo(at) + insert(inserted);
            history.replaying = false;
            return echo;
        }

        // The rows as the terminal draws them, from a pen before the line's
        // character `first` (the lead's start for the first ones) up to its
        // character `last` and the marks after it, a code point each: where
        // the cursor is before each, the cell each takes and whether it
        // joins the one before, and where each character of the line
        // starts. The pen is one where nothing is drawn again from before
        // it: not a pending wrap, nor before a mark that joins.
        function drawing(first = 0, last = state.chars.length) {
            let j = Math.floor(Math.max(0, first - 1) / stride);
            penBefore(j);
            const drawnAgain = (pen, c) => pen.column === state.columns || (pen.joinable && joins(c));
            while (j > 0 && drawnAgain(pens[j], state.chars[j * stride]))
                --j;
            const text = j > 0 ? [] : [...state.lead];
            let to = Math.min(last, state.chars.length);
            while (to < state.chars.length && joins(state.chars[to]))
                ++to;
            const starts = [];
            for (let i = j * stride; i < to; ++i) {
                starts.push(text.length);
                for (const part of shown(state.chars[i]))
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
                const taken = draw(pen, code, state.columns);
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

        // Where a motion puts the terminal's cursor for code point `k`:
        // before it, or right after a row's last cell, the next row's first
        // where `k` is drawn there. No motion reaches that pending wrap
        // itself: null.
        function reach(d, k) {
            const at = d.before(k);
            return at.column < state.columns ? at : d.cell(k);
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
            const echo = move(state.at, reach(d, from)) + d.text.slice(from, to).join('');
            state.at = from < k ? d.before(to) : reach(d, from);
            return echo;
        }

        // Draws the line again from `index` on, the old rest erased first,
        // and puts the cursor back at the cursor's character. The character
        // before is drawn again too, so that a mark that joined it and is
        // gone or moved leaves its cell; a mark with the character it joins.
        function redraw(index) {
            forget(index);
            const d = drawing(index);
            let from = Math.max(0, d.start(index) - 1);
            while (from > 0 && (d.joined[from] || reach(d, from) === null))
                --from;
            let echo = move(state.at, reach(d, from)) + '\x1b[J' + d.text.slice(from).join('');
            state.at = d.before(d.text.length);
            if (state.cursor < state.chars.length)
                echo += goTo(d, d.start(state.cursor));
            return echo;
        }

        // Leaves the line on the screen as it is and starts a new one, after
        // `lead`, by default what the row now holds.
        function finish(lead = null) {
            let echo = '';
            if (state.cursor < state.chars.length) {
                const d = drawing(state.chars.length);
                echo = goTo(d, d.text.length);
            }
            const text = state.chars.join('');
            state.lead = lead ?? state.lead + shownFrom(0);
            forget();
            forgetHistory();
            state.chars = [];
            state.cursor = 0;
            return { echo, text };
        }

        function newLine() {
            const { echo, text } = finish('');
            state.at = { row: 0, column: 0 };
            return { echo: `${echo}\r\n`, line: `${text}\n` };
        }

        // A long echo's rows that scroll out of what the terminal keeps are
        // left out: a new row, then the rows it keeps, which push out all
        // that was before them, as the whole echo would have.
        function drawn(echo) {
            const cut = lastRows(state.at, echo, state.columns, keptRows);
            return cut > 0 ? `\r\n${echo.slice(cut)}` : echo;
        }

        // Text at the line's end that the terminal draws as it comes: all
        // but a mark first, which goes in through a redraw, drawn after the
        // character it joins.
        const drawnAsItComes = (text) => text === '' || cellWidth(text.codePointAt(0)) > 0
            || isControl(text.codePointAt(0));

        function insert(text) {
            if (text === '')
                return '';
            edited(state.cursor, '', text);
            if (state.cursor === state.chars.length && drawnAsItComes(text)) {
                if (text.length > 64) {
                    // a long paste, at once (split where no character takes two units, which is faster)
                    state.chars = state.chars.concat(/[\ud800-\udfff]/.test(text) ? Array.from(text) : text.split(''));
                } else {
                    for (const c of text)
                        state.chars.push(c);
                }
                state.cursor = state.chars.length;
                const echo = shownText(text);
                const shownEcho = drawn(echo);
                state.at = advance(state.at, echo, state.columns);
                return shownEcho;
            }
            const added = [...text];
            if (added.length > 64)
                state.chars = state.chars.slice(0, state.cursor).concat(added, state.chars.slice(state.cursor));
            else
                state.chars.splice(state.cursor, 0, ...added);
            state.cursor += added.length;
            return redraw(state.cursor - added.length);
        }

        // Text typed at the line's end, then Enter: the line goes out as
        // it is, without being kept a character each.
        function typedThrough(text, effects) {
            effects.echo += drawn(shownText(text)) + '\r\n';
            effects.lines.push(`${state.chars.join('')}${text}\n`);
            state.chars = [];
            state.cursor = 0;
            state.lead = '';
            state.at = { row: 0, column: 0 };
            forget();
            forgetHistory();
        }

        // Removes the characters from `from` up to `to`.
        function remove(start, end) {
            const from = Math.max(0, start);
            const to = Math.min(state.chars.length, end);
            if (from >= to)
                return '';
            edited(from, history.replaying ? '' : state.chars.slice(from, to).join(''), '');
            state.chars.splice(from, to - from);
            state.cursor = from;
            return redraw(from);
        }

        function moveTo(index) {
            const to = Math.max(0, Math.min(state.chars.length, index));
            if (to === state.cursor)
                return '';
            state.cursor = to;
            const d = drawing(to, to + 1);
            return goTo(d, d.start(to));
        }

        // The start of the word before the cursor, white space before it
        // included, as a terminal's Ctrl-W erases it.
        function wordStart() {
            let i = state.cursor;
            while (i > 0 && /\s/u.test(state.chars[i - 1]))
                --i;
            while (i > 0 && !/\s/u.test(state.chars[i - 1]))
                --i;
            return i;
        }

        // Each call returns { echo, lines, interrupt }: what to show, the
        // text for the program (a line ends with \n; text without one is
        // what Ctrl-D sends, and '' is the end of the input), and whether
        // Ctrl-C was pressed.
        const result = () => ({ echo: '', lines: [], interrupt: false });

        const keys = {
            Enter(effects) {
                const { echo, line } = newLine();
                effects.echo += echo;
                effects.lines.push(line);
            },
            EndOfInput(effects) {
                const { echo, text } = finish();
                effects.echo += echo;
                effects.lines.push(text);
            },
            Interrupt(effects) {
                effects.echo += finish().echo + '^C';
                effects.interrupt = true;
            },
            Backspace: (effects) => { effects.echo += remove(state.cursor - 1, state.cursor); },
            Delete: (effects) => { effects.echo += remove(state.cursor, state.cursor + 1); },
            KillLine: (effects) => { effects.echo += remove(0, state.cursor); },
            EraseWord: (effects) => { effects.echo += remove(wordStart(), state.cursor); },
            Left: (effects) => { effects.echo += moveTo(state.cursor - 1); },
            Right: (effects) => { effects.echo += moveTo(state.cursor + 1); },
            Home: (effects) => { effects.echo += moveTo(0); },
            End: (effects) => { effects.echo += moveTo(state.chars.length); },
            Undo(effects) {
                const step = history.done.pop();
                if (step) {
                    effects.echo += replaceAt(step.at, step.count, step.removed);
                    history.undone.push(step);
                }
            },
            Redo(effects) {
                const step = history.undone.pop();
                if (step) {
                    effects.echo += replaceAt(step.at, count(step.removed), step.inserted);
                    history.done.push(step);
                }
            },
        };
        // The characters that edit, in text typed or pasted; every other
        // one goes into the line, a control character shown as ^X.
        const controls = { '\r': 'Enter', '\n': 'Enter', '\x7f': 'Backspace', '\x04': 'EndOfInput',
            '\x03': 'Interrupt', '\x15': 'KillLine', '\x17': 'EraseWord' };

        return {
            state,
            key(name) {
                const effects = result();
                keys[name](effects);
                return effects;
            },
            // Text typed or pasted, in one piece: runs of plain text go in
            // at once, so that a long paste is drawn once.
            text(text) {
                const effects = result();
                const control = /[\r\n\x7f\x04\x03\x15\x17]/g;
                let from = 0;
                for (let found; (found = control.exec(text)) !== null;) {
                    const plain = text.slice(from, found.index);
                    from = control.lastIndex;
                    const name = controls[found[0]];
                    if (name === 'Enter' && state.cursor === state.chars.length && drawnAsItComes(plain)) {
                        typedThrough(plain, effects);
                        continue;
                    }
                    effects.echo += insert(plain);
                    keys[name](effects);
                    if (effects.interrupt)
                        return effects;
                }
                effects.echo += insert(text.slice(from));
                return effects;
            },
            // An edit of the line in a text field: the characters from
            // `from` up to `to` replaced by `text`, as typed, the cursor
            // after it.
            replace(from, to, text) {
                const echo = to > from ? remove(from, to) : moveTo(from);
                const effects = this.text(text);
                effects.echo = echo + effects.echo;
                return effects;
            },
            // The line as a text field holds it, or of a long one the
            // characters within `reach` of the cursor, from `start`; the
            // cursor there, in UTF-16 units.
            field(reach = Infinity) {
                const start = Math.max(0, state.cursor - reach);
                const text = state.chars.slice(start, state.cursor + reach).join('');
                let caret = 0;
                for (let i = start; i < state.cursor; ++i)
                    caret += state.chars[i].length;
                return { text, caret, start };
            },
            // The program's output, shown where the cursor is; a line that
            // was being typed is drawn again after it, whole.
            output(text) {
                const typed = state.chars;
                const cursor = state.cursor;
                let echo = typed.length > 0 ? finish().echo : '';
                echo += text;
                const lastBreak = Math.max(text.lastIndexOf('\n'), text.lastIndexOf('\r'));
                const tail = text.slice(lastBreak + 1);
                state.lead = lastBreak < 0 ? state.lead + text : tail;
                forget();
                state.at = advance(lastBreak < 0 ? state.at : { row: 0, column: 0 }, tail, state.columns);
                if (typed.length > 0) {
                    echo += insert(typed.join(''));
                    echo += moveTo(cursor);
                }
                return echo;
            },
            // A new width, which the terminal has taken: it rewraps the rows
            // above the line but leaves the line's own rows as they were
            // (cut at the new width), its cursor on the same row. So the
            // line is drawn again, the lead with it, from the row where it
            // starts, `state.at.row` rows up. Where that is above the screen
            // (`rowsAbove` are the rows above the cursor on it), from the
            // screen's first row, which then shows the row of the new layout
            // that puts the cursor's on the same row of the screen again.
            resize(columns, rowsAbove = Infinity) {
                const up = state.at.row;
                state.columns = columns;
                forget();
                const d = drawing();
                const k = d.start(state.cursor);
                const cursorRow = ((state.cursor < state.chars.length && reach(d, k)) || d.before(k)).row;
                const firstRow = up > rowsAbove ? Math.max(0, cursorRow - rowsAbove) : 0;
                let from = 0;
                while (from < d.text.length && (d.cell(from)?.row ?? d.before(from).row) < firstRow)
                    ++from;
                // (a motion up stops at the screen's first row)
                let echo = `\r${up > 0 ? `\x1b[${up}A` : ''}\x1b[J${d.text.slice(from).join('')}`;
                state.at = d.before(d.text.length);
                if (state.cursor < state.chars.length)
                    echo += goTo(d, k);
                return echo;
            },
            clear() {
                forget();
                forgetHistory();
                state.lead = '';
                state.chars = [];
                state.cursor = 0;
                state.at = { row: 0, column: 0 };
            },
        };
    }

    return { create, change, cellWidth, unicodeVersion };
})();
if (typeof module === 'object')
    module.exports = LineDiscipline;
