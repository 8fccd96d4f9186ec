// The line discipline's rules without a browser: keys and text in, the
// lines for the program and the echo out. The echo is drawn by the
// terminal's own core (xterm.js headless, with the same character widths),
// so a case shows the screen a person would see; a case that types `#`
// last shows where the cursor was.
//   node --test web/line_discipline_test.mjs
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { describe, it } from 'node:test';

const require = createRequire(import.meta.url);
const LineDiscipline = require('./line_discipline.js');
const { Terminal } = require('@xterm/headless');

// A step is text typed or pasted, a key's name ({ key: 'Left' }), the
// program's output ({ output: '...' }), a new width ({ columns: 12 }), or
// what a text field holding the line holds after an edit ({ field: '...',
// caret }, the caret at its end unless given).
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
    { label: 'a narrower terminal: the line rewraps and is still edited in place',
        columns: 12, steps: ['abcdefghijk', { columns: 6 }, { key: 'Home' }, 'X', { key: 'End' }, '#'],
        lines: [], screen: ['P:Xabc', 'defghi', 'jk#'] },
];

const write = (terminal, data) => new Promise((resolve) => terminal.write(data, resolve));

async function run({ columns = 20, steps }) {
    const terminal = new Terminal({ cols: columns, rows: 8, convertEol: true, allowProposedApi: true });
    terminal.unicode.register(LineDiscipline.unicodeVersion);
    terminal.unicode.activeVersion = LineDiscipline.unicodeVersion.version;
    const discipline = LineDiscipline.create(columns);
    const lines = [];
    let interrupt = false;
    await write(terminal, discipline.output('P:'));
    for (const step of steps) {
        if (interrupt)
            break; // the page stops the program, and with it the line discipline
        if (step.columns) {
            terminal.resize(step.columns, 8);
            await write(terminal, discipline.resize(step.columns, terminal.buffer.active.cursorY));
            continue;
        }
        if (step.field !== undefined) {
            const { from, to, text } = LineDiscipline.change(discipline.field().text, step.field,
                step.caret ?? step.field.length);
            const effects = discipline.replace(from, to, text);
            await write(terminal, effects.echo);
            lines.push(...effects.lines);
            continue;
        }
        if (step.output !== undefined) {
            await write(terminal, discipline.output(step.output));
            continue;
        }
        const effects = step.key ? discipline.key(step.key) : discipline.text(step);
        await write(terminal, effects.echo);
        lines.push(...effects.lines);
        interrupt = effects.interrupt;
    }
    const buffer = terminal.buffer.active;
    const screen = [];
    for (let i = 0; i <= buffer.baseY + buffer.cursorY; ++i)
        screen.push(buffer.getLine(i).translateToString(true));
    terminal.dispose();
    return { lines, interrupt, screen };
}

describe('the line discipline', () => {
    for (const { label, lines, interrupt = false, screen, ...rest } of cases) {
        it(label, async () => {
            assert.deepEqual(await run(rest), { lines, interrupt, screen });
        });
    }

    // As a terminal's wcwidth gives them.
    it('gives each character the cells a terminal gives it', () => {
        const widths = [['a', 1], ['\u00e9', 1], ['\u0301', 0], ['\u200b', 0], ['\u3000', 2], ['\u3001', 2],
            ['\u65e5', 2], ['\uac00', 2], ['\uff21', 2], ['\u{1f600}', 2], ['\u{1f44d}', 2], ['\u{20000}', 2],
            ['\u2500', 1], ['\u00a9', 1]];
        assert.deepEqual(widths.map(([c]) => [c, LineDiscipline.cellWidth(c.codePointAt(0))]), widths);
    });

    // A terminal of 4 rows that keeps 6 more: what it holds after a long
    // paste is what it holds after the whole echo, however the line ends.
    it('leaves out of a long echo only what scrolls out of the terminal', async () => {
        const pastes = ['abcdefghij'.repeat(15), `${'abcdefghij'.repeat(15)}k\n`, 'a\u65e5\u{1f600}\tb\x01'.repeat(20),
            `${'x'.repeat(195)}\n${'y'.repeat(3)}`];
        const held = (terminal) => {
            const buffer = terminal.buffer.active;
            const rows = [];
            for (let i = 0; i < buffer.length; ++i)
                rows.push(buffer.getLine(i).translateToString(true));
            return { rows, cursor: [buffer.cursorX, buffer.cursorY] };
        };
        for (const paste of pastes) {
            const options = { cols: 10, rows: 4, scrollback: 6, convertEol: true, allowProposedApi: true };
            const [kept, whole] = [new Terminal(options), new Terminal(options)];
            for (const terminal of [kept, whole]) {
                terminal.unicode.register(LineDiscipline.unicodeVersion);
                terminal.unicode.activeVersion = LineDiscipline.unicodeVersion.version;
            }
            const [short, long] = [LineDiscipline.create(10, 10), LineDiscipline.create(10)];
            const echoes = [];
            for (const [terminal, discipline] of [[kept, short], [whole, long]]) {
                await write(terminal, discipline.output('Q:\nP:'));
                echoes.push(discipline.text(paste).echo);
                await write(terminal, echoes.at(-1));
                await write(terminal, discipline.text('#').echo);
            }
            assert.deepEqual(held(kept), held(whole), JSON.stringify(paste));
            assert.ok(echoes[0].length < echoes[1].length, 'nothing was left out');
        }
    });

    it('takes a megabyte in one piece and sends it whole', () => {
        const discipline = LineDiscipline.create(80);
        const digits = '9'.repeat(1 << 20);
        const effects = discipline.text(`${digits}\n`);
        assert.equal(effects.echo, `${digits}\r\n`);
        assert.deepEqual(effects.lines, [`${digits}\n`]);
    });
});
