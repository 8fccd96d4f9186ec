// The page's line discipline: a terminal's cooked mode, with the editing
// that people expect of a line in a browser. Keys and text go in; out come
// the lines for the program and the echo for the screen, which places the
// line by the same character widths that the terminal is given. It knows
// nothing of the page, so that Node can test it.
//
// The line starts where the program's output left the cursor (`lead` is
// that output's last row of text) and wraps at `columns`, as a terminal
// wraps it; the terminal's geometry tells where each of its characters is
// drawn.
import { cellWidth, isControl, shownText } from './cell_widths.js';
import { createHistory } from './line_history.js';
import { advance, createLayout, lastRows, move } from './terminal_geometry.js';

export { cellWidth, unicodeVersion } from './cell_widths.js';
export { change } from './field_change.js';

// `keptRows` is how many rows the terminal keeps, its screen and its
// scrollback: of a longer echo only those are drawn.
export function create(columns, keptRows = Infinity) {
    const state = {
        columns,
        lead: '',      // what the screen's current row holds before the line
        chars: [],     // the line being typed, a character each
        cursor: 0,     // where in it the next character goes
        at: { row: 0, column: 0 }, // where the terminal's cursor is
    };
    const { forget, drawing, reach, goTo } = createLayout(state);
    const history = createHistory();
    let replaying = false; // an Undo or a Redo, which the history does not keep
    const edited = (at, removed, inserted) => {
        if (!replaying)
            history.edited(at, removed(), inserted);
    };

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
    // `lead`, by default what the row now holds. The history is the
    // caller's to forget.
    function finish(lead = null) {
        let echo = '';
        if (state.cursor < state.chars.length) {
            const d = drawing(state.chars.length);
            echo = goTo(d, d.text.length);
        }
        const text = state.chars.join('');
        state.lead = lead ?? state.lead + shownText(text);
        forget();
        state.chars = [];
        state.cursor = 0;
        return { echo, text };
    }

    function newLine() {
        const { echo, text } = finish('');
        history.forget();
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
        edited(state.cursor, () => '', text);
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
        history.forget();
    }

    // Removes the characters from `from` up to `to`.
    function remove(start, end) {
        const from = Math.max(0, start);
        const to = Math.min(state.chars.length, end);
        if (from >= to)
            return '';
        edited(from, () => state.chars.slice(from, to).join(''), '');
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
            history.forget();
            effects.echo += echo;
            effects.lines.push(text);
        },
        Interrupt(effects) {
            effects.echo += finish().echo + '^C';
            history.forget();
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
        Undo: (effects) => { effects.echo += replay(history.undo()); },
        Redo: (effects) => { effects.echo += replay(history.redo()); },
    };
    // An Undo's or a Redo's edit, the cursor after what it puts in.
    function replay(edit) {
        if (!edit)
            return '';
        replaying = true;
        const echo = remove(edit.at, edit.at + edit.removing) + moveTo(edit.at) + insert(edit.text);
        replaying = false;
        return echo;
    }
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
                replaying = true; // the same line, drawn again: its history goes on
                echo += insert(typed.join(''));
                replaying = false;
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
            history.forget();
            state.lead = '';
            state.chars = [];
            state.cursor = 0;
            state.at = { row: 0, column: 0 };
        },
    };
}
