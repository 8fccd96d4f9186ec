// The line discipline's rules without a browser: keys and text in, the
// lines for the program and the echo out. The echo is drawn by the
// terminal's own core (xterm.js headless, with the same character widths),
// so a case shows the screen a person would see; a case that types `#`
// last shows where the cursor was.
// Its cases: at the screen's top and below one and two rows of output; where
// the cursor must agree with the terminal's (a line that fills its last row
// exactly, tabs at a row's end, a new width while a line is typed: 49 and 80
// columns, lines of 40 and 70 letters, the cursor at the end, inside or at a
// row's end, wide characters at the edge), the screen is the one the
// terminal shows for the same text written in one piece, at the width it
// ends at. Cases too for a line taller than the screen at a new width, the
// edits of a text field (a word corrected, a character put into a run of the
// same ones, an emoji replaced whole, a line break; and, as the page makes
// them, from the part of a long line the field holds, an edit 1000
// characters before its caret, after it, and among emoji), lines of more
// than a thousand characters edited near their end (a row's end, a mark or a
// tab just past a thousand, a mark, a wide character, a tab or a control as
// the 1025th, typed on its own, and what follows such a line), pastes into a
// line (of 64 characters and more, with emoji, a control, a line break with
// the cursor inside the line), what a line leaves for the next (text sent
// through with its line break, output that wraps the prompt's row, a line
// typed after Run again before the prompt shows), and a long echo, which
// must leave a terminal holding what the whole echo leaves, and so after
// what is typed next: after other output, a prompt that wraps, text already
// typed, a row filled; and Undo and Redo: earlier answers never reached,
// text typed on undone as one edit, deletions and text put in the middle
// undone and redone with the cursor after the edit, nothing to redo after an
// edit, nothing before Ctrl-D, Run again or a paste's line break, on a
// wrapped line too; characters of several code points (a family emoji, a
// flag, a skin-toned emoji, Devanagari, a decomposed é): their cells at a
// row's end, what each Backspace leaves, Left, Right and Delete across
// them, at a new width mid-answer and after Run again; a redraw of a long
// line, which leaves the terminal holding what the whole echo leaves; and a
// line taller than the screen (8 rows at 20 columns) with keys that put the
// cursor above its first row, after which the terminal's rows hold the
// line once, as it is.
//   node --test web/line_discipline_test.mjs
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { headlessTerminal, write } from './headless_terminal.mjs';
import * as LineDiscipline from './line_discipline.js';

const { graphemes } = LineDiscipline;
// Characters `from` up to `to` of `text`, as the line counts them.
const part = (text, from, to) => graphemes(text).slice(from, to).join('');

const L = { key: 'Left' }, R = { key: 'Right' }, Home = { key: 'Home' }, End = { key: 'End' };
const Enter = { key: 'Enter' }, Backspace = { key: 'Backspace' }, Delete = { key: 'Delete' };
const Undo = { key: 'Undo' }, Redo = { key: 'Redo' };

// A step is text typed or pasted, a key's name ({ key: 'Left' }), the
// program's output ({ output: '...' }), a new width ({ columns: 12 }), or
// Run again ({ again: true }; with prompt: false, what follows comes before
// the program's first output), or what a text field holding the line holds
// after an edit ({ field: '...', caret }, the caret at its end unless given).
const alphabet = (times) => 'abcdefghij'.repeat(times);
// Text of narrow characters as rows of a width.
const rowsOf = (text, columns) => text.match(new RegExp(`.{1,${columns}}`, 'g'));

