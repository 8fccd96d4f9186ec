// The page's line discipline: a terminal's cooked mode, with the editing
// that people expect of a line in a browser. Keys and text go in; out come
// the lines for the program and the echo for the screen, which places the
// line by the same characters and widths that the terminal is given. It
// knows nothing of the page, so that Node can test it.
//
// The line is kept a character each, a character being what a person
// sees as one (cell_widths.js). It starts where the program's output left
// the cursor (`lead` is that output's last row of text) and wraps at
// `columns`, as a terminal wraps it; the terminal's geometry tells where
// each of its characters is drawn.
import { firstGrapheme, graphemes, isPlainText, joins, joinsCluster, shownText } from './cell_widths.js';
import { createHistory } from './line_history.js';
import { advance, createLayout, lastRows, move } from './terminal_geometry.js';

export { cellWidth, clusterWidth, graphemes, unicodeVersion } from './cell_widths.js';
export { change } from './field_change.js';

/**
 * What each call gives: what to show, the text for the program (a line
 * ends with \n; text without one is what Ctrl-D sends, and '' is the end
 * of the input), and whether Ctrl-C was pressed.
 * @typedef {{ echo: string, lines: string[], interrupt: boolean }} Effects
 */

// The keys, by name: `discipline.key(keys.Left)`.
export const keys = Object.freeze({
    Enter: 'Enter', EndOfInput: 'EndOfInput', Interrupt: 'Interrupt', Backspace: 'Backspace', Delete: 'Delete',
    KillLine: 'KillLine', EraseWord: 'EraseWord', Left: 'Left', Right: 'Right', Home: 'Home', End: 'End',
    Undo: 'Undo', Redo: 'Redo',
});

// The characters that edit, in text typed or pasted; every other one goes
// into the line, a control character shown as ^X.
const controls = Object.freeze({ '\r': keys.Enter, '\n': keys.Enter, '\x7f': keys.Backspace,
    '\x04': keys.EndOfInput, '\x03': keys.Interrupt, '\x15': keys.KillLine, '\x17': keys.EraseWord });
const controlPattern = () => new RegExp(`[${Object.keys(controls).join('')}]`, 'g');

// A character that Backspace takes whole, as a browser's text field does:
// one code point, or an emoji's sequence; of any other, its last code
// point (one mark of a decomposed letter), as a terminal's erase does.
const erasedWhole = (c) => c.length === 1 || /^[\ud800-\udbff][\udc00-\udfff]$/.test(c)
    || /\p{Extended_Pictographic}|\p{Regional_Indicator}|[\u20e3\ufe0f]/u.test(c);
const isBlank = (c) => /\s/u.test(c);

// `chars` with its characters from `start` up to `end` replaced by
// `added`: a long paste's at once, a new array, for a call's arguments
// are only so many.
function spliced(chars, start, end, added) {
    if (added.length > 64 || end - start > 64)
        return chars.slice(0, start).concat(added, chars.slice(end));
    chars.splice(start, end - start, ...added);
    return chars;
}
const result = () => ({ echo: '', lines: [], interrupt: false });

class LineDiscipline {
    // `keptRows` is how many rows the terminal keeps, its screen and its
    // scrollback: of a longer echo only those are drawn; `screenRows` how
    // many the screen shows.
    constructor(columns, keptRows, screenRows) {
        this.keptRows = keptRows;
        this.screenRows = screenRows;
        this.state = {
            columns,
            lead: '',      // what the screen's current row holds before the line
            chars: [],     // the line being typed, a character each
            cursor: 0,     // where in it the next character goes
            at: { row: 0, column: 0 }, // where the terminal's cursor is
            shownTo: null, // of a line shown from a row above the screen, the first character not drawn
        };
        this.above = ''; // what the rows before the line's first hold, the last of them, for a repaint
        this.lowest = 0; // the lowest row the line has drawn, which the screen shows
        this.reached = Infinity; // the highest row a key's redraw started on
        this.layout = createLayout(this.state);
        this.history = createHistory();
        this.replaying = false; // an Undo or a Redo, which the history does not keep
        this.handlers = this.keyHandlers();
    }

    // A new line, after `lead`, with nothing of the one before.
    resetLine(lead) {
        this.state.shownTo = null;
        this.lowest = 0;
        this.state.lead = lead;
        this.state.chars = [];
        this.state.cursor = 0;
        this.layout.reset();
        this.history.reset();
    }

