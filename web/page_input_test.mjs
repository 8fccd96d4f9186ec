// What each key does on the page, from its keydown: a key of the line
// discipline, text into the line, or the browser's own action; and what
// each of a paste's events does.
//   node --test web/page_input_test.mjs
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { keyAction, pasteAction } from './page_input.js';

const press = (key, modifiers = {}) => ({ key, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, ...modifiers });
const ctrl = { ctrlKey: true };
const browser = { prevent: false };

// [label, keydown, whether the terminal has a selection, what it does]
const keys = [
    ['Enter', press('Enter'), false, { prevent: true, key: 'Enter' }],
    ['Backspace', press('Backspace'), false, { prevent: true, key: 'Backspace' }],
    ['Delete', press('Delete'), false, { prevent: true, key: 'Delete' }],
    ['Left', press('ArrowLeft'), false, { prevent: true, key: 'Left' }],
    ['Right', press('ArrowRight'), false, { prevent: true, key: 'Right' }],
    ['Home', press('Home'), false, { prevent: true, key: 'Home' }],
    ['End', press('End'), false, { prevent: true, key: 'End' }],
    ['Ctrl+C', press('c', ctrl), false, { prevent: true, key: 'Interrupt' }],
    ['Ctrl+C with Caps Lock', press('C', ctrl), false, { prevent: true, key: 'Interrupt' }],
    ['Ctrl+D', press('d', ctrl), false, { prevent: true, key: 'EndOfInput' }],
    ['Ctrl+U', press('u', ctrl), false, { prevent: true, key: 'KillLine' }],
    ['Ctrl+W', press('w', ctrl), false, { prevent: true, key: 'EraseWord' }],
    ['Ctrl+A, into the line', press('a', ctrl), false, { prevent: true, text: '\x01' }],
    ['Ctrl+Z undoes, as in any text field', press('z', ctrl), false, { prevent: true, key: 'Undo' }],
    ['Ctrl+Shift+Z redoes', press('Z', { ctrlKey: true, shiftKey: true }), false, { prevent: true, key: 'Redo' }],
    ['Ctrl+Y redoes', press('y', ctrl), false, { prevent: true, key: 'Redo' }],
    ['Cmd+Z undoes, on a Mac', press('z', { metaKey: true }), false, { prevent: true, key: 'Undo' }],
    ['Cmd+Shift+Z redoes, on a Mac', press('z', { metaKey: true, shiftKey: true }), false, { prevent: true, key: 'Redo' }],
    ['Ctrl+Shift+Y', press('Y', { ctrlKey: true, shiftKey: true }), false, browser],
    ['AltGr+Z, a character of the layout', press('z', { ctrlKey: true, altKey: true }), false, browser],
    ['Ctrl+[, into the line', press('[', ctrl), false, { prevent: true, text: '\x1b' }],
    ['Ctrl+@, into the line', press('@', ctrl), false, { prevent: true, text: '\x00' }],
    ['Ctrl+_, into the line', press('_', ctrl), false, { prevent: true, text: '\x1f' }],
    ['Ctrl+1, nothing', press('1', ctrl), false, { prevent: true }],
    ['Ctrl+C over a selection copies', press('c', ctrl), true, browser],
    ['Ctrl+V pastes', press('v', ctrl), false, browser],
    ['Ctrl+Shift+C', press('C', { ctrlKey: true, shiftKey: true }), false, browser],
    ['Ctrl+Enter', press('Enter', ctrl), false, browser],
    ['Cmd+V', press('v', { metaKey: true }), false, browser],
    ['Cmd+Left', press('ArrowLeft', { metaKey: true }), false, browser],
    ['AltGr+Q, a character of the layout', press('@', { ctrlKey: true, altKey: true }), false, browser],
    ['Alt+Left', press('ArrowLeft', { altKey: true }), false, browser],
    ['a letter, which the field takes', press('a'), false, browser],
    ['Tab, which leaves the terminal', press('Tab'), false, browser],
    ['Up, nothing', press('ArrowUp'), false, browser],
    ['Escape, nothing', press('Escape'), false, browser],
    ['a virtual keyboard\'s key', press('Unidentified'), false, browser],
];

describe('the page\'s keys', () => {
    for (const [label, event, selected, expected] of keys) {
        it(label, () => {
            assert.deepEqual(keyAction(event, selected), expected);
        });
    }
});

const field = { name: 'the field' };
const elsewhere = { name: 'the terminal around it' };
const clipboard = (text) => ({ getData: (type) => (type === 'text/plain' ? text : '') });
const paste = (target, isTrusted, clipboardData) => ({ type: 'paste', target, isTrusted, clipboardData });
const beforeinput = (inputType, data, dataTransfer = null) => ({ type: 'beforeinput', target: field, inputType, data, dataTransfer });
const none = { cancel: false, text: null };

// [label, event, what it does]
const pasteEvents = [
    ['the browser\'s paste into the field: let run', paste(field, true, clipboard('Ann')), none],
    ['the browser\'s paste outside the field, which puts nothing in', paste(elsewhere, true, clipboard('Ann')),
        { cancel: false, text: 'Ann' }],
    ['a password manager\'s paste event', paste(field, false, clipboard('Ann')), { cancel: false, text: 'Ann' }],
    ['an auditor\'s paste event, with nothing in it', paste(field, false, null), { cancel: false, text: '' }],
    ['the paste\'s beforeinput, its text in data', beforeinput('insertFromPaste', 'Ann'), { cancel: true, text: 'Ann' }],
    ['the paste\'s beforeinput, its text in dataTransfer', beforeinput('insertFromPaste', null, clipboard('Ann')),
        { cancel: true, text: 'Ann' }],
    ['a beforeinput of typing', beforeinput('insertText', 'a'), none],
    ['a drop\'s beforeinput, which the drop handles', beforeinput('insertFromDrop', 'Ann'), none],
];

describe('a paste\'s events', () => {
    for (const [label, event, expected] of pasteEvents) {
        it(label, () => {
            assert.deepEqual(pasteAction(event, field), expected);
        });
    }
});