const cases = [
    { label: 'typed text is echoed and sent with Enter',
        steps: ['Ann', { key: 'Enter' }], lines: ['Ann\n'], screen: ['P:Ann', ''] },
    { label: 'what is typed goes in at the cursor',
        steps: ['Ann', { key: 'Left' }, { key: 'Left' }, 'x', { key: 'Enter' }], lines: ['Axnn\n'], screen: ['P:Axnn', ''] },
    { label: 'Home and End go to the ends',
        steps: ['nn', { key: 'Home' }, 'A', { key: 'End' }, '#'], lines: [], screen: ['P:Ann#'] },
    { label: 'Left and Right stop at the ends',
        steps: ['n', { key: 'Left' }, { key: 'Left' }, 'A', { key: 'Right' }, { key: 'Right' }, 'n#'],
        lines: [], screen: ['P:Ann#'] },
    { label: 'Backspace removes the character before the cursor, a whole one',
        steps: ['Jo\u00e9\u65e5s', { key: 'Left' }, { key: 'Backspace' }, { key: 'Backspace' }, '#', { key: 'Enter' }],
        lines: ['Jo#s\n'], screen: ['P:Jo#s', ''] },
    { label: 'Delete removes the character at the cursor, none at the end',
        steps: ['Axnn', { key: 'Home' }, { key: 'Right' }, { key: 'Delete' }, { key: 'End' }, { key: 'Delete' }, '#'],
        lines: [], screen: ['P:Ann#'] },
    { label: 'Backspace at the start and Delete at the end change nothing',
        steps: [{ key: 'Backspace' }, { key: 'Delete' }, 'A', { key: 'Home' }, { key: 'Backspace' }, { key: 'Enter' }],
        lines: ['A\n'], screen: ['P:A', ''] },
    { label: 'Ctrl-U erases up to the cursor, Ctrl-W the word before it',
        steps: ['7 An', { key: 'Left' }, { key: 'KillLine' }, 'A', { key: 'End' }, ' 20  ', { key: 'EraseWord' }, '#'],
        lines: [], screen: ['P:An #'] },
    { label: 'Enter in the middle sends the whole line',
        steps: ['Ann', { key: 'Home' }, { key: 'Enter' }, '#'], lines: ['Ann\n'], screen: ['P:Ann', '#'] },
    { label: 'Ctrl-D sends the text without a line break, then the end of the input',
        steps: ['Ann', { key: 'EndOfInput' }, { key: 'EndOfInput' }], lines: ['Ann', ''], screen: ['P:Ann'] },
    { label: 'Ctrl-C shows ^C and interrupts',
        steps: ['An', { key: 'Home' }, { key: 'Interrupt' }], lines: [], interrupt: true, screen: ['P:An^C'] },
    { label: 'a paste of several lines answers several prompts',
        steps: ['7\nAnn\r20'], lines: ['7\n', 'Ann\n'], screen: ['P:7', 'Ann', '20'] },
    { label: 'a pasted Ctrl-C interrupts, and what follows it is dropped',
        steps: ['7\x03Ann\n'], lines: [], interrupt: true, screen: ['P:7^C'] },
    { label: 'control characters go in as they are, shown as ^X, erased whole',
        steps: ['A\x01\x1bB\x00', { key: 'Backspace' }, { key: 'Left' }, { key: 'Backspace' }, { key: 'Enter' }],
        lines: ['A\x01B\n'], screen: ['P:A^AB', ''] },
    { label: 'a tab goes in as white space, to the next tab stop',
        steps: ['7\tAnn', { key: 'Home' }, { key: 'Delete' }, '#'], lines: [], screen: ['P:#     Ann'] },
    { label: 'the cursor moved back over a tab, to the character after it',
        steps: ['7\tAnn', { key: 'Left' }, { key: 'Left' }, { key: 'Left' }, '#'], lines: [], screen: ['P:7     #Ann'] },
    { label: 'a line wraps at the width, and is edited across its rows',
        columns: 10, steps: ['abcdefghij', { key: 'Home' }, 'X', { key: 'Right' }, { key: 'Delete' }, { key: 'End' }, '#'],
        lines: [], screen: ['P:Xacdefgh', 'ij#'] },
    { label: 'moving back over a row break',
        columns: 10, steps: ['abcdefghij', { key: 'Left' }, { key: 'Left' }, { key: 'Left' }, '#'],
        lines: [], screen: ['P:abcdefg#', 'hij'] },
    { label: 'moving back to a row\'s first cell',
        columns: 10, steps: ['abcdefghij', { key: 'Left' }, { key: 'Left' }, '#'],
        lines: [], screen: ['P:abcdefgh', '#ij'] },
    { label: 'a line that ends at the last cell, before and after the next character',
        columns: 10, steps: ['abcdefgh', { key: 'Left' }, { key: 'Right' }, '#', { key: 'Left' }, { key: 'Left' }, '$'],
        lines: [], screen: ['P:abcdefg$', 'h#'] },
    { label: 'a wide character that does not fit the row goes to the next one',
        columns: 10, steps: ['abcdefg\u65e5', { key: 'Left' }, 'x', { key: 'End' }, '#'],
        lines: [], screen: ['P:abcdefgx', '\u65e5#'] },
    { label: 'an emoji takes two cells',
        columns: 10, steps: ['\u{1f600}\u{1f600}\u{1f600}\u{1f600}', { key: 'Home' }, { key: 'Delete' }, { key: 'End' }, '#'],
        lines: [], screen: ['P:\u{1f600}\u{1f600}\u{1f600}#'] },
    { label: 'an edit of the field: a word corrected in place',
        steps: ['teh 20', { key: 'Home' }, { field: 'the 20', caret: 3 }, '#', { key: 'End' }, '$'],
        lines: [], screen: ['P:the# 20$'] },
    { label: 'an edit of the field: a character put into a run of the same ones goes in at the caret',
        steps: ['aa', { key: 'Left' }, { field: 'aaa', caret: 2 }, '#'], lines: [], screen: ['P:aa#a'] },
    { label: 'an edit of the field: an emoji replaced whole, a word deleted',
        steps: ['x\u{1f600}y zz', { field: 'x\u{1f601}y zz', caret: 3 }, { field: 'x\u{1f601}y', caret: 4 }, '#'],
        lines: [], screen: ['P:x\u{1f601}y#'] },
    { label: 'an edit of the field with a line break in it ends the line',
        steps: ['An', { field: 'Ann\nBo' }, { key: 'Enter' }], lines: ['Ann\n', 'Bo\n'], screen: ['P:Ann', 'Bo', ''] },
    { label: 'output while a line is typed: the line is drawn again after it',
        steps: ['An', { output: '\nQ:' }, 'n', { key: 'Enter' }], lines: ['Ann\n'], screen: ['P:An', 'Q:Ann', ''] },
    { label: 'a narrower terminal shows the cursor where it was in the line',
        columns: 12, steps: ['abcdefghijk', { key: 'Left' }, { key: 'Left' }, { key: 'Left' }, { columns: 6 }],
        cursor: { row: 1, column: 4 }, lines: [], screen: ['P:abcd', 'efghij', 'k'] },
    // A line taller than the screen (of 8 rows) at a new width: its rows
    // above the screen stay as they were, and the screen shows the new
    // layout's rows that keep the cursor on its row of the screen.
    { label: 'a wider terminal, a line taller than the screen',
        columns: 10, steps: [alphabet(10), { columns: 20 }, '#'], lines: [],
        screen: [...rowsOf(`P:${alphabet(10)}`, 10).slice(0, 3), ...rowsOf(`P:${alphabet(10)}#`, 20)] },
    { label: 'a narrower terminal, a line taller than the screen',
        columns: 20, steps: [alphabet(20), { columns: 10 }, '#'], lines: [],
        screen: [...rowsOf(`P:${alphabet(20)}`, 20).slice(0, 3).map((row) => row.slice(0, 10)),
            ...rowsOf(`P:${alphabet(20)}#`, 10).slice(13)] },
    { label: 'a narrower terminal: the line rewraps and is still edited in place',
        columns: 12, steps: ['abcdefghijk', { columns: 6 }, { key: 'Home' }, 'X', { key: 'End' }, '#'],
        lines: [], screen: ['P:Xabc', 'defghi', 'jk#'] },

    // Marks join the character before them, as the terminal joins them
    // (at a narrow width, where a cell too many or too few moves the wrap).
    { label: 'Left crosses a letter with its mark whole',
        steps: ['e\u0301x', L, L, '#'], lines: [], screen: ['P:#e\u0301x'] },
    { label: 'a narrow character after a wide one takes one cell',
        columns: 10, steps: ['\u65e5a\u65e5b', L, L, '#', End, 'cd'],
        lines: [], screen: ['P:\u65e5a#\u65e5bc', 'd'] },
    { label: 'a mark takes no cell, two marks none',
        columns: 6, steps: ['e\u0301\u0323xyz#'], lines: [], screen: ['P:e\u0301\u0323xyz', '#'] },
    { label: 'a mark that is typed first joins the prompt',
        columns: 6, steps: ['\u0301abcd#'], lines: [], screen: ['P:\u0301abcd', '#'] },
    { label: 'a mark after a tab, or at a row\'s start, has nothing to join and takes a cell',
        columns: 12, steps: ['\t\u0301abc#', Home, End, '%', Enter, '\u0301abcdefghij', Home, '$'],
        lines: ['\t\u0301abc#%\n'], screen: ['P:      \u0301abc', '#%', '$\u0301abcdefghij'] },
    { label: 'a mark with nothing to join right after a row\'s last cell goes to the next row',
        columns: 10, steps: ['abcdefgh\t\u0301x', Home, End, '#'], lines: [], screen: ['P:abcdefgh', '\u0301x#'] },
    { label: 'the cursor on a letter with its mark at a row\'s end, characters after it',
        columns: 10, steps: ['abcdefgh\u0301ij', L, L, L], cursor: { row: 0, column: 9 },
        lines: [], screen: ['P:abcdefgh\u0301', 'ij'] },
    { label: 'the cursor on a wide character that went to the next row, where it would have been typed',
        columns: 10, steps: ['abcdefg\u65e5', L], cursor: { row: 0, column: 9 }, lines: [], screen: ['P:abcdefg', '\u65e5'] },
    { label: 'the cursor on a character at a row\'s start is shown there',
        columns: 10, steps: ['abcdefghij', L, L], cursor: { row: 1, column: 0 },
        lines: [], screen: ['P:abcdefgh', 'ij'] },
    { label: 'the cursor on a character at a row\'s start after an edit, of a line of three rows',
        columns: 10, steps: ['abcdefghxijklmnopqrst', ...Array(12).fill(L), Backspace], cursor: { row: 1, column: 0 },
        lines: [], screen: ['P:abcdefgh', 'ijklmnopqr', 'st'] },
    { label: 'the cursor on a mark at a row\'s end leaves the mark where it is',
        columns: 10, steps: ['abcdefgh\u0301', L], lines: [], screen: ['P:abcdefgh\u0301'] },
    { label: 'Backspace before a letter with its mark leaves it whole, the cursor by it',
        columns: 6, steps: ['ae\u0301bc', L, L, L, Backspace, '#', End, '$'],
        lines: [], screen: ['P:#e\u0301bc', '$'] },
    { label: 'a mark erased leaves the character it joined',
        columns: 6, steps: ['e\u0301', Backspace, 'xyz#', Home, '\u0301', Delete, '$'],
        lines: [], screen: ['P:\u0301$xyz', '#'] },
    { label: 'a mark typed after a motion is drawn with its character',
        columns: 6, steps: ['abc', L, R, '\u0301d#'], lines: [], screen: ['P:abc\u0301d', '#'] },
    { label: 'an emoji sequence joined by ZWJ is one character, which Delete takes whole',
        columns: 10, steps: ['\u{1f468}\u200d\u{1f469}\u200d\u{1f467}ab', Home, Delete, End, '#'],
        lines: [], screen: ['P:ab#'] },
    { label: 'widths from Unicode\'s data at the edge of a row: U+10FF narrow, U+1100 wide',
        columns: 10, steps: ['abcdef\u10ff\u1100#'], lines: [], screen: ['P:abcdef\u10ff', '\u1100#'] },

    // The state a line leaves for the next.
    { label: 'Ctrl-D sends the line from anywhere in it, and what is typed next goes after it',
        steps: ['Ann', Home, { key: 'EndOfInput' }, 'xy', Home, '#', Enter],
        lines: ['Ann', '#xy\n'], screen: ['P:Ann#xy', ''] },
    { label: 'Backspace and Delete after Ctrl-D leave what was sent',
        steps: ['Ann', { key: 'EndOfInput' }, Backspace, Delete, { key: 'KillLine' }, { key: 'EraseWord' }, 'x'],
        lines: ['Ann'], screen: ['P:Annx'] },
    { label: 'after Enter the next line starts at the next row\'s start',
        steps: ['Ann', Enter, 'xy', Home, '#'], lines: ['Ann\n'], screen: ['P:Ann', '#xy'] },
    { label: 'after Enter a line that wraps, edited',
        columns: 10, steps: ['Ann', Enter, 'abcdefghijk', Home, '#'],
        lines: ['Ann\n'], screen: ['P:Ann', '#abcdefghi', 'jk'] },
    { label: 'after Enter a line that fills its row, edited',
        columns: 10, steps: ['Ann', Enter, 'abcdefghij', Home, '#'],
        lines: ['Ann\n'], screen: ['P:Ann', '#abcdefghi', 'j'] },
    { label: 'after Enter a mark first has nothing to join and takes a cell',
        columns: 12, steps: ['Ann', Enter, '\u0301abcdefghij', L, '#'],
        lines: ['Ann\n'], screen: ['P:Ann', '\u0301abcdefghi#j'] },
    { label: 'after Enter the cursor moves in the new line',
        steps: ['Ann', Enter, 'xy', L, '#'], lines: ['Ann\n'], screen: ['P:Ann', 'x#y'] },
    { label: 'after Enter a mark at the row\'s start is drawn with its character',
        steps: ['Ann', Enter, 'e\u0301xy', L, L, Delete, '#'],
        lines: ['Ann\n'], screen: ['P:Ann', 'e\u0301#y'] },
    { label: 'Ctrl-U across rows erases them',
        columns: 10, steps: ['abcdefghijk', L, L, { key: 'KillLine' }, '#', Enter],
        lines: ['#jk\n'], screen: ['P:#jk', ''] },
    { label: 'Delete at the end of a wrapped line changes nothing',
        columns: 10, steps: ['abcdefghij', Delete, '#'], lines: [], screen: ['P:abcdefgh', 'ij#'] },
    { label: 'Ctrl-W erases leading blanks with the word, and then the blanks',
        steps: ['  ab', { key: 'EraseWord' }, '#', Backspace, { key: 'EraseWord' }, '$', Enter],
        lines: ['$\n'], screen: ['P:$', ''] },
    { label: 'Ctrl-W over blanks alone, and at the start',
        steps: ['ab   ', Home, { key: 'EraseWord' }, End, { key: 'EraseWord' }, '#'], lines: [], screen: ['P:#'] },
    { label: 'Run again: nothing of the line before is left',
        columns: 10, steps: ['Ann', Home, { again: true }, 'Bo', Home, '#'], lines: [], screen: ['P:#Bo'] },
    { label: 'Run again after Ctrl-D on a wrapped line',
        columns: 10, steps: ['abcdefghijk', { key: 'EndOfInput' }, { again: true }, 'xy', Home, '#'],
        lines: ['abcdefghijk'], screen: ['P:#xy'] },
    { label: 'Run again with the cursor in the middle of a line',
        steps: ['Ann', L, { again: true }, 'Bo', L, '#'], lines: [], screen: ['P:B#o'] },
    { label: 'Run again, and a line that wraps',
        columns: 10, steps: ['Ann', { again: true }, 'abcdefghi', Home, '#'], lines: [], screen: ['P:#abcdefg', 'hi'] },
    { label: 'Run again after a line of two rows, the next one of three',
        columns: 10, steps: ['Ann', { again: true }, 'abcdefghijklmnopqr', L, '#'],
        lines: [], screen: ['P:abcdefgh', 'ijklmnopq#', 'r'] },
    { label: 'Run again after a wrapped line, the next one wrapped too',
        columns: 10, steps: ['abcdefghijk', { again: true }, 'abcdefghijk', L, R, '#'],
        lines: [], screen: ['P:abcdefgh', 'ijk#'] },
    { label: 'a narrower terminal with the cursor on a wrapped character',
        columns: 12, steps: ['abcdefghijk', L, { columns: 6 }, '#', End, '$'],
        lines: [], screen: ['P:abcd', 'efghij', '#k$'] },
    { label: 'a narrower terminal with the cursor on the last cell of a row',
        columns: 12, steps: ['abcdefghijk', L, L, { columns: 6 }, '#', Home, '$'],
        lines: [], screen: ['P:$abc', 'defghi', '#jk'] },
    { label: 'output while a wrapped line is typed, the cursor at its start',
        columns: 10, steps: ['abcdefghijk', Home, { output: '\nQ:' }, '#'],
        lines: [], screen: ['P:abcdefgh', 'ijk', 'Q:#abcdefg', 'hijk'] },
    { label: 'output while one character is typed',
        steps: ['A', { output: '\nQ:' }, 'nn', Enter], lines: ['Ann\n'], screen: ['P:A', 'Q:Ann', ''] },
    { label: 'a prompt written in two pieces, and a line that wraps after it',
        columns: 10, steps: [{ output: ' ok\nQ' }, { output: ':' }, 'abcdefghi', Home, '#'],
        lines: [], screen: ['P: ok', 'Q:#abcdefg', 'hi'] },
    { label: 'output while a line that fills its row is typed',
        columns: 10, steps: ['abcdefgh', { output: '\nQ:' }, 'x', Home, '#'],
        lines: [], screen: ['P:abcdefgh', 'Q:#abcdefg', 'hx'] },
    // Undo and Redo: the line being typed, and nothing before it.
    { label: 'Undo and Redo never reach an earlier answer',
        steps: ['7', Enter, 'Ann', Enter, '2', Undo, Undo, Redo, Undo, Undo, Undo, Redo, Redo, Redo, Enter],
        lines: ['7\n', 'Ann\n', '2\n'], screen: ['P:7', 'Ann', '2', ''] },
    { label: 'Undo takes back text typed on as one edit, then a Backspace and a Ctrl-U each',
        steps: ['Ann 20', Backspace, L, L, { key: 'KillLine' }, Undo, '#', Undo, Undo, Undo, '$', Enter],
        lines: ['$\n'], screen: ['P:$', ''] },
    { label: 'Undo puts the cursor after what it put back',
        steps: ['Ann 20', Backspace, L, L, { key: 'KillLine' }, Undo, '#', Enter],
        lines: ['Ann# 2\n'], screen: ['P:Ann# 2', ''] },
    { label: 'Undo and Redo of deletions and of text put in the middle, the cursor after the edit',
        steps: ['Anxn', L, Backspace, Home, 'B', Undo, Undo, Redo, '#', End, '$', Enter],
        lines: ['An#n$\n'], screen: ['P:An#n$', ''] },
    { label: 'an edit after an Undo leaves nothing to redo',
        steps: ['Ann', Undo, 'Bo', Redo, Enter], lines: ['Bo\n'], screen: ['P:Bo', ''] },
    { label: 'Undo after Ctrl-D, Run again and a paste of lines: this line only',
        steps: ['Ann', { key: 'EndOfInput' }, 'x', { again: true }, 'Bo', Undo, Undo, '7\nAn', Undo, Undo, '#', Enter],
        lines: ['Ann', '7\n', '#\n'], screen: ['P:7', '#', ''] },
    { label: 'Undo after a paste that ended the line: nothing of the line it ended',
        steps: ['Bob', Backspace, 'x\nAnn', Undo, Undo, '#', Enter], lines: ['Box\n', '#\n'], screen: ['P:Box', '#', ''] },
    { label: 'Undo after Run again: nothing of the run before',
        steps: ['Bob', Backspace, { again: true }, Undo, '#', Enter], lines: ['#\n'], screen: ['P:#', ''] },
    { label: 'Undo on a wrapped line, the cursor back where the edit was',
        columns: 10, steps: ['abcdefghijk', Home, Delete, Undo, '#', Enter],
        lines: ['a#bcdefghijk\n'], screen: ['P:a#bcdefg', 'hijk', ''] },
];

