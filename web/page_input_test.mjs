// What each key does on the page, from its keydown: a key of the line
// discipline, text into the line, or the browser's own action.
//   node --test web/page_input_test.mjs
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { keyAction } from './page_input.js';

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
    ['Ctrl+Z, into the line', press('z', ctrl), false, { prevent: true, text: '\x1a' }],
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
