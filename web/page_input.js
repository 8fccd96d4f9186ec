// The terminal's input: its text field kept in step with the line being
// typed, an input method's composition, the keys, and paste. What they
// type or press goes to the line discipline through `edit`, which the page
// gives: edit(take) applies what take(), an edit of the line discipline,
// gives, while the program runs.
import { change } from './field_change.js';

// Keys: the editing keys and Ctrl-C, -D, -U and -W go to the line
// discipline, a control character (Ctrl+A) into the line; what a key
// types comes through the field (below), as it does from virtual
// keyboards (whose keys are all 229), dictation and emoji pickers; Tab
// leaves the terminal, as it leaves any field of a page; paste (below)
// and copy are the browser's keys. No other key gives the program
// anything: an arrow's escape sequence never reaches it.
const editing = { Enter: 'Enter', Backspace: 'Backspace', Delete: 'Delete', ArrowLeft: 'Left',
    ArrowRight: 'Right', Home: 'Home', End: 'End' };
const withControl = { c: 'Interrupt', d: 'EndOfInput', u: 'KillLine', w: 'EraseWord' };

// What a key pressed does, from its keydown (outside a composition) and
// whether the terminal has a selection: the line discipline's key to
// press (`key`) or text to type (`text`), and whether the browser's own
// action is prevented (`prevent`). Nothing else: the browser's, or text
// that comes through the field.
export function keyAction(event, selected) {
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

export function attachInput(terminal, discipline, edit) {
    const input = terminal.textarea;
    const typed = (text) => {
        edit(() => discipline.text(text));
        showLine();
    };
    const pressed = (name) => {
        edit(() => discipline.key(name));
        showLine();
    };

    // The terminal's text field holds the line being typed, its caret at
    // the line's cursor, as any text field would, so that a virtual
    // keyboard's suggestions and corrections, and a screen reader, find
    // the line as it is. Every way of typing text changes the field: a key,
    // an input method's composition, a suggestion, autocorrect, dictation,
    // a drop. Each change is read from the field when its input event comes
    // (a composition's, when it ends) and goes to the line discipline as the
    // characters it replaced and those it put in. What the field held is
    // what the line discipline has, so however many events tell of one
    // change, it goes in once. Of a long line, the field holds the part
    // around the cursor.
    let composing = false;
    let field = '';
    let fieldStart = 0; // where in the line the field's text starts
    function showLine() {
        if (composing)
            return; // the field is the input method's until it ends
        const { text, caret, start } = discipline.field(fieldReach);
        fieldStart = start;
        if (input.value !== text)
            input.value = text;
        if (input.selectionStart !== caret || input.selectionEnd !== caret)
            input.setSelectionRange(caret, caret);
        field = text;
    }
    function fieldChanged() {
        if (composing || input.value === field)
            return;
        const { from, to, text } = change(field, input.value, input.selectionEnd);
        edit(() => discipline.replace(fieldStart + from, fieldStart + to, text));
        showLine();
    }

    terminal.attachCustomKeyEventHandler((event) => {
        if (event.type !== 'keydown')
            return event.type === 'keyup';
        if (event.isComposing)
            return true; // the input method's, whose text comes through the field
        const action = keyAction(event, terminal.hasSelection());
        if (action.prevent)
            event.preventDefault();
        if (action.key)
            pressed(action.key);
        else if (action.text)
            typed(action.text);
        return false;
    });
    input.addEventListener('input', fieldChanged);
    // The terminal puts other text in the field at times: it empties it
    // when it loses the focus, and puts a selection there for the context
    // menu. A composition the blur ends is taken first, then the line goes
    // back, and again before any edit finds something else there.
    terminal.element.addEventListener('blur', (event) => {
        if (event.target === input && composing) {
            composing = false;
            fieldChanged();
        }
    }, true);
    input.addEventListener('blur', showLine);
    input.addEventListener('focus', showLine);
    input.addEventListener('beforeinput', () => {
        if (!composing && input.value !== field)
            showLine();
    });
    input.addEventListener('compositionstart', () => {
        composing = true;
    });
    input.addEventListener('compositionend', () => {
        composing = false;
        fieldChanged();
    });
    // A paste goes into the line as it is, a line break ending a line;
    // the terminal never sees it.
    terminal.element.addEventListener('paste', (event) => {
        event.preventDefault();
        event.stopPropagation();
        typed(event.clipboardData.getData('text/plain').replace(/\r\n/g, '\n'));
    }, true);

    return { showLine };
}