// Each character as the echo shows it: controls of both ranges as ^X, the
// rest as they are.
const shownAs = [['\x00', '^@'], ['\x1b', '^['], ['\x1f', '^_'], [' ', ' '], ['~', '~'], ['\x80', '^@'],
    ['\x85', '^E'], ['\x9b', '^['], ['\x9f', '^_'], ['\u00a0', '\u00a0'], ['\u00ad', '\u00ad']];
for (const [c, shown] of shownAs) {
    const code = `U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`;
    cases.push({ label: `${code} shows as ${JSON.stringify(shown)}`, columns: 10,
        steps: [`abcde${c}f`, Home, '#', Enter], lines: [`#abcde${c}f\n`],
        screen: shown.length === 2 ? [`P:#abcde${shown}`, 'f', ''] : [`P:#abcde${shown}f`, ''] });
}

// Cases whose screen is the one a terminal shows for the same text, written
// to it in one piece (`shows`): where the line discipline's cursor and the
// terminal's must agree.
const agreeing = [
    { label: 'tabs stop every 8 columns', steps: ['a\tb\tc', Home, '#', End, '\t$'], shows: 'P:#a\tb\tc\t$' },
    { label: 'the end of a line after tabs', steps: ['a\tb\tc', Home, End, 'x'], shows: 'P:a\tb\tcx' },
    { label: 'a tab at a row\'s end stops at its last cell', steps: ['abcdefghijklmnop\tx', Home, '#', End, '$'],
        shows: 'P:#abcdefghijklmnop\tx$' },
    { label: 'tabs after a row\'s last cell, edited', steps: ['abcdefghijklmnopqr\t\tx', L, '#', L, L, '$', End, '%', Enter],
        lines: ['abcdefghijklmnopqr\t$\t#x%\n'], shows: 'P:abcdefghijklmnopqr\t$\t#x%\n' },
    { label: 'tabs on a wrapped row', columns: 10, steps: ['abcdefghijkl\tx\ty', Home, 'z', R, '#'],
        shows: 'P:za#bcdefghijkl\tx\ty' },
];

