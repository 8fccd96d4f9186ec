// The terminal's input: its text field kept in step with the line being
// typed, an input method's composition, the keys, Undo and Redo, paste and
// a drop, each attached by a part of its own. What they type or press goes
// to the line discipline through `edit`, which the page gives: edit(take)
// applies what take(), an edit of the line discipline, gives, while the
// program runs.
import { change } from './field_change.js';

// Keys: the editing keys and Ctrl-C, -D, -U and -W go to the line
// discipline, and Undo and Redo (Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, with Cmd
// on a Mac), which act on the line being typed alone, as the field's own
// history would bring back earlier answers; a control character (Ctrl+A)
// into the line; what a key
// types comes through the field (below), as it does from virtual
// keyboards (whose keys are all 229), dictation and emoji pickers; Tab
// leaves the terminal, as it leaves any field of a page; paste (below)
// and copy are the browser's keys. No other key gives the program
// anything: an arrow's escape sequence never reaches it.
const editing = { Enter: 'Enter', Backspace: 'Backspace', Delete: 'Delete', ArrowLeft: 'Left',
    ArrowRight: 'Right', Home: 'Home', End: 'End' };
const withControl = { c: 'Interrupt', d: 'EndOfInput', u: 'KillLine', w: 'EraseWord' };

// Undo and Redo by their keys: Z with Ctrl or Cmd, and Shift for Redo, or Y.
function historyKey(event) {
    if (!(event.metaKey || event.ctrlKey) || event.altKey)
        return null;
    const letter = event.key.toLowerCase();
    if (letter === 'z')
        return event.shiftKey ? 'Redo' : 'Undo';
    return letter === 'y' && !event.shiftKey ? 'Redo' : null;
}

// What a key pressed does, from its keydown (outside a composition) and
// whether the terminal has a selection: the line discipline's key to
// press (`key`) or text to type (`text`), and whether the browser's own
// action is prevented (`prevent`). Nothing else: the browser's, or text
// that comes through the field.
export function keyAction(event, selected) {
    if (historyKey(event))
        return { prevent: true, key: historyKey(event) };
    if (event.metaKey)
        return { prevent: false }; // the system's: Cmd+V pastes, Cmd+C copies
    if (event.ctrlKey && !event.altKey) { // Ctrl and Alt together are AltGr
        const letter = event.key.length === 1 && !event.shiftKey ? event.key.toLowerCase() : null;
        if (letter === null || letter === 'v' || (letter === 'c' && selected))
            return { prevent: false }; // the browser pastes or copies
        if (withControl[letter])
            return { prevent: true, key: withControl[letter] };
        if (/^[@-_]$/.test(letter.toUpperCase()))
            return { prevent: true, text: String.fromCharCode(letter.toUpperCase().charCodeAt(0) & 0x1f) }; // into the line, as on a terminal
        return { prevent: true };
    }
    const name = editing[event.key];
    return name && !event.altKey ? { prevent: true, key: name } : { prevent: false };
}

// Of a long line, the field holds the characters this far around the
// cursor.
const fieldReach = 1000;

/** @typedef {{ text: (text: string) => object, key: (name: string) => object,
 *     replace: (from: number, to: number, text: string) => object,
 *     field: (reach: number) => { text: string, caret: number, start: number } }} LineDiscipline */
/** @typedef {(take: () => object) => void} Edit */

// The terminal's text field holds the line being typed, its caret at the
// line's cursor, as any text field would, so that a virtual keyboard's
// suggestions and corrections, and a screen reader, find the line as it
// is. Every way of typing text changes the field: a key, an input method's
// composition, a suggestion, autocorrect, dictation, a drop. Each change
// is read from the field when its input event comes (a composition's,
// when it ends) and goes to the line discipline as the characters it
// replaced and those it put in. What the field held is what the line
// discipline has, so however many events tell of one change, it goes in
// once. Of a long line, the field holds the part around the cursor.
class LineField {
    /** @param {HTMLTextAreaElement} input @param {LineDiscipline} discipline @param {Edit} edit */
    constructor(input, discipline, edit) {
        this.input = input;
        this.discipline = discipline;
        this.edit = edit;
        this.reset();
    }

    // An empty field, no composition, as the line discipline's line is
    // after its own clear().
    reset() {
        this.composing = false;
        this.field = '';
        this.fieldStart = 0; // where in the line the field's text starts
    }

    typed(text) {
        this.edit(() => this.discipline.text(text));
        this.show();
    }

    pressed(name) {
        this.edit(() => this.discipline.key(name));
        this.show();
    }

    // A paste goes into the line as it is, a line break ending a line.
    pasted(text) {
        if (text !== '')
            this.typed(text.replace(/\r\n/g, '\n'));
    }

    show() {
        if (this.composing)
            return; // the field is the input method's until it ends
        const { input } = this;
        const { text, caret, start } = this.discipline.field(fieldReach);
        this.fieldStart = start;
        if (input.value !== text)
            input.value = text;
        if (input.selectionStart !== caret || input.selectionEnd !== caret)
            input.setSelectionRange(caret, caret);
        this.field = text;
    }