    // Draws the line again from `index` on, the old rest erased first,
    // and puts the cursor back at the cursor's character. The character
    // before is drawn again too, so that one that joined it and is gone
    // leaves its cell.
    redraw(index) {
        const { state, layout } = this;
        layout.forget(index);
        const d = layout.drawing(index);
        let from = Math.max(0, d.start(index) - 1);
        while (from > 0 && (d.joined[from] || layout.reach(d, from) === null))
            --from;
        this.reached = Math.min(this.reached, layout.reach(d, from).row);
        let echo = move(state.at, layout.reach(d, from)) + '\x1b[J';
        const kept = this.keptFrom(d, from);
        echo += kept === from ? d.text.slice(from).join('') : `\r\n${d.text.slice(kept).join('')}`;
        state.at = d.before(d.text.length);
        this.lowest = Math.max(this.lowest, state.at.row);
        if (state.cursor < state.chars.length)
            echo += layout.goTo(d, d.start(state.cursor));
        return echo;
    }

    // Of drawing `d` from `from`, where the rows the terminal keeps begin:
    // the rows before them are left out, as drawn() leaves them out.
    keptFrom(d, from) {
        const rowOf = (k) => (d.cell(k) ?? d.before(k)).row;
        const first = d.before(d.text.length).row - this.keptRows + 1;
        if (first <= this.layout.reach(d, from).row)
            return from;
        let [low, high] = [from, d.text.length];
        while (low < high) {
            const middle = (low + high) >> 1;
            if (rowOf(middle) < first)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    // The cursor to the line's end, and its text.
    toEnd() {
        const { state, layout } = this;
        let echo = '';
        if (state.cursor < state.chars.length) {
            const d = layout.drawing(state.chars.length);
            echo = layout.goTo(d, d.text.length);
        }
        return { echo, text: state.chars.join('') };
    }

    // Leaves the line on the screen as it is and starts a new one after
    // what the row now holds.
    finish() {
        const { echo, text } = this.toEnd();
        this.resetLine(this.state.lead + shownText(text));
        return { echo, text };
    }

    // Text that now holds rows of its own above the line.
    keepAbove(text) {
        this.above += text;
        const most = this.keptRows * this.state.columns;
        if (this.above.length > 2 * most && Number.isFinite(most))
            this.above = this.above.slice(-most);
    }

    newLine() {
        const { echo, text } = this.toEnd();
        this.keepAbove(`${this.state.lead}${shownText(text)}\n`);
        this.resetLine('');
        this.state.at = { row: 0, column: 0 };
        return { echo: `${echo}\r\n`, line: `${text}\n` };
    }

    // A long echo's rows that scroll out of what the terminal keeps are
    // left out: a new row, then the rows it keeps, which push out all
    // that was before them, as the whole echo would have.
    // The terminal's cursor is then after it.
    drawn(echo, characters = null) {
        const { state } = this;
        const { cut, end } = lastRows(state.at, echo, state.columns, this.keptRows, characters);
        state.at = end;
        this.lowest = Math.max(this.lowest, end.row);
        return cut > 0 ? `\r\n${echo.slice(cut)}` : echo;
    }

    // Whether text put at the line's end is drawn as it comes: all but
    // what joins the character before it, which goes in through a redraw.
    drawnAsItComes(text) {
        const { chars, lead } = this.state;
        const first = firstGrapheme(text);
        const before = chars.length > 0 ? chars[chars.length - 1] : '';
        return text === '' || (!joins(first) && !joinsCluster(before, first) && (chars.length > 0 || lead === ''
            || !joinsCluster(lead, first)));
    }

    // Puts `text` in place of the characters from `from` up to `to`, the
    // cursor after it; a character beside them that what is put in or
    // what is left joins is taken in too. Returns where the change starts.
    splice(from, to, text) {
        const { state } = this;
        const { chars } = state;
        let [start, end] = [from, to];
        let added = graphemes(text);
        const first = added[0] ?? chars[to] ?? '';
        const last = added[added.length - 1] ?? chars[from - 1] ?? '';
        if (from > 0 && joinsCluster(chars[from - 1], first))
            --start;
        if (to < chars.length && joinsCluster(last, chars[to]))
            ++end;
        const kept = chars.slice(start, from).join('');
        const put = start < from || end > to ? kept + text + chars.slice(to, end).join('') : text;
        if (put !== text)
            added = graphemes(put);
        if (!this.replaying && (end > start || put !== ''))
            this.history.edited(start, chars.slice(start, end).join(''), put, end - start, added.length);
        state.chars = spliced(chars, start, end, added);
        let taken = 0;
        let length = 0;
        while (taken < added.length && length < kept.length + text.length)
            length += added[taken++].length;
        state.cursor = start + taken;
        return start;
    }

    insert(text) {
        const { state } = this;
        if (text === '')
            return '';
        if (state.cursor === state.chars.length && this.drawnAsItComes(text)) {
            const added = graphemes(text);
            if (!this.replaying)
                this.history.edited(state.cursor, '', text, 0, added.length);
            // (on an empty line, plain text's characters as they are: no copy)
            state.chars = state.chars.length === 0 && isPlainText(text) ? added
                : spliced(state.chars, state.chars.length, state.chars.length, added);
            state.cursor = state.chars.length;
            const shown = shownText(text);
            return this.drawn(shown, shown.length === text.length ? added : null); // no control shown as ^X
        }
        return this.redraw(this.splice(state.cursor, state.cursor, text));
    }

    // Text typed at the line's end, then Enter: the line goes out as
    // it is, without being kept a character each.
    typedThrough(text, effects) {
        effects.echo += this.drawn(shownText(text)) + '\r\n';
        this.keepAbove(`${this.state.lead}${shownText(this.state.chars.join(''))}${shownText(text)}\n`);
        effects.lines.push(`${this.state.chars.join('')}${text}\n`);
        this.resetLine('');
        this.state.at = { row: 0, column: 0 };
    }

    // Removes the characters from `start` up to `end`.
    remove(start, end) {
        const from = Math.max(0, start);
        const to = Math.min(this.state.chars.length, end);
        if (from >= to)
            return '';
        return this.redraw(this.splice(from, to, ''));
    }

    backspace() {
        const { chars, cursor } = this.state;
        if (cursor === 0)
            return '';
        const c = chars[cursor - 1];
        if (erasedWhole(c))
            return this.remove(cursor - 1, cursor);
        const lastLength = /[\udc00-\udfff]$/.test(c) ? 2 : 1;
        return this.redraw(this.splice(cursor - 1, cursor, c.slice(0, c.length - lastLength)));
    }

    moveTo(index) {
        const { state, layout } = this;
        const to = Math.max(0, Math.min(state.chars.length, index));
        if (to === state.cursor)
            return '';
        state.cursor = to;
        const d = layout.drawing(to, to + 1);
        return layout.goTo(d, d.start(to));
    }

    // The start of the word before the cursor, white space before it
    // included, as a terminal's Ctrl-W erases it.
    wordStart() {
        const { chars, cursor } = this.state;
        let i = cursor;
        while (i > 0 && isBlank(chars[i - 1]))
            --i;
        while (i > 0 && !isBlank(chars[i - 1]))
            --i;
        return i;
    }

    // An Undo's or a Redo's edit, the cursor after what it puts in.
    // One at the line's end puts its text in as typed text goes in.
    replay(edit) {
        if (!edit)
            return '';
        this.replaying = true;
        let echo;
        if (edit.at + edit.removing >= this.state.chars.length)
            echo = this.remove(edit.at, edit.at + edit.removing) + this.moveTo(edit.at) + this.insert(edit.text);
        else
            echo = this.redraw(this.splice(edit.at, edit.at + edit.removing, edit.text));
        this.replaying = false;
        return echo;
    }

    /** @returns {Record<string, (effects: Effects) => void>} */
    keyHandlers() {
        const { state } = this;
        const shows = (echo) => (effects) => { effects.echo += echo(); };
        return {
            [keys.Enter]: (effects) => {
                const { echo, line } = this.newLine();
                effects.echo += echo;
                effects.lines.push(line);
            },
            [keys.EndOfInput]: (effects) => {
                const { echo, text } = this.finish();
                effects.echo += echo;
                effects.lines.push(text);
            },
            [keys.Interrupt]: (effects) => {
                effects.echo += this.finish().echo + '^C';
                effects.interrupt = true;
            },
            [keys.Backspace]: shows(() => this.backspace()),
            [keys.Delete]: shows(() => this.remove(state.cursor, state.cursor + 1)),
            [keys.KillLine]: shows(() => this.remove(0, state.cursor)),
            [keys.EraseWord]: shows(() => this.remove(this.wordStart(), state.cursor)),
            [keys.Left]: shows(() => this.moveTo(state.cursor - 1)),
            [keys.Right]: shows(() => this.moveTo(state.cursor + 1)),
            [keys.Home]: shows(() => this.moveTo(0)),
            [keys.End]: shows(() => this.moveTo(state.chars.length)),
            [keys.Undo]: shows(() => this.replay(this.history.undo())),
            [keys.Redo]: shows(() => this.replay(this.history.redo())),
        };
    }

    /**
     * A key pressed, by its name in `keys`.
     * @param {string} name
     * @returns {Effects}
     */
    key(name) {
        if (!Object.hasOwn(this.handlers, name))
            throw new TypeError(`line discipline: no key named ${JSON.stringify(name)}`);
        const effects = result();
        const top = this.startKey();
        effects.echo = this.drawRest();
        this.handlers[name](effects);
        effects.echo = this.endKey(top, effects.echo);
        return effects;
    }

    // Where the screen's first row is, of the line's rows, before a key.
    startKey() {
        this.reached = Infinity;
        return Number.isFinite(this.screenRows) ? this.lowest - this.screenRows + 1 : -Infinity;
    }

    // A key's echo, or where it drew from a row above the screen, which
    // no motion reaches, a repaint; the cursor's row then on the screen.
    endKey(top, echo) {
        if (this.reached < top && this.reached > -Infinity && this.state.chars.length > 0)
            return this.repaint();
        return echo + this.onScreen();
    }

    // A line taller than the screen whose cursor went above the screen's
    // first row is shown again from there: the screen and its scrollback
    // cleared, what was above the line drawn again, then the line, from
    // its start to the screen's last row, the cursor's row the screen's
    // first. (The terminal's cursor cannot go up into its scrollback, and
    // a row drawn again on the screen would show twice, in the scrollback
    // and on the screen.)
    onScreen() {
        const { state, layout, screenRows } = this;
        if (state.shownTo !== null || state.chars.length === 0 || !Number.isFinite(screenRows))
            return '';
        const cursorRow = state.at.row; // the terminal's cursor is at the line's
        if (cursorRow > this.lowest - screenRows)
            return '';
        const d = layout.drawing();
        const bottom = cursorRow + screenRows - 1;
        let shownTo = state.cursor;
        while (shownTo < state.chars.length && (d.cell(d.start(shownTo)) ?? d.before(d.start(shownTo))).row <= bottom)
            ++shownTo;
        state.shownTo = shownTo;
        const aboveRows = this.above.slice(-this.keptRows * state.columns);
        const echo = `\x1b[H\x1b[2J\x1b[3J${aboveRows}${d.text.slice(0, d.start(shownTo)).join('')}`;
        state.at = d.before(d.start(shownTo));
        this.lowest = state.at.row;
        return echo + layout.goTo(d, d.start(state.cursor));
    }

    // The screen and its scrollback drawn anew, what was above the line
    // and the line whole, then shown from the cursor's row if that is now
    // above the screen.
    repaint() {
        const { state, layout } = this;
        state.shownTo = null;
        const d = layout.drawing();
        let echo = `\x1b[H\x1b[2J\x1b[3J${this.above}${d.text.join('')}`;
        state.at = d.before(d.text.length);
        this.lowest = state.at.row;
        if (state.cursor < state.chars.length)
            echo += layout.goTo(d, d.start(state.cursor));
        return echo + this.onScreen();
    }

    // Of a line shown from a row above the screen, the rest drawn, the
    // terminal's cursor after it: every key acts on the line whole.
    drawRest() {
        const { state, layout } = this;
        if (state.shownTo === null)
            return '';
        const index = state.shownTo;
        state.shownTo = null;
        const d = layout.drawing(index);
        let from = Math.max(0, d.start(index) - 1);
        while (from > 0 && (d.joined[from] || layout.reach(d, from) === null))
            --from;
        const kept = this.keptFrom(d, from);
        const echo = move(state.at, layout.reach(d, from)) + '\x1b[J'
            + (kept === from ? d.text.slice(from).join('') : `\r\n${d.text.slice(kept).join('')}`);
        state.at = d.before(d.text.length);
        this.lowest = Math.max(this.lowest, state.at.row);
        return echo;
    }

    /**
     * Text typed or pasted, in one piece: runs of plain text go in at
     * once, so that a long paste is drawn once.
     * @returns {Effects}
     */
    text(text) {
        const { state } = this;
        const effects = result();
        const top = this.startKey();
        effects.echo = this.drawRest();
        const control = controlPattern();
        let from = 0;
        for (let found; (found = control.exec(text)) !== null;) {
            const plain = text.slice(from, found.index);
            from = control.lastIndex;
            const name = controls[found[0]];
            if (name === keys.Enter && state.cursor === state.chars.length && this.drawnAsItComes(plain)) {
                this.typedThrough(plain, effects);
                continue;
            }
            effects.echo += this.insert(plain);
            this.handlers[name](effects);
            if (effects.interrupt)
                return effects;
        }
        effects.echo += this.insert(text.slice(from));
        effects.echo = this.endKey(top, effects.echo);
        return effects;
    }

    /**
     * An edit of the line in a text field: the characters from `from` up
     * to `to` replaced by `text`, as typed, the cursor after it.
     * @returns {Effects}
     */
    replace(from, to, text) {
        const echo = to > from ? this.remove(from, to) : this.moveTo(from);
        const effects = this.text(text);
        effects.echo = echo + effects.echo;
        return effects;
    }

    // The line as a text field holds it, or of a long one the characters
    // within `reach` of the cursor, from `start`; the cursor there, in
    // UTF-16 units.
    field(reach = Infinity) {
        const { chars, cursor } = this.state;
        const start = Math.max(0, cursor - reach);
        const text = chars.slice(start, cursor + reach).join('');
        let caret = 0;
        for (let i = start; i < cursor; ++i)
            caret += chars[i].length;
        return { text, caret, start };
    }

    // The program's output, shown where the cursor is; a line that was
    // being typed is drawn again after it, whole, and still edited as it
    // was.
    output(text) {
        const { state } = this;
        const typed = state.chars.join('');
        const cursor = state.cursor;
        let echo = this.drawRest() + this.toEnd().echo + text;
        const lastBreak = Math.max(text.lastIndexOf('\n'), text.lastIndexOf('\r'));
        const tail = text.slice(lastBreak + 1);
        if (lastBreak >= 0)
            this.keepAbove(state.lead + shownText(typed) + text.slice(0, lastBreak + 1));
        state.lead = lastBreak < 0 ? state.lead + shownText(typed) + text : tail;
        state.chars = [];
        state.cursor = 0;
        this.layout.forget();
        state.at = advance(lastBreak < 0 ? state.at : { row: 0, column: 0 }, tail, state.columns);
        this.lowest = lastBreak < 0 ? Math.max(this.lowest, state.at.row) : state.at.row;
        if (typed !== '') {
            this.replaying = true;
            echo += this.insert(typed) + this.moveTo(cursor);
            this.replaying = false;
        }
        return echo + this.onScreen();
    }

    // A new width, which the terminal has taken: it rewraps the rows
    // above the line but leaves the line's own rows as they were (cut at
    // the new width), its cursor on the same row. So the line is drawn
    // again, the lead with it, from the row where it starts, `state.at.row`
    // rows up. Where that is above the screen (`rowsAbove` are the rows
    // above the cursor on it), from the screen's first row, which then
    // shows the row of the new layout that puts the cursor's on the same
    // row of the screen again.
    resize(columns, rowsAbove = Infinity) {
        const { state, layout } = this;
        const up = state.at.row;
        state.columns = columns;
        layout.forget();
        if (state.shownTo !== null)
            return this.repaint();
        const d = layout.drawing();
        const k = d.start(state.cursor);
        const cursorRow = ((state.cursor < state.chars.length && layout.reach(d, k)) || d.before(k)).row;
        const firstRow = up > rowsAbove ? Math.max(0, cursorRow - rowsAbove) : 0;
        let from = 0;
        while (from < d.text.length && (d.cell(from)?.row ?? d.before(from).row) < firstRow)
            ++from;
        // (a motion up stops at the screen's first row)
        let echo = `\r${up > 0 ? `\x1b[${up}A` : ''}\x1b[J${d.text.slice(from).join('')}`;
        state.at = d.before(d.text.length);
        this.lowest = state.at.row;
        if (state.cursor < state.chars.length)
            echo += layout.goTo(d, k);
        return echo;
    }

    // Run again: nothing of the line, nor of what was on the screen.
    clear() {
        this.above = '';
        this.resetLine('');
        this.state.at = { row: 0, column: 0 };
    }
}

export function create(columns, keptRows = Infinity, screenRows = Infinity) {
    return new LineDiscipline(columns, keptRows, screenRows);
}
