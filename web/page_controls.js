// The page's wiring: the terminal (xterm.js), its width
// (terminal_width.js), what a screen reader hears (page_speech.js), the
// status, Run again and the report's Copy and Save. What the input
// (page_input.js) types goes through the line discipline; its lines wait
// for the program (program_input.js), run by the page's WASI.
import { FitAddon } from '@xterm/addon-fit';
import { Terminal } from '@xterm/xterm';
import { create, unicodeVersion } from './line_discipline.js';
import { attachInput } from './page_input.js';
import { PageSpeech } from './page_speech.js';
import { run } from './page_wasi.js';
import { Interrupted, ProgramInput } from './program_input.js';
import { attachReportKeeping } from './report_keeping.js';
import { TerminalWidth } from './terminal_width.js';

const rows = 24;
const scrollback = 1000;

/**
 * @typedef {object} PageState what the page's tests and benchmarks read, as `window.personalDetails`
 * @property {Terminal} terminal
 * @property {string | null} mechanism how the program waits for a line: 'jspi' or 'asyncify'
 * @property {number | string | null} ended the exit status, 'interrupted' or 'failed'; null while it runs
 * @property {number | null} firstOutput when the program first wrote, by `performance.now()`
 * @property {() => string} screen
 */

// `program` holds the program as base64, as it is (`plain`, for JSPI) and
// transformed by asyncify (`asyncified`). Only the one this browser runs
// is decoded, and its compiling starts first, beside the terminal's set-up.
export function startPage(program) {
    const mechanism = chosenMechanism();
    const compiled = WebAssembly.compile(decodeBase64(mechanism === 'jspi' ? program.plain : program.asyncified));
    compiled.catch(() => {}); // a failure is told by the run that waits for it

    const container = document.getElementById('terminal');
    const { terminal, fit } = newTerminal();
    const width = new TerminalWidth(terminal, fit, container, (columns) => {
        terminal.resize(columns, rows);
        terminal.write(discipline.resize(columns, terminal.buffer.active.cursorY));
    });
    width.startAt(container);
    terminal.open(container);
    const input = terminal.textarea;
    input.setAttribute('aria-describedby', 'keys');
    const discipline = create(terminal.cols, rows + scrollback, rows);
    const programInput = new ProgramInput();
    const speech = new PageSpeech(document.getElementById('spoken'), input, () => terminal.focus());
    const controls = pageControls();
    /** @type {PageState} */
    const page = { terminal, mechanism, ended: null, firstOutput: null, screen: () => screenText(terminal) };
    window.personalDetails = page; // for the page's tests
    let running = false;

    // The input's edits of the line, taken while the program runs: the
    // echo to the screen, the lines to the program, and Ctrl-C.
    const fieldInput = attachInput(terminal, discipline, (take) => {
        if (!running)
            return;
        const effects = take();
        if (effects.echo !== '')
            terminal.write(effects.echo);
        programInput.give(effects);
    });
    width.fitWidth();
    giveRowsToScreenReaders(terminal);

    const output = programOutput(terminal, discipline, speech, page);
    const io = programIo(programInput, speech, output);

    async function runOnce() {
        page.ended = null;
        controls.running();
        running = true;
        let ended;
        try {
            ended = await run(await compiled, mechanism, io);
        } catch (error) {
            if (!(error instanceof Interrupted))
                throw error;
            ended = 'interrupted';
        } finally {
            running = false;
            programInput.ended();
        }
        await new Promise((resolve) => terminal.write('', resolve)); // the report on the screen first
        speech.ended(ended === 'interrupted');
        page.ended = ended;
        controls.ended(ended, speech.report !== '');
    }
    attachReportKeeping(controls.keeping, () => speech.report);

    function fail(error) {
        running = false;
        controls.status.textContent = `The program could not run in this browser: ${error.message || error}.`;
        page.ended = 'failed';
    }

    // Run again: the page as the first run found it, each part's state
    // reset, as a terminal's reset resets each of its own.
    function reset() {
        terminal.reset();
        discipline.clear();
        programInput.reset();
        speech.reset();
        output.reset();
        width.reset();
        forgetFieldHistory(input);
        fieldInput.reset();
    }
    controls.again.addEventListener('click', () => {
        reset();
        runOnce().catch(fail);
    });

    whenLoaded(() => runOnce().catch(fail));
}