// A line that ends right after a row's last cell, where the terminal's
// cursor waits to wrap and no motion can put it: there by typing, Right,
// End, Backspace or Delete, then typed on and edited. At 10 columns after
// `P:`: lines of one and two rows, ending in a narrow character, a wide
// one, a mark and a control shown as ^A.
const rowEnds = [['abcdefgh', 'one row'], ['abcdefghijklmnopqr', 'two rows'], ['abcdef\u65e5', 'one row, a wide character last'],
    ['abcdefgh\u0301', 'one row, a mark last'], ['abcdef\x01', 'one row, a control last']];
const reaches = [['typing', []], ['Right', [L, R]], ['End', [Home, End]], ['Backspace', ['z', Backspace]],
    ['Delete', ['z', L, Delete]]];
for (const [line, ending] of rowEnds) {
    for (const [how, reach] of reaches) {
        agreeing.push({ label: `a line that fills ${ending} exactly, its end reached by ${how}, typed on`, columns: 10,
            steps: [line, ...reach, 'x', L, '#', End, '$', Enter], lines: [`${line}#x$\n`],
            shows: `P:${line}#x$\n`.replace('\x01', '^A') });
    }
}
// A line that starts right after a row's last cell: after Ctrl-D, and
// after a prompt as wide as the row.
agreeing.push(
    { label: 'a line after Ctrl-D at a row\'s end, typed and erased', columns: 10,
        steps: ['abcdefgh', { key: 'EndOfInput' }, 'st', Home, '#', End, { key: 'KillLine' }, 'u', Backspace, 'v', Enter],
        lines: ['abcdefgh', 'v\n'], shows: 'P:abcdefghv\n' },
    { label: 'a line after a prompt as wide as the row', columns: 10,
        steps: [{ output: '\nPrompt 10:' }, 'ab', Home, '#', Backspace, Delete, Delete, 'c', Enter],
        lines: ['c\n'], shows: 'P:\nPrompt 10:c\n' },
);

// A new width while a line is typed after a longer prompt: the terminal
// rewraps the rows above, the line discipline draws the line again, and
// the screen is then the one a terminal of the new width shows for the
// same text. Lines of 40 and 70 letters that wrap at 49 columns, at 80 or
// at both, the cursor at the end, inside, or at a row's end at the new
// width, and wide characters at the edge.
const letters = (count) => 'A'.repeat(count);
const asked = { output: 'Input Your Name :' };
const lefts = (count) => Array(count).fill(L);
agreeing.push(
    { label: 'a resize from 49 to 80 columns, 40 letters', columns: 49, steps: [asked, letters(40), { columns: 80 }, 'BC', Enter],
        lines: [`${letters(40)}BC\n`], shows: `P:Input Your Name :${letters(40)}BC\n` },
    { label: 'a resize from 80 to 49 columns, 70 letters', columns: 80, steps: [asked, letters(70), { columns: 49 }, 'BC', Enter],
        lines: [`${letters(70)}BC\n`], shows: `P:Input Your Name :${letters(70)}BC\n` },
    { label: 'a resize from 49 to 80 columns, 70 letters, the cursor inside', columns: 49,
        steps: [asked, letters(70), ...lefts(36), { columns: 80 }, '#', End, '$', Enter],
        lines: [`${letters(34)}#${letters(36)}$\n`], shows: `P:Input Your Name :${letters(34)}#${letters(36)}$\n` },
    { label: 'a resize from 80 to 49 columns, 40 letters, the cursor then at a row\'s end', columns: 80,
        steps: [asked, letters(40), ...lefts(10), { columns: 49 }, '#', End, '$', Enter],
        lines: [`${letters(30)}#${letters(10)}$\n`], shows: `P:Input Your Name :${letters(30)}#${letters(10)}$\n` },
    { label: 'a resize from 49 to 80 and back, the cursor inside', columns: 49,
        steps: [asked, letters(70), ...lefts(20), { columns: 80 }, { columns: 49 }, '#', Home, '$', Enter],
        lines: [`$${letters(50)}#${letters(20)}\n`], shows: `P:Input Your Name :$${letters(50)}#${letters(20)}\n` },
    { label: 'a resize from 49 to 80 columns, a wide character at the edge', columns: 49,
        steps: [asked, `${letters(28)}\u65e5\u65e5`, { columns: 80 }, Home, '#', End, '$', Enter],
        lines: [`#${letters(28)}\u65e5\u65e5$\n`], shows: `P:Input Your Name :#${letters(28)}\u65e5\u65e5$\n` },
    { label: 'a resize from 80 to 49 columns, a wide character that no longer fits the row', columns: 80,
        steps: [asked, `${letters(29)}\u65e5x`, L, L, { columns: 49 }, '#', End, '$', Enter],
        lines: [`${letters(29)}#\u65e5x$\n`], shows: `P:Input Your Name :${letters(29)}#\u65e5x$\n` },
);

