// The line's edge cases, by kind, through the line discipline's public
// keys: the history's edits that change nothing, the program's output
// while a line is typed or after it was erased, lines of several thousand
// characters (whose layout is kept in pieces) edited far from their end,
// a new width on a line taller than the screen with the cursor inside it,
// and where the cursor is shown on a long line. The echo is drawn by the
// terminal's own core (xterm.js headless), so that each case checks the
// screen a person sees and the lines the program gets.
//   node --test web/line_edge_cases_test.mjs
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { headlessTerminal, write } from './headless_terminal.mjs';
import * as LineDiscipline from './line_discipline.js';

// The discipline's keys, by the names it takes.
const key = (name) => ({ key: name });
const L = key('Left'), R = key('Right'), Home = key('Home'), End = key('End'), Enter = key('Enter');
const Backspace = key('Backspace'), Delete = key('Delete'), Undo = key('Undo'), Redo = key('Redo');
const KillLine = key('KillLine'), EraseWord = key('EraseWord');

// The terminal's screen is 8 rows unless a case gives its own; it keeps
// every row above it.
const screenRows = 8;
const lefts = (count) => Array(count).fill(L);
const letters = (count) => 'abcdefghijklmnopqrstuvwxyz'.repeat(Math.ceil(count / 26)).slice(0, count);
const grin = '\u{1f600}';

const terminalOf = (columns, rows = screenRows) => headlessTerminal({ cols: columns, rows });

// Every row the terminal holds, its scrollback and its screen, down to
// the last that holds anything; the cursor, from the first row.
function held(terminal) {
    const buffer = terminal.buffer.active;
    const all = [];
    for (let i = 0; i < buffer.length; ++i)
        all.push(buffer.getLine(i).translateToString(true));
    while (all.length > 0 && all[all.length - 1] === '')
        all.pop();
    return { all, cursor: { row: buffer.baseY + buffer.cursorY, column: buffer.cursorX }, top: buffer.baseY };
}

// A step is text typed or pasted, a key ({ key: 'Left' }), the program's
// output ({ output: '...' }), a new width ({ columns: 12 }) or what a text
// field holding the line holds after an edit ({ field: '...', caret }),
// the caret at its end unless given. `P:` is the prompt.
async function run(columns, steps, rows = screenRows) {
    const terminal = terminalOf(columns, rows);
    const discipline = LineDiscipline.create(columns);
    const lines = [];
    terminal.write(discipline.output('P:'));
    for (const step of steps) {
        let effects = { echo: '', lines: [] };
        if (step.columns) {
            await write(terminal, '');
            terminal.resize(step.columns, terminal.rows);
            effects.echo = discipline.resize(step.columns, terminal.buffer.active.cursorY);
        } else if (step.field !== undefined) {
            const { from, to, text } = LineDiscipline.change(discipline.field().text, step.field,
                step.caret ?? step.field.length);
            effects = discipline.replace(from, to, text);
        } else if (step.output !== undefined) {
            effects.echo = discipline.output(step.output);
        } else {
            effects = step.key ? discipline.key(step.key) : discipline.text(step);
        }
        terminal.write(effects.echo);
        lines.push(...effects.lines);
    }
    await write(terminal, '');
    const shown = held(terminal);
    terminal.dispose();
    return { lines, ...shown };
}

// What a terminal `columns` wide holds for `text` written in one piece:
// the screen a line typed so should leave.
async function terminalHolds(columns, text, rows = screenRows) {
    const terminal = terminalOf(columns, rows);
    await write(terminal, text);
    const shown = held(terminal);
    terminal.dispose();
    return shown;
}

// A case's steps give the program `lines` and leave the screen a terminal
// shows for `shows`, the cursor where it leaves it.
async function agrees({ columns = 20, rows, steps, lines, shows }) {
    const got = await run(columns, steps, rows);
    const width = steps.findLast((step) => step.columns)?.columns ?? columns;
    const expected = await terminalHolds(width, shows, rows);
    assert.deepEqual({ lines: got.lines, screen: got.all, cursor: got.cursor },
        { lines, screen: expected.all, cursor: expected.cursor });
}