// Once the page has loaded: a focus before then is said with the
// document's loading.
function whenLoaded(start) {
    if (document.readyState === 'complete')
        start();
    else
        window.addEventListener('load', start, { once: true });
}

// The program's streams, as the page's WASI takes them: a read that waits
// for a line is the program's prompt, told to a screen reader.
function programIo(programInput, speech, output) {
    return {
        input: {
            get pending() {
                return programInput.pending;
            },
            waitForLine() {
                speech.prompted();
                return programInput.waitForLine();
            },
        },
        write: output.write,
    };
}

function chosenMechanism() {
    const chosen = new URLSearchParams(location.search).get('mechanism');
    return chosen || (typeof WebAssembly.Suspending === 'function' ? 'jspi' : 'asyncify');
}

function decodeBase64(base64) {
    if (typeof Uint8Array.fromBase64 === 'function')
        return Uint8Array.fromBase64(base64);
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i)
        bytes[i] = text.charCodeAt(i);
    return bytes;
}

function newTerminal() {
    const terminal = new Terminal({
        cols: 80,
        rows,
        scrollback,
        convertEol: true, // a line break starts a new line, as a terminal's output does
        reflowCursorLine: false, // the line being typed is drawn again at a new width, by the line discipline
        screenReaderMode: false, // until the width is chosen: see giveRowsToScreenReaders
        cursorBlink: false,
        allowProposedApi: true, // for the character widths below
    });
    // The terminal lays out a line by the widths the line discipline places
    // it by.
    terminal.unicode.register(unicodeVersion);
    terminal.unicode.activeVersion = unicodeVersion.version;
    const fit = new FitAddon();
    terminal.loadAddon(fit);
    return { terminal, fit };
}

// The terminal's rows for a screen reader, once the terminal has its width:
// while they are there, each font size the width tries lays out each row
// again, which on a slow phone is most of the page's start. The page says
// each prompt and the report itself (page_speech.js): the terminal's own
// live region goes.
function giveRowsToScreenReaders(terminal) {
    terminal.options.screenReaderMode = true;
    terminal.element.querySelector('.live-region')?.remove();
}

// What the program writes: to the screen through the line discipline, and
// to what a screen reader is told; its bytes decoded as UTF-8 across
// writes, a stream each.
function programOutput(terminal, discipline, speech, page) {
    const decoders = [new TextDecoder(), new TextDecoder()];
    return {
        write(fd, bytes) {
            const text = decoders[fd - 1].decode(bytes, { stream: true });
            terminal.write(discipline.output(text));
            speech.heard(text);
            page.firstOutput ??= performance.now(); // for the benchmark: the first prompt's time
        },
        reset() {
            for (const decoder of decoders)
                decoder.decode();
        },
    };
}

// The status, Run again, and the report's Copy and Save.
function pageControls() {
    const status = document.getElementById('status');
    const again = document.getElementById('again');
    const keeping = { copy: document.getElementById('copy'), save: document.getElementById('save'),
        kept: document.getElementById('kept') };
    return {
        status,
        again,
        keeping,
        running() {
            for (const control of [again, keeping.copy, keeping.save])
                control.hidden = true;
            keeping.kept.textContent = '';
            status.textContent = '';
        },
        ended(ended, reported) {
            status.textContent = ended === 'interrupted' ? 'The program was interrupted by Ctrl-C.'
                : `The program ended with exit status ${ended}.`;
            again.hidden = false;
            keeping.copy.hidden = keeping.save.hidden = !reported;
            again.focus();
        },
    };
}

// The screen as text, a line each, without trailing blanks.
function screenText(terminal) {
    const buffer = terminal.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; ++i)
        lines.push(buffer.getLine(i).translateToString(true));
    while (lines.length > 0 && lines[lines.length - 1] === '')
        lines.pop();
    return lines.join('\n');
}

// The text field's own history, which holds every answer typed into it
// (Undo and Redo are the line's own), goes with the field from the page:
// the field is put back as it was, without it.
function forgetFieldHistory(input) {
    const { parentElement, nextSibling } = input;
    input.remove();
    parentElement.insertBefore(input, nextSibling);
}