// A line of more than a thousand characters, edited near its end: at 171
// columns a row ends right before its 1025th character, at 170 it does
// not. As that character, a mark that joins the one before, or a tab at a
// row's end, and the characters around it edited; wide characters and
// marks across rows' ends, a wide character put in far back, then keys
// near the end.
const long = alphabet(110);
const marked = `${alphabet(102)}abcd\u0301${alphabet(7)}`;
const tabbed = `${alphabet(102)}abcd\t${alphabet(7)}`;
const wide = 'ab\u65e5\u0301c'.repeat(250);
const widened = `${wide.slice(0, 500)}\u65e5${wide.slice(500)}`;
for (const columns of [171, 170]) {
    agreeing.push(
        { label: `a line of 1100 characters at ${columns} columns, edited near its end`, columns,
            steps: [long, ...lefts(60), '#', L, Backspace, R, R, Delete, End, '$', Enter],
            lines: [`${long.slice(0, 1039)}#${long.slice(1040, 1041)}${long.slice(1042)}$\n`],
            shows: `P:${long.slice(0, 1039)}#${long.slice(1040, 1041)}${long.slice(1042)}$\n` },
        { label: `a mark as the 1025th character at ${columns} columns, the character after it erased`, columns,
            steps: [marked, ...lefts(70), Delete, '#', End, '$', Enter],
            lines: [`${marked.slice(0, 1025)}#${marked.slice(1026)}$\n`],
            shows: `P:${marked.slice(0, 1025)}#${marked.slice(1026)}$\n` },
        { label: `a mark as the 1025th character at ${columns} columns, erased`, columns,
            steps: [marked, ...lefts(70), Backspace, '#', End, '$', Enter],
            lines: [`${marked.slice(0, 1024)}#${marked.slice(1025)}$\n`],
            shows: `P:${marked.slice(0, 1024)}#${marked.slice(1025)}$\n` },
        { label: `wide characters and marks at ${columns} columns, one erased, then the end`, columns,
            steps: [wide, ...lefts(226), Backspace, End, '#', Enter],
            lines: [`${part(wide, 0, 773)}${part(wide, 774)}#\n`], shows: `P:${part(wide, 0, 773)}${part(wide, 774)}#\n` },
        { label: `a line of 1100 characters at ${columns} columns, a wide character put in far back, then the end`, columns,
            steps: [long, L, { field: `${long.slice(0, 500)}\u65e5${long.slice(500)}`, caret: 501 }, End, '#', Enter],
            lines: [`${long.slice(0, 500)}\u65e5${long.slice(500)}#\n`],
            shows: `P:${long.slice(0, 500)}\u65e5${long.slice(500)}#\n` },
        { label: `a tab as the 1025th character at ${columns} columns, the character after it erased`, columns,
            steps: [tabbed, ...lefts(70), Delete, '#', End, '$', Enter],
            lines: [`${tabbed.slice(0, 1025)}#${tabbed.slice(1026)}$\n`],
            shows: `P:${tabbed.slice(0, 1025)}#${tabbed.slice(1026)}$\n` },
        { label: `wide characters and marks across rows' ends at ${columns} columns, one put in far back`, columns,
            steps: [wide, L, { field: widened, caret: 501 }, End, L, L, '#', Backspace, Backspace, '%', End, '$', Enter],
            lines: [`${part(widened, 0, 998)}%${part(widened, 999)}$\n`],
            shows: `P:${part(widened, 0, 998)}%${part(widened, 999)}$\n` },
    );
}
// After a long line, what starts another is laid out anew: Enter, text
// with a line break, the program's output, a new width and Run again.
const wideHashed = `${wide.slice(0, -1)}#${wide.slice(-1)}`;
agreeing.push(
    { label: 'after Enter, a long line and then another', columns: 170, steps: [long, L, Enter, wide, L, '#', Enter],
        lines: [`${long}\n`, `${wideHashed}\n`], shows: `P:${long}\n${wideHashed}\n` },
    { label: 'after a line break typed, a long line and then another', columns: 170,
        steps: [long, L, End, 'x\n', wide, L, '#', Enter],
        lines: [`${long}x\n`, `${wideHashed}\n`], shows: `P:${long}x\n${wideHashed}\n` },
    { label: 'after a longer prompt, a long line', columns: 170,
        steps: ['x', Backspace, { output: '\nQuestion:' }, wide, L, '#', Enter],
        lines: [`${wideHashed}\n`], shows: `P:\nQuestion:${wideHashed}\n` },
    { label: 'a long line at a new width, then keys near its end', columns: 170, steps: [wide, L, { columns: 171 }, L, '#', Enter],
        lines: [`${part(wide, 0, -2)}#${part(wide, -2)}\n`], shows: `P:${part(wide, 0, -2)}#${part(wide, -2)}\n` },
    { label: 'Run again after a long line, then another', columns: 170, steps: [long, L, { again: true }, wide, L, '#', Enter],
        lines: [`${wideHashed}\n`], shows: `P:${wideHashed}\n` },
);
// The cursor on a letter with two marks at a row's end: both are drawn
// again with their letter.
cases.push({ label: 'the cursor on a letter with two marks at a row\'s end', columns: 10,
    steps: ['abcdefgh\u0301\u0323ij', L, L, L, '#', Backspace], cursor: { row: 0, column: 9 }, lines: [],
    screen: ['P:abcdefgh\u0301\u0323', 'ij'] });

// Edits of the field the page makes: the person types `edit` into the
// part of the line it is given (within 1000 characters of the cursor),
// `back` units before its caret, over the `over` units that follow. (At a
// width where the line fits the screen, for no motion goes above it.)
const page = (edit, back, over = 0) => ({ edit, back, over });
const grin = '\u{1f600}';
const emojis = grin.repeat(600);
agreeing.push(
    { label: 'a field edit 995 characters before the caret, on a line of 1100', columns: 171,
        steps: [long, page('#', 995), End, '$', Enter],
        lines: [`${long.slice(0, 105)}#${long.slice(105)}$\n`], shows: `P:${long.slice(0, 105)}#${long.slice(105)}$\n` },
    { label: 'a field edit 900 characters before the caret, the cursor 50 from the end', columns: 171,
        steps: [long, ...lefts(50), page('#', 900), End, '$', Enter],
        lines: [`${long.slice(0, 150)}#${long.slice(150)}$\n`], shows: `P:${long.slice(0, 150)}#${long.slice(150)}$\n` },
    { label: 'a field edit after the caret, on a line of 1100', columns: 171,
        steps: [long, ...lefts(50), page('#', -20), End, '$', Enter],
        lines: [`${long.slice(0, 1070)}#${long.slice(1070)}$\n`], shows: `P:${long.slice(0, 1070)}#${long.slice(1070)}$\n` },
    { label: 'a field edit among emoji, which take two units each', columns: 171,
        steps: [emojis, ...lefts(3), page('#', 990), End, '$', Enter],
        lines: [`${grin.repeat(102)}#${grin.repeat(498)}$\n`], shows: `P:${grin.repeat(102)}#${grin.repeat(498)}$\n` },
    { label: 'a field edit that replaces a word behind the caret', steps: ['teh cat', page('the', 7, 3), '#', Enter],
        lines: ['the# cat\n'], shows: 'P:the# cat\n' },
);

// Lines past the 1024th character, at 79 columns where the 1025th fills a
// row's last cell and at 64 where it does not: a mark after it, a wide
// character, a tab or a control there, each typed on its own, then keys
// among them.
const letters1024 = 'abcdefghij'.repeat(103).slice(0, 1024);
for (const columns of [79, 64]) {
    for (const [after, kind] of [[['e', '\u0301'], 'a mark'], [['\u65e5'], 'a wide character'], [['\t'], 'a tab'],
        [['\x01'], 'a control']]) {
        const line = `${letters1024}${after.join('')}xyz`;
        const hashed = `${line.slice(0, 1024)}#${line.slice(1024)}`;
        agreeing.push({ label: `${kind} after the 1024th character at ${columns} columns, keys among them`, columns,
            steps: [letters1024, ...after, 'xyz', ...lefts(3 + graphemes(after.join('')).length), '#', End, '$', Enter],
            lines: [`${hashed}$\n`], shows: `P:${hashed}$\n`.replace('\x01', '^A') });
    }
}