// Edits that change nothing are no step of the history: Undo and Redo
// pass over them to the edits around them.
const nothingDone = [
    ['Backspace at the start', [Home, Backspace]],
    ['Delete at the end', [End, Delete]],
    ['Ctrl-U at the start', [Home, KillLine]],
    ['Ctrl-W at the start', [Home, EraseWord]],
];
const historyCases = [...nothingDone.flatMap(([label, edit]) => [
    { label: `${label}, then Undo takes back what was typed`, steps: ['abc', ...edit, Undo, '#', Enter],
        lines: ['#\n'], shows: 'P:#\n' },
    { label: `${label}, then Undo and Redo put back what was typed`, steps: ['abc', ...edit, Undo, Redo, '#', Enter],
        lines: ['abc#\n'], shows: 'P:abc#\n' },
    { label: `${label} after an Undo leaves its Redo`, steps: ['abc', Undo, ...edit, Redo, '#', Enter],
        lines: ['abc#\n'], shows: 'P:abc#\n' },
    { label: `${label} after an erase, then Undo takes back the erase`,
        steps: ['abc', Backspace, ...edit, Undo, End, '#', Enter], lines: ['abc#\n'], shows: 'P:abc#\n' },
]),
    // Ctrl-D sends the line: what it sent is no longer the line's to undo
    { label: 'Ctrl-D, then Undo and Redo reach nothing of what it sent', steps: ['Ann', key('EndOfInput'), Undo, Redo, '#', Enter],
        lines: ['Ann', '#\n'], shows: 'P:Ann#\n' },
    // a deletion through the field, as a phone's keyboard makes one, is one step
    { label: 'a deletion through the field, then Undo puts it back', steps: ['abc', { field: 'ac', caret: 1 }, Undo, End, '#', Enter],
        lines: ['abc#\n'], shows: 'P:abc#\n' },
    { label: 'a deletion through the field, then Undo and Redo', steps: ['abc', { field: 'ac', caret: 1 }, Undo, Redo, '#', Enter],
        lines: ['a#c\n'], shows: 'P:a#c\n' },
];

// Undo, Redo and erases where the line wraps, after a new width: what is
// drawn again starts at the edit, on the row the edit is on.
const rewrapped = 'abcdefghijkl';
const wrapCases = [
    ['Undo', [L, L, 'XY', { columns: 7 }, Undo, '#'], 'abcdefghij#kl'],
    ['Undo and Redo', [L, L, 'XY', { columns: 7 }, Undo, Redo, '#'], 'abcdefghijXY#kl'],
    ['Backspace', [L, L, 'XY', { columns: 7 }, Backspace, Backspace, '#'], 'abcdefghij#kl'],
    ['Backspace at a row\'s start', [...lefts(7), { columns: 7 }, Backspace, '#'], 'abcd#fghijkl'],
    ['Delete', [...lefts(8), { columns: 9 }, Delete, '#'], 'abcd#fghijkl'],
    ['Ctrl-W', [L, L, ' xy', { columns: 7 }, EraseWord, '#'], 'abcdefghij #kl'],
    ['Undo at a new width and back', [L, L, 'XY', { columns: 7 }, { columns: 10 }, Undo, '#'], 'abcdefghij#kl'],
].map(([label, edit, line]) => ({ label: `${label} after a new width`, columns: 10, steps: [rewrapped, ...edit, End, '$', Enter],
    lines: [`${line}$\n`], shows: `P:${line}$\n` }));

// The program's output while a line is typed, or after it was erased
// (the page's type-ahead): the line is drawn again after it, and its
// history goes on.
const outputCases = [
    { label: 'output after the line was erased, then Undo', steps: ['ab', Backspace, Backspace, { output: '\nQ:' }, Undo, '#', Enter],
        lines: ['a#\n'], shows: 'P:\nQ:a#\n' },
    { label: 'output after the line was erased, then Undo twice and Redo',
        steps: ['ab', Backspace, Backspace, { output: '\nQ:' }, Undo, Undo, Redo, '#', Enter], lines: ['a#\n'], shows: 'P:\nQ:a#\n' },
    { label: 'output while a line is typed, after an erase, then Undo', steps: ['abc', Backspace, { output: '\nQ:' }, Undo, '#', Enter],
        lines: ['abc#\n'], shows: 'P:ab\nQ:abc#\n' },
    { label: 'output while a line is typed, the cursor inside, then Undo', steps: ['ab', L, 'x', { output: '\nQ:' }, Undo, '#', Enter],
        lines: ['a#b\n'], shows: 'P:axb\nQ:a#b\n' },
    { label: 'output while a line is typed, then typing and Undo', steps: ['ab', { output: '\nQ:' }, ' c', Backspace, Undo, '#', Enter],
        lines: ['ab c#\n'], shows: 'P:ab\nQ:ab c#\n' },
    { label: 'output on an empty line, then Undo of nothing', steps: [{ output: '\nQ:' }, Undo, 'x', Enter],
        lines: ['x\n'], shows: 'P:\nQ:x\n' },
];

