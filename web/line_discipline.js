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

    // Where the terminal leaves its cursor after `text`, drawn from `at`
    // after a control or a motion. `each` is told, for each code point,
    // where the cursor was before it, the cell it is drawn at (none for a
    // control, nor for a mark that joins), and whether it joins.
    function advance(at, text, columns, each = null) {
        let { row, column } = at;
        let joinable = false;
        for (const c of text) {
            const code = c.codePointAt(0);
            const before = each ? { row, column } : null;
            const width = cellWidth(code);
            let cell = null;
            if (isControl(code)) {
                if (c === '\t' && column < columns)
                    column = Math.min(columns - 1, column - (column % 8) + 8);
                joinable = false;
            } else if (width > 0 || !joinable) {
                if (column + Math.max(width, 1) > columns) {
                    row += 1;
                    column = 0;
                }
                cell = { row, column };
                column += Math.max(width, 1);
                joinable = true;
            }
            if (each)
                each(before, cell, cell === null && !isControl(code));
        }
        return { row, column };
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

    function create(columns) {
        const state = {
            columns,
            lead: '',      // what the screen's current row holds before the line
            chars: [],     // the line being typed, a character each
            cursor: 0,     // where in it the next character goes
            at: { row: 0, column: 0 }, // where the terminal's cursor is
        };
        const shownFrom = (from, to = state.chars.length) => state.chars.slice(from, to).map(shown).join('');
        // The row as the terminal draws it, the lead and then the line as
        // shown, a code point each: where the cursor is before each, the
        // cell each takes and whether it joins the one before, and where
        // each character of the line starts.
        function drawing() {
            const d = { text: [...state.lead], starts: [], before: [], cells: [], joined: [] };
            for (const c of state.chars) {
                d.starts.push(d.text.length);
                d.text.push(...shown(c));
            }
            d.starts.push(d.text.length);
            const end = advance({ row: 0, column: 0 }, d.text, state.columns, (at, cell, joins) => {
                d.before.push(at);
                d.cells.push(cell);
                d.joined.push(joins);
            });
            d.before.push(end);
            return d;
        }

        // Where a motion puts the terminal's cursor for code point `k`:
        // before it, or right after a row's last cell, the next row's first
        // where `k` is drawn there. No motion reaches that pending wrap
        // itself: null.
        function reach(d, k) {
            const at = d.before[k];
            return at.column < state.columns ? at : d.cells[k] || null;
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
            state.at = from < k ? d.before[to] : reach(d, from);
            return echo;
        }

        // Draws the line again from `index` on, the old rest erased first,
        // and puts the cursor back at the cursor's character. The character
        // before is drawn again too, so that a mark that joined it and is
        // gone or moved leaves its cell; a mark with the character it joins.
        function redraw(index) {
            const d = drawing();
            let from = Math.max(0, d.starts[index] - 1);
            while (from > 0 && (d.joined[from] || reach(d, from) === null))
                --from;
            let echo = move(state.at, reach(d, from)) + '\x1b[J' + d.text.slice(from).join('');
            state.at = d.before[d.text.length];
            if (state.cursor < state.chars.length)
                echo += goTo(d, d.starts[state.cursor]);
            return echo;
        }

        // Leaves the line on the screen as it is and starts a new one.
        function finish() {
            let echo = '';
            if (state.cursor < state.chars.length) {
                const d = drawing();
                echo = goTo(d, d.text.length);
            }
            const text = state.chars.join('');
            state.lead += shownFrom(0);
            state.chars = [];
            state.cursor = 0;
            return { echo, text };
        }

        function newLine() {
            const { echo, text } = finish();
            state.lead = '';
            state.at = { row: 0, column: 0 };
            return { echo: `${echo}\r\n`, line: `${text}\n` };
        }

        // A mark goes in through a redraw, which draws it after the
        // character it joins.
        function insert(text) {
            const added = [...text];
            if (added.length === 0)
                return '';
            const appended = state.cursor === state.chars.length;
            if (appended) {
                for (const c of added)
                    state.chars.push(c);
            } else {
                state.chars = state.chars.slice(0, state.cursor).concat(added, state.chars.slice(state.cursor));
            }
            state.cursor += added.length;
            const first = added[0].codePointAt(0);
            if (appended && (cellWidth(first) > 0 || isControl(first))) {
                const echo = added.map(shown).join('');
                state.at = advance(state.at, echo, state.columns);
                return echo;
            }
            return redraw(state.cursor - added.length);
        }

        // Removes the characters from `from` up to `to`.
        function remove(start, end) {
            const from = Math.max(0, start);
            const to = Math.min(state.chars.length, end);
            if (from >= to)
                return '';
            state.chars.splice(from, to - from);
            state.cursor = from;
            return redraw(from);
        }

        function moveTo(index) {
            const to = Math.max(0, Math.min(state.chars.length, index));
            if (to === state.cursor)
                return '';
            state.cursor = to;
            const d = drawing();
            return goTo(d, d.starts[to]);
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
                let plain = '';
                for (const c of text) {
                    const name = controls[c];
                    if (name === undefined) {
                        plain += c;
                        continue;
                    }
                    effects.echo += insert(plain);
                    plain = '';
                    keys[name](effects);
                    if (effects.interrupt)
                        return effects;
                }
                effects.echo += insert(plain);
                return effects;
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
                state.at = advance(lastBreak < 0 ? state.at : { row: 0, column: 0 }, tail, state.columns);
                if (typed.length > 0) {
                    echo += insert(typed.join(''));
                    echo += moveTo(cursor);
                }
                return echo;
            },
            resize(columns) {
                state.columns = columns;
                const d = drawing();
                const k = d.starts[state.cursor];
                state.at = (state.cursor < state.chars.length && reach(d, k)) || d.before[k];
            },
            clear() {
                state.lead = '';
                state.chars = [];
                state.cursor = 0;
                state.at = { row: 0, column: 0 };
            },
        };
    }

    return { create, cellWidth, unicodeVersion };
})();
if (typeof module === 'object')
    module.exports = LineDiscipline;