// Pastes into a line: longer than 64 characters and not (pasted at once or
// a character each), in its middle and at its end, with emoji, a line
// break with the cursor inside the line, a control.
const pasted = (count) => 'abcdefghijklmnopqrstuvwxyz'.repeat(3).slice(0, count);
const grinning = `${grin}ab`.repeat(40);
for (const count of [64, 65, 70]) {
    agreeing.push(
        { label: `a paste of ${count} letters into a line`, columns: 40, steps: ['xy', L, pasted(count), '#', Enter],
            lines: [`x${pasted(count)}#y\n`], shows: `P:x${pasted(count)}#y\n` },
        { label: `a paste of ${count} letters at a line's end, then Home`, columns: 40,
            steps: ['xy', pasted(count), Home, '#', Enter],
            lines: [`#xy${pasted(count)}\n`], shows: `P:#xy${pasted(count)}\n` },
    );
}
agreeing.push(
    { label: 'a paste with emoji at a line\'s end', columns: 40, steps: ['xy', grinning, L, '#', Enter],
        lines: [`xy${grinning.slice(0, -1)}#b\n`], shows: `P:xy${grinning.slice(0, -1)}#b\n` },
    { label: 'a paste with emoji into a line', columns: 40, steps: ['xy', L, grinning, '#', Enter],
        lines: [`x${grinning}#y\n`], shows: `P:x${grinning}#y\n` },
    { label: 'a long paste with a control into a line', columns: 40,
        steps: ['xy', L, `${pasted(40)}\x01${pasted(40)}`, '#', Enter],
        lines: [`x${pasted(40)}\x01${pasted(40)}#y\n`], shows: `P:x${pasted(40)}^A${pasted(40)}#y\n` },
    { label: 'a long paste that starts with a mark, at a line\'s end', columns: 40,
        steps: ['xe', `\u0301${pasted(70)}`, L, '#', Enter],
        lines: [`xe\u0301${pasted(69)}#${pasted(70).slice(-1)}\n`], shows: `P:xe\u0301${pasted(69)}#${pasted(70).slice(-1)}\n` },
    { label: 'a paste of a line break with the cursor at the line\'s start', steps: ['Ann', Home, 'x\n', 'Bo', Home, '#', Enter],
        lines: ['xAnn\n', '#Bo\n'], shows: 'P:xAnn\n#Bo\n' },
    { label: 'a paste of lines with the cursor inside the line', steps: ['Ann', L, 'x\ny\nz', Home, '#', Enter],
        lines: ['Anxn\n', 'y\n', '#z\n'], shows: 'P:Anxn\ny\n#z\n' },
    { label: 'a paste of a line break after a mark first', steps: ['Ann', '\u0301x\n', 'Bo', Home, '#', Enter],
        lines: ['Ann\u0301x\n', '#Bo\n'], shows: 'P:Ann\u0301x\n#Bo\n' },
);

// What a line leaves for the next: text sent through with its line break,
// output that wraps the prompt's row, a line taller than the screen at a
// new width with the cursor inside it.
agreeing.push(
    { label: 'text with its line break, then a line that fills its row, Home', columns: 10,
        steps: ['Ann\n', 'abcdefghij', Home, '#', Enter], lines: ['Ann\n', '#abcdefghij\n'], shows: 'P:Ann\n#abcdefghij\n' },
    { label: 'text with its line break, then a line that wraps, Home', columns: 10,
        steps: ['Ann', 'x\n', 'abcdefghijkl', Home, '#', Enter], lines: ['Annx\n', '#abcdefghijkl\n'],
        shows: 'P:Annx\n#abcdefghijkl\n' },
    { label: 'a mark first, then a control, typed where they end a row', columns: 10,
        steps: ['abcdef', '\u0301\x01', Home, '#', End, '$', Enter],
        lines: ['#abcdef\u0301\x01$\n'], shows: 'P:#abcdef\u0301^A$\n' },
    { label: 'output that wraps the prompt\'s row, then Home', columns: 10,
        steps: [{ output: '\nQuestion number:' }, 'ab', Home, '#', Enter], lines: ['#ab\n'], shows: 'P:\nQuestion number:#ab\n' },
    { label: 'output that fills the prompt\'s row, a line that wraps, then Home', columns: 10,
        steps: [{ output: '\nQuestion 1' }, { output: '2:' }, 'abcdefghijk', Home, '#', Enter],
        lines: ['#abcdefghijk\n'], shows: 'P:\nQuestion 12:#abcdefghijk\n' },
);
cases.push(
    { label: 'a line taller than the screen at a narrower width, the cursor inside it',
        columns: 20, steps: [alphabet(16), ...lefts(45), { columns: 15 }, '#'], lines: [],
        screen: [...rowsOf(`P:${alphabet(16)}`, 20).slice(0, 1).map((row) => row.slice(0, 15)),
            ...rowsOf(`P:${alphabet(16).slice(0, 115)}#${alphabet(16).slice(115)}`, 15).slice(3)] },
);

// Characters of several code points, as a person sees them: a family
// emoji joined by ZWJ, a flag, a skin-toned thumbs-up and Devanagari
// क्षि take two cells each, drawn whole; a decomposed é one. Backspace
// takes an emoji's sequence whole and of the rest the last code point, as
// a browser's text field does; Left, Right and Delete cross or take a
// character whole.
const family = '\u{1f468}\u200d\u{1f469}\u200d\u{1f467}';
const flag = '\u{1f1eb}\u{1f1f7}';
const thumb = '\u{1f44d}\u{1f3fd}';
const kshi = '\u0915\u094d\u0937\u093f';
const eAcute = 'e\u0301';
const several = `a${family}${flag}${thumb}${kshi}${eAcute}`;
const afterBackspaces = [`a${family}${flag}${thumb}${kshi}e`, `a${family}${flag}${thumb}${kshi}`,
    `a${family}${flag}${thumb}\u0915\u094d\u0937`, `a${family}${flag}${thumb}\u0915\u094d`,
    `a${family}${flag}${thumb}\u0915`, `a${family}${flag}${thumb}`, `a${family}${flag}`, `a${family}`, 'a', ''];
for (const [index, left] of afterBackspaces.entries()) {
    agreeing.push({ label: `${index + 1} Backspace of a line of characters of several code points`, columns: 10,
        steps: [several, ...Array(index + 1).fill(Backspace), '#', Enter], lines: [`${left}#\n`], shows: `P:${left}#\n` });
}
cases.push(
    { label: 'an emoji sequence, a flag and a skin-toned emoji take two cells each, the row then full',
        columns: 10, steps: [`ab${family}${flag}${thumb}x#`], lines: [], screen: [`P:ab${family}${flag}${thumb}`, 'x#'] },
    { label: 'Devanagari and a decomposed letter take the cells they are drawn in',
        columns: 10, steps: [`${kshi}${eAcute}${kshi}abc#`], lines: [], screen: [`P:${kshi}${eAcute}${kshi}abc`, '#'] },
    { label: 'Left crosses an emoji sequence whole, Delete takes it whole, Right crosses a flag',
        steps: [`a${family}b${flag}c`, L, L, L, L, Delete, '#', End, L, L, R, '$', Enter], lines: [`a#b${flag}$c\n`],
        screen: [`P:a#b${flag}$c`, ''] },
);
agreeing.push(
    { label: 'a line of emoji sequences at a narrower width, mid-answer, edited', columns: 12,
        steps: [`a${family}`.repeat(5), L, L, L, { columns: 7 }, Backspace, '#', End, '$', Enter],
        lines: [`${`a${family}`.repeat(3)}#${family}a${family}$\n`],
        shows: `P:${`a${family}`.repeat(3)}#${family}a${family}$\n` },
    { label: 'a letter typed before a mark that stood alone joins it', columns: 10,
        steps: ['\u0301abc', Home, 'e', End, '#', Enter], lines: ['e\u0301abc#\n'], shows: 'P:e\u0301abc#\n' },
    { label: 'Run again after a line of flags, another typed and erased', columns: 10,
        steps: [flag.repeat(6), { again: true }, `${flag}${thumb}`, Backspace, '#', Enter],
        lines: [`${flag}#\n`], shows: `P:${flag}#\n` },
);