// Lines of two, three and four times the layout's piece (1024 characters),
// on a screen that holds them: edits far back, in the field and by keys,
// with wide characters put in or taken out, then the end reached again.
const pieces = [2150, 3100, 4200];
const wides = (count) => 'ab\u65e5'.repeat(Math.ceil(count / 3)).slice(0, count);
const strideCases = pieces.flatMap((length) => {
    const line = letters(length);
    const back = length - 1050; // the cursor in the line's second piece
    const at = (text, put, i = 1050) => text.slice(0, i) + put + text.slice(i);
    const wide = wides(length);
    const nearEnd = `${at(line, grin).slice(0, -6)}#${line.slice(-5)}`; // the emoji, and # for the 6th letter from the end
    return [
        { label: `${length} letters, a letter and an emoji put in by the field far back, then the end`,
            steps: [line, ...lefts(back), { field: at(line, 'X'), caret: 1051 }, { field: at(line, `X${grin}`), caret: 1053 },
                '#', End, '$', Enter],
            lines: [`${at(line, `X${grin}#`)}$\n`], shows: `P:${at(line, `X${grin}#`)}$\n` },
        { label: `${length} letters, an emoji typed far back and erased, then the end`,
            steps: [line, ...lefts(back), grin, '#', L, Backspace, End, '$', Enter],
            lines: [`${at(line, '#')}$\n`], shows: `P:${at(line, '#')}$\n` },
        { label: `${length} letters, an emoji typed far back, then keys near the end`,
            steps: [line, ...lefts(back), grin, End, ...lefts(5), Backspace, '#', End, '$', Enter],
            lines: [`${nearEnd}$\n`], shows: `P:${nearEnd}$\n` },
        { label: `${length} wide and narrow characters, a wide one erased far back, then the end`,
            steps: [wide, ...lefts(length - 1049), Backspace, End, '$', Enter],
            lines: [`${wide.slice(0, 1048)}${wide.slice(1049)}$\n`], shows: `P:${wide.slice(0, 1048)}${wide.slice(1049)}$\n` },
        { label: `${length} letters, Ctrl-W far back and Undo, then the end`,
            steps: [line.slice(0, 1000) + ' ' + line.slice(1001), ...lefts(back), EraseWord, Undo, End, '$', Enter],
            lines: [`${line.slice(0, 1000)} ${line.slice(1001)}$\n`], shows: `P:${line.slice(0, 1000)} ${line.slice(1001)}$\n` },
    ].map((c) => ({ ...c, columns: 80, rows: 100 }));
});

// A new width on a line taller than the screen, the cursor inside it: the
// line is drawn again, its cursor's row kept where it was on the screen;
// then typed at and ended. The screen's rows down to the cursor, and the
// cursor after the end, are a terminal's of the new width for the line.
const tallCases = [
    [10, 120, 35, 20], [10, 120, 60, 20], [10, 120, 35, 7], [20, 300, 100, 13], [20, 300, 150, 40], [13, 200, 7, 10],
].map(([columns, length, back, width]) => {
    const line = letters(length);
    const typed = `${line.slice(0, length - back)}#${line.slice(length - back)}$`;
    return { label: `${length} letters at ${columns} columns, ${back} from the end, a width of ${width}`,
        columns, width, steps: [line, ...lefts(back), { columns: width }, '#', End, '$', Enter], lines: [`${typed}\n`], typed };
});

// The `count` rows up to the cursor's, and the cursor's column.
function lastRowsOf({ all, cursor }, count) {
    return { rows: all.slice(cursor.row - count + 1, cursor.row + 1), column: cursor.column };
}

// Where the cursor is shown after Left is pressed `back` times on a line
// of `length` characters, each `cells` wide, that has just been typed.
const cursorCases = [
    [171, 2150, 102, 'a'], [171, 2150, 1, 'a'], [171, 2150, 1126, 'a'], [170, 3100, 1052, 'a'], [80, 4200, 2100, 'a'],
    [171, 1100, 76, 'a'], [170, 2150, 102, grin], [80, 3100, 1000, grin], [64, 2100, 51, grin],
    // on a character that starts a row, right after a row filled to its end
    [171, 2150, 100, 'a'], [80, 4200, 2122, 'a'], [170, 2150, 26, grin], [10, 120, 32, 'a'],
];

describe('the line\'s edge cases', () => {
    for (const [kind, cases] of [['the history', historyCases], ['edits after a new width', wrapCases], ['output while a line is typed', outputCases],
        ['lines of several pieces', strideCases]]) {
        describe(kind, () => {
            for (const { label, ...rest } of cases)
                it(label, () => agrees(rest));
        });
    }

    describe('a new width on a line taller than the screen', () => {
        for (const { label, columns, width, steps, lines, typed } of tallCases) {
            it(label, async () => {
                const got = await run(columns, steps.slice(0, -1));
                const expected = await terminalHolds(width, `P:${typed}`);
                // the line's rows on the screen: above it, what the rows of the old width left
                const count = Math.min(got.cursor.row - got.top + 1, expected.all.length);
                assert.deepEqual(lastRowsOf(got, count), lastRowsOf(expected, count));
                assert.deepEqual((await run(columns, steps)).lines, lines);
            });
        }
    });

    describe('the cursor on a long line', () => {
        for (const [columns, length, back, character] of cursorCases) {
            const cells = character === grin ? 2 : 1;
            it(`${length} of ${character === grin ? 'emoji' : 'letters'} at ${columns} columns, ${back} to the left`, async () => {
                const got = await run(columns, [character.repeat(length), ...lefts(back)], 100);
                const offset = 2 + cells * (length - back); // from the prompt's start, when no wide character wraps early
                assert.equal(columns % cells, 0);
                assert.deepEqual(got.cursor, { row: Math.floor(offset / columns), column: offset % columns });
            });
        }
    });
});