    changed() {
        const { input, field, fieldStart } = this;
        if (this.composing || input.value === field)
            return;
        const { from, to, text } = change(field, input.value, input.selectionEnd);
        this.edit(() => this.discipline.replace(fieldStart + from, fieldStart + to, text));
        this.show();
    }

    composed(composing) {
        this.composing = composing;
        if (!composing)
            this.changed();
    }

    // The field's other text, the terminal's (below), put back before any
    // edit finds it there.
    beforeEdit() {
        if (!this.composing && this.input.value !== this.field)
            this.show();
    }
}

// The field's own Undo and Redo (its context menu's) do what the keys do,
// whatever the field's history made of the field: it is let run, so that
// the menu offers Redo after an Undo. The terminal puts other text in the
// field at times: it empties it when it loses the focus, and puts a
// selection there for the context menu. A composition the blur ends is
// taken first, then the line goes back, and again before any edit.
/** @param {{ element: HTMLElement, textarea: HTMLTextAreaElement }} terminal @param {LineField} line */
function attachField(terminal, line) {
    const input = terminal.textarea;
    const fieldHistory = { historyUndo: 'Undo', historyRedo: 'Redo' };
    input.addEventListener('input', (event) => {
        if (fieldHistory[event.inputType])
            line.pressed(fieldHistory[event.inputType]);
        else
            line.changed();
    });
    terminal.element.addEventListener('blur', (event) => {
        if (event.target === input && line.composing)
            line.composed(false);
    }, true);
    input.addEventListener('blur', () => line.show());
    input.addEventListener('focus', () => line.show());
    input.addEventListener('beforeinput', () => line.beforeEdit());
    input.addEventListener('compositionstart', () => line.composed(true));
    input.addEventListener('compositionend', () => line.composed(false));
}

/** @param {LineField} line */
function attachKeys(terminal, line) {
    terminal.attachCustomKeyEventHandler((event) => {
        if (event.type !== 'keydown')
            return event.type === 'keyup';
        if (event.isComposing)
            return true; // the input method's, whose text comes through the field
        const action = keyAction(event, terminal.hasSelection());
        if (action.prevent)
            event.preventDefault();
        if (action.key)
            line.pressed(action.key);
        else if (action.text)
            line.typed(action.text);
        return false;
    });
}

// A paste goes into the line at its cursor; the terminal never sees it.
// The browser's own paste into the field is never cancelled (a field that
// cancels it refuses pastes, as a password manager or an auditor finds);
// the beforeinput that it brings, whose text would go into the field,
// which holds a part of the line only, is cancelled, and its text goes
// into the line. A paste event that the browser did not make (a password
// manager's, an extension's), or one outside the field, puts nothing in
// by itself: its own text is taken. So of a paste's events, given the
// terminal's text field: the text that goes into the line (`text`, null
// for none from this event), and whether the event is cancelled.
/** @returns {{ cancel: boolean, text: string | null }} */
export function pasteAction(event, field) {
    if (event.type === 'paste') {
        const intoField = event.isTrusted && event.target === field;
        return { cancel: false, text: intoField ? null : event.clipboardData?.getData('text/plain') ?? '' };
    }
    if (event.type === 'beforeinput' && event.inputType === 'insertFromPaste')
        return { cancel: true, text: event.dataTransfer?.getData('text/plain') ?? event.data ?? '' };
    return { cancel: false, text: null };
}

/** @param {LineField} line */
function attachPaste(terminal, line) {
    const input = terminal.textarea;
    const take = (event) => {
        const { cancel, text } = pasteAction(event, input);
        if (cancel)
            event.preventDefault();
        if (text !== null)
            line.pasted(text);
    };
    terminal.element.addEventListener('paste', (event) => {
        event.stopPropagation();
        take(event);
    }, true);
    input.addEventListener('beforeinput', take);
}

// Text dropped anywhere on the terminal goes in as a paste does, at the
// line's cursor, wherever on the rows it falls: the field, under one cell,
// would take only a drop on that cell.
/** @param {LineField} line */
function attachDrop(terminal, line) {
    const box = terminal.element.parentElement; // its padding too
    box.addEventListener('dragover', (event) => {
        if (event.dataTransfer.types.includes('text/plain')) {
            event.preventDefault();
            event.dataTransfer.dropEffect = 'copy';
        }
    }, true);
    box.addEventListener('drop', (event) => {
        const text = event.dataTransfer.getData('text/plain');
        if (text === '')
            return;
        event.preventDefault();
        event.stopPropagation();
        terminal.focus();
        line.pasted(text);
    }, true);
}

// The input's parts on `terminal`: showLine() puts the line discipline's
// line in the field, and reset() forgets the field's state, for a line
// discipline cleared.
/** @param {LineDiscipline} discipline @param {Edit} edit */
export function attachInput(terminal, discipline, edit) {
    const line = new LineField(terminal.textarea, discipline, edit);
    attachField(terminal, line);
    attachKeys(terminal, line);
    attachPaste(terminal, line);
    attachDrop(terminal, line);
    return {
        showLine: () => line.show(),
        reset: () => {
            line.reset();
            line.show();
        },
    };
}