// Every case from the screen's top and below one and two rows of output,
// where a cursor moved a row too far up shows.
const aboves = [['', []], ['out\n', ['out']], ['out\nput\n', ['out', 'put']]];

// A terminal of 10 columns that keeps 10 rows, 4 of them its screen, and
// every row it holds with its cursor.
const keptTerminal = () => headlessTerminal({ cols: 10, rows: 4, scrollback: 6 });
function keptRows(terminal) {
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let i = 0; i < buffer.length; ++i)
        rows.push(buffer.getLine(i).translateToString(true));
    return { rows, cursor: [buffer.cursorX, buffer.cursorY] };
}
// What was written is on the screen, which a new width, a reset and a look
// at the screen wait for; the writes before go in order, unawaited.
const drawn = (terminal) => write(terminal, '');

// The terminal leaves the line being typed as it is at a new width, as the
// page's does: the line discipline draws it again.
const terminalOf = (columns) => headlessTerminal({ cols: columns, rows: 8 });

// The screen, a line each, down to the cursor's row or the last that
// holds anything.
function screenOf(terminal) {
    const buffer = terminal.buffer.active;
    const screen = [];
    for (let i = 0; i < buffer.length; ++i)
        screen.push(buffer.getLine(i).translateToString(true));
    while (screen.length > buffer.baseY + buffer.cursorY + 1 && screen[screen.length - 1] === '')
        screen.pop();
    terminal.dispose();
    return screen;
}

// Where the terminal's cursor is, and where it should be when a case
// ends by typing a mark (#, $ or %) that shows once: on the cell after it,
// or right after the row's last cell when nothing follows there.
function cursorOf(terminal, steps) {
    const buffer = terminal.buffer.active;
    const cursor = { row: buffer.baseY + buffer.cursorY, column: buffer.cursorX };
    const last = steps[steps.length - 1];
    const mark = typeof last === 'string' ? last[last.length - 1] : '';
    if (!'#$%'.includes(mark) || mark === '')
        return { cursor, expected: cursor };
    const found = [];
    for (let row = 0; row < buffer.length; ++row) {
        for (let column = 0; column < terminal.cols; ++column) {
            if (buffer.getLine(row).getCell(column).getChars() === mark)
                found.push({ row, column });
        }
    }
    if (found.length !== 1)
        return { cursor, expected: cursor };
    const { row, column } = found[0];
    const wraps = buffer.getLine(row + 1)?.isWrapped && buffer.getLine(row + 1).getCell(0).getChars() !== '';
    const expected = column + 1 < terminal.cols ? { row, column: column + 1 }
        : wraps ? { row: row + 1, column: 0 } : { row, column: terminal.cols };
    return { cursor, expected };
}

// What a terminal shows for `text` written to it in one piece.
async function shownFor(columns, text) {
    const terminal = terminalOf(columns);
    await write(terminal, text);
    return screenOf(terminal);
}

// `above`: the program's output before the prompt, as every prompt but the
// first has; `{ again: true }` is Run again, which clears the terminal and
// starts the program anew; `cursor`: where the cursor is at the end, from
// the prompt's row.
async function run({ columns = 20, above = '', steps, cursor: at }) {
    const terminal = terminalOf(columns);
    const discipline = LineDiscipline.create(columns);
    const lines = [];
    let interrupt = false;
    terminal.write(discipline.output(`${above}P:`));
    for (const step of steps) {
        if (interrupt)
            break; // the page stops the program, and with it the line discipline
        if (step.columns) {
            await drawn(terminal);
            terminal.resize(step.columns, 8);
            terminal.write(discipline.resize(step.columns, terminal.buffer.active.cursorY));
            continue;
        }
        if (step.field !== undefined) {
            const { from, to, text } = LineDiscipline.change(discipline.field().text, step.field,
                step.caret ?? step.field.length);
            const effects = discipline.replace(from, to, text);
            terminal.write(effects.echo);
            lines.push(...effects.lines);
            continue;
        }
        if (step.edit !== undefined) {
            const { text, caret, start } = discipline.field(1000);
            const at = caret - step.back;
            const edited = text.slice(0, at) + step.edit + text.slice(at + step.over);
            const { from, to, text: put } = LineDiscipline.change(text, edited, at + step.edit.length);
            const effects = discipline.replace(start + from, start + to, put);
            terminal.write(effects.echo);
            lines.push(...effects.lines);
            continue;
        }
        if (step.again) {
            await drawn(terminal);
            terminal.reset();
            discipline.clear();
            if (step.prompt !== false)
                terminal.write(discipline.output(`${above}P:`));
            continue;
        }
        if (step.output !== undefined) {
            terminal.write(discipline.output(step.output));
            continue;
        }
        const effects = step.key ? discipline.key(step.key) : discipline.text(step);
        terminal.write(effects.echo);
        lines.push(...effects.lines);
        interrupt = effects.interrupt;
    }
    await drawn(terminal);
    const { cursor, expected } = cursorOf(terminal, steps);
    assert.deepEqual(cursor, expected, 'the cursor after the mark typed last');
    if (at)
        assert.deepEqual(cursor, { row: at.row + above.split('\n').length - 1, column: at.column }, 'the cursor');
    return { lines, interrupt, screen: screenOf(terminal) };
}

describe('the line discipline', () => {
    for (const [above, rows] of aboves) {
        const where = rows.length === 0 ? '' : ` (below ${rows.length} of output)`;
        for (const { label, lines, interrupt = false, screen, ...rest } of cases) {
            it(label + where, async () => {
                assert.deepEqual(await run({ ...rest, above }), { lines, interrupt, screen: [...rows, ...screen] });
            });
        }
        for (const { label, lines = [], shows, ...rest } of agreeing) {
            it(label + where, async () => {
                const width = rest.steps.findLast((step) => step.columns)?.columns ?? rest.columns ?? 20;
                const screen = await shownFor(width, above + shows);
                assert.deepEqual(await run({ ...rest, above }), { lines, interrupt: false, screen });
            });
        }
    }

    // The page runs the program again at once, but its first output comes
    // later: a line pasted and edited before it.
    it('Run again after a long line, another typed before the prompt shows', async () => {
        const hashed = `${long.slice(0, -1)}#${long.slice(-1)}`;
        const steps = [long, L, { again: true, prompt: false }, long, L, '#', { output: 'P:' }, Enter];
        assert.deepEqual(await run({ columns: 170, steps }),
            { lines: [`${hashed}\n`], interrupt: false, screen: await shownFor(170, `${hashed}P:${hashed}\n`) });
    });

    // A terminal of 4 rows that keeps 6 more: what it holds after a long
    // paste is what it holds after the whole echo, however the line ends,
    // and so after what is typed next; after a prompt below other output,
    // after one that wraps its row, after text already typed and after a
    // row filled.
    it('leaves out of a long echo only what scrolls out of the terminal', async () => {
        const pastes = [['abcdefghij'.repeat(15)], [`${'abcdefghij'.repeat(15)}k\n`], ['a\u65e5\u{1f600}\tb\x01'.repeat(20)],
            [`${'x'.repeat(195)}\n${'y'.repeat(3)}`], ['abcdefghij'.repeat(6), '\u00e9'.repeat(9)], ['\t'.repeat(120), '#'],
            ['\u00e9'.repeat(100), '#'], ['ab', 'abcdefghij'.repeat(15), '#'], ['abcdefgh', 'abcdefghij'.repeat(15), '#'],
            ['abcdefgh', '\u00e9'.repeat(100), '#'], ['\u{1f600}'.repeat(60), '#'], ['a\u{1f600}'.repeat(40), '#'],
            ['x', `${'\u00e9'.repeat(100)}\n`, '#'], ['abcdefghij'.repeat(4), '\u00e9'.repeat(50), '#']];
        const prompts = ['Q:\nP:', 'a\nb\nc\nd\ne\nQ:\nP:', 'Q:\nQuestion 12:'];
        for (const prompt of prompts) {
            for (const steps of pastes) {
                const [kept, whole] = [keptTerminal(), keptTerminal()];
                const [short, long] = [LineDiscipline.create(10, 10), LineDiscipline.create(10)];
                await write(kept, short.output(prompt));
                await write(whole, long.output(prompt));
                const echoes = [0, 0];
                for (const [step, paste] of [...steps, '#'].entries()) {
                    const where = JSON.stringify({ prompt, steps, step });
                    for (const [index, [terminal, discipline]] of [[kept, short], [whole, long]].entries()) {
                        const { echo } = discipline.text(paste);
                        echoes[index] += echo.length;
                        await write(terminal, echo);
                    }
                    assert.deepEqual(keptRows(kept), keptRows(whole), where);
                }
                if (steps.some((paste) => paste.replace(/\t/g, '').length > 100))
                    assert.ok(echoes[0] < echoes[1], `nothing was left out: ${JSON.stringify({ prompt, steps })}`);
            }
        }
    });

    // The same for a key that draws a long line again: what a terminal
    // that keeps 10 rows holds is what it holds after the whole echo.
    it('leaves out of a long redraw only what scrolls out of the terminal', async () => {
        const [kept, whole] = [keptTerminal(), keptTerminal()];
        const [short, long] = [LineDiscipline.create(10, 10), LineDiscipline.create(10)];
        const steps = [{ output: 'Q:\nP:' }, 'ab', 'abcdefghij'.repeat(15), Home, Undo, Redo, L, '\u{1f600}', Undo,
            Home, Delete, { key: 'KillLine' }, Undo, Redo, Undo, End, '#'];
        for (const [index, step] of steps.entries()) {
            const lengths = [];
            for (const [terminal, discipline] of [[kept, short], [whole, long]]) {
                const echo = step.output ? discipline.output(step.output)
                    : (step.key ? discipline.key(step.key) : discipline.text(step)).echo;
                lengths.push(echo.length);
                await write(terminal, echo);
            }
            assert.deepEqual(keptRows(kept), keptRows(whole), `after step ${index}`);
            if (step === Redo)
                assert.ok(lengths[0] < lengths[1], `a redraw of all its rows at step ${index}`);
        }
    });

    // A line taller than the screen (8 rows at 20 columns, below a row of
    // output), keys that put the cursor above the screen's first row: the
    // terminal's cursor is where the line's is (the `#` typed last just
    // before it), and after Enter the screen and its scrollback hold the
    // line once, as it is, with nothing left of what was drawn before.
    const name = 'Input Your Name :';
    const letters25 = 'abcdefghijklmnopqrstuvwxy'.repeat(8); // a period no row's width divides
    const tall = [
        ['Home, then typed', [letters25, Home, '#']],
        ['Home, typed, then End', [letters25, Home, '$', End, '#']],
        ['Home, Right, Delete', [letters25, Home, R, R, R, Delete, '#']],
        ['Home, then End and back a little', [letters25, Home, End, ...lefts(5), '#']],
        ['Left across the screen\'s first row', [letters25, ...lefts(150), '#']],
        ['Home, Ctrl-W and Ctrl-U from the middle', [`${letters25.slice(0, 100)} ${letters25.slice(0, 100)}`, ...lefts(101), { key: 'EraseWord' },
            { key: 'KillLine' }, '#']],
        ['Home, an edit, Undo and Redo', [letters25, Home, 'xy', Undo, Redo, Undo, '#']],
        ['Home, then a narrower width', [letters25, Home, { columns: 15 }, '#']],
        ['Home on a line of emoji sequences', [`a${family}`.repeat(70), Home, R, '#']],
        ['Home after Run again', [alphabet(3), { again: true }, letters25, Home, '#']],
        ['Home after an answer pasted with its line break', ['7\n', letters25, Home, '#']],
        ['Home after output while the line was typed', ['An', { output: '\nQ:' }, letters25, Home, '#'], `${name}An\nQ:`],
    ];
    const logical = (terminal) => {
        const buffer = terminal.buffer.active;
        let text = '';
        for (let i = 0; i < buffer.length; ++i) {
            const line = buffer.getLine(i);
            text += (i > 0 && !line.isWrapped ? '\n' : '') + line.translateToString(true);
        }
        return text.replace(/\n+$/, '');
    };
    for (const [label, steps, above = name] of tall) {
        it(`a line taller than the screen: ${label}`, async () => {
            let columns = 20;
            const terminal = headlessTerminal({ cols: columns, rows: 8, scrollback: 1000 });
            const discipline = LineDiscipline.create(columns, 1008, 8);
            await write(terminal, discipline.output(`out\n${name}`));
            for (const step of steps) {
                if (step.columns) {
                    columns = step.columns;
                    terminal.resize(columns, 8);
                    await write(terminal, discipline.resize(columns, terminal.buffer.active.cursorY));
                } else if (step.again) {
                    terminal.reset();
                    discipline.clear();
                    await write(terminal, discipline.output(`out\n${name}`));
                } else if (step.output !== undefined) {
                    await write(terminal, discipline.output(step.output));
                } else {
                    await write(terminal, (step.key ? discipline.key(step.key) : discipline.text(step)).echo);
                }
                // after every step, the terminal's cursor on the line's character at the cursor
                const { text, caret } = discipline.field(1);
                const at = graphemes(text.slice(caret))[0];
                const shown = terminal.buffer.active;
                if (at !== undefined && shown.cursorX < columns) {
                    // (before a wide character that went to the next row, where it would have gone)
                    const row = shown.baseY + shown.cursorY;
                    const cell = shown.getLine(row).getCell(shown.cursorX).getChars()
                        || shown.getLine(row + 1)?.getCell(0).getChars();
                    assert.equal(cell, at, `the cursor after ${JSON.stringify(step).slice(0, 40)}`);
                }
            }
            const buffer = terminal.buffer.active;
            const cursorLine = buffer.getLine(buffer.baseY + buffer.cursorY);
            const before = buffer.cursorX > 0 ? cursorLine.getCell(buffer.cursorX - 1).getChars()
                : buffer.getLine(buffer.baseY + buffer.cursorY - 1).getCell(columns - 1).getChars();
            assert.equal(before, '#', 'the character before the cursor');
            const lines = steps[0] === '7\n' ? ['7\n'] : [];
            const { lines: last, echo } = discipline.key('Enter');
            lines.push(...last);
            await write(terminal, echo);
            assert.equal(logical(terminal), `out\n${above}${lines.join('').slice(0, -1)}`);
            terminal.dispose();
        });
    }

    // The keys by their names in the table the line discipline exports: a
    // misspelt one fails by its name.
    it('takes its keys by the names it exports, and refuses another by its name', () => {
        const discipline = LineDiscipline.create(20);
        discipline.text('ab');
        assert.deepEqual(discipline.key(LineDiscipline.keys.Left), { echo: '\r\x1b[1C', lines: [], interrupt: false });
        assert.throws(() => discipline.key('Lfet'), /no key named "Lfet"/);
        assert.deepEqual(Object.keys(LineDiscipline.keys).filter((name) => LineDiscipline.keys[name] !== name), []);
    });

    // A paste longer than a call's arguments can be, into a line.
    it('takes 200,000 characters pasted into the middle of a line', () => {
        const discipline = LineDiscipline.create(80, 1024);
        discipline.text('ab');
        discipline.key('Left');
        const pasted = '\u65e5x'.repeat(100000);
        discipline.text(pasted);
        assert.deepEqual(discipline.key('Enter').lines, [`a${pasted}b\n`]);
    });

    it('takes a megabyte in one piece and sends it whole', () => {
        const discipline = LineDiscipline.create(80);
        const digits = '9'.repeat(1 << 20);
        const effects = discipline.text(`${digits}\n`);
        assert.equal(effects.echo, `${digits}\r\n`);
        assert.deepEqual(effects.lines, [`${digits}\n`]);
    });
});
