// The page's wiring: the terminal (xterm.js), its width, what a screen
// reader hears, the status, Run again and the report's Copy and Save. What
// the input (page_input.js)
// types goes through the line discipline; its lines go to the program, run
// by the page's WASI.
import { FitAddon } from '@xterm/addon-fit';
import { Terminal } from '@xterm/xterm';
import { create, unicodeVersion } from './line_discipline.js';
import { attachInput } from './page_input.js';
import { run } from './page_wasi.js';
import { attachReportKeeping } from './report_keeping.js';

// `program` holds the program as base64, as it is (`plain`, for JSPI) and
// transformed by asyncify (`asyncified`).
export function startPage(program) {
    const status = document.getElementById('status');
    const again = document.getElementById('again');
    const keeping = { copy: document.getElementById('copy'), save: document.getElementById('save'),
        kept: document.getElementById('kept') };
    const spoken = document.getElementById('spoken');
    const reportWidth = 48; // the worked example's widest line, which a phone should show whole if it can
    // The widest line the program can write: the banner with a name of 31
    // bytes and the number -2147483648. Where the page has room for it, the
    // terminal is that wide, so that no report wraps.
    const widestLine = 82;
    const rows = 24;
    const scrollback = 1000;

    const terminal = new Terminal({
        cols: 80,
        rows,
        scrollback,
        convertEol: true, // a line break starts a new line, as a terminal's output does
        reflowCursorLine: false, // the line being typed is drawn again at a new width, by the line discipline
        screenReaderMode: true,
        cursorBlink: false,
        allowProposedApi: true, // for the character widths below
    });
    // The terminal lays out a line by the widths the line discipline places
    // it by.
    terminal.unicode.register(unicodeVersion);
    terminal.unicode.activeVersion = unicodeVersion.version;
    const fit = new FitAddon();
    terminal.loadAddon(fit);
    terminal.open(document.getElementById('terminal'));
    const input = terminal.textarea;
    input.setAttribute('aria-describedby', 'keys');
    // What the terminal would read out by itself comes all at once and late,
    // and stays, a transcript that a screen reader's reading cursor meets
    // beside the rows: the page says each prompt and the report itself, as
    // they are shown, and the terminal's own live region goes.
    terminal.element.querySelector('.live-region')?.remove();

    const discipline = create(terminal.cols, rows + scrollback, rows);
    const pending = []; // lines for the program, as text; an empty one is the end of the input
    let waiting = null; // a read that waits for a line: { resolve, reject }
    let running = false;
    let interrupted = false;
    let unspoken = ''; // what the program wrote since the last announcement
    let report = ''; // what it wrote after it last waited for an answer, once it has ended
    let focusAtPrompt = false; // the focus goes to the field at the run's first prompt

    class Interrupted extends Error {}

    const page = { terminal, mechanism: null, ended: null, firstOutput: null, screen };
    window.personalDetails = page; // for the page's tests

    // The screen as text, a line each, without trailing blanks.
    function screen() {
        const buffer = terminal.buffer.active;
        const lines = [];
        for (let i = 0; i < buffer.length; ++i)
            lines.push(buffer.getLine(i).translateToString(true));
        while (lines.length > 0 && lines[lines.length - 1] === '')
            lines.pop();
        return lines.join('\n');
    }

    function announce(text) {
        const said = text.trim();
        if (said === '')
            return;
        const item = document.createElement('p');
        item.textContent = said;
        spoken.replaceChildren(item);
    }

    // What the line discipline gives: the echo to the screen, the lines to
    // the program, and Ctrl-C.
    function apply(effects) {
        if (effects.echo !== '')
            terminal.write(effects.echo);
        for (const line of effects.lines)
            pending.push(line);
        if (effects.interrupt) {
            interrupted = true;
            pending.length = 0; // what was typed ahead goes with the program, as on a terminal
        }
        // The program reads in a task of its own, so that a long line's
        // echo and its reading each leave the browser a frame between them.
        if (waiting && (pending.length > 0 || interrupted)) {
            const { resolve, reject } = waiting;
            const wake = interrupted ? () => reject(new Interrupted()) : resolve;
            waiting = null;
            setTimeout(wake);
        }
    }

    // The input's edits of the line, taken while the program runs.
    const edit = (take) => {
        if (running)
            apply(take());
    };
    const { showLine } = attachInput(terminal, discipline, edit);

    // A person's own style sheet may space letters and words (as WCAG's
    // text spacing asks a page to bear), and the terminal's characters with
    // them: each cell then takes both spacings, at the font's size, so
    // that a row of characters spaced so still fits in its columns. A
    // sample of spaced text tells, and its width, when it changes, that a
    // style sheet came or went.
    const spacing = document.createElement('span');
    spacing.setAttribute('aria-hidden', 'true');
    spacing.style.cssText = 'position: absolute; visibility: hidden; white-space: pre;';
    spacing.textContent = 'a a';
    document.getElementById('terminal').append(spacing);
    function spacingAt(size) {
        spacing.style.fontSize = `${size}px`;
        const { letterSpacing, wordSpacing } = getComputedStyle(spacing);
        return (parseFloat(letterSpacing) || 0) + (parseFloat(wordSpacing) || 0);
    }

    // The terminal's columns follow the width it has, up to the widest
    // line; on a narrow screen the font shrinks, down to 10 px, to the
    // largest size at which the worked example's widest line fits. Where
    // even 10 px is too wide for it, the report wraps anyway, and the font
    // stays at 11 px, easier to read.
    function fitWidth() {
        const columnsAt = (size) => {
            terminal.options.fontSize = size;
            terminal.options.letterSpacing = spacingAt(size) * window.devicePixelRatio; // the terminal's, in the screen's pixels
            return fit.proposeDimensions()?.cols ?? widestLine;
        };
        let size = 15;
        while (size > 10 && columnsAt(size) < reportWidth)
            --size;
        let columns = columnsAt(size);
        if (columns < reportWidth)
            columns = columnsAt(11);
        columns = Math.max(20, Math.min(widestLine, columns));
        if (columns !== terminal.cols) {
            terminal.resize(columns, rows);
            terminal.write(discipline.resize(columns, terminal.buffer.active.cursorY));
        }
    }
    fitWidth();
    let refit = null;
    const fitLater = () => {
        clearTimeout(refit);
        refit = setTimeout(() => terminal.write('', fitWidth), 100);
    };
    window.addEventListener('resize', fitLater);
    new ResizeObserver(fitLater).observe(spacing);

    const decode = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const programs = {
        jspi: decode(program.plain),
        asyncify: decode(program.asyncified),
    };
    const decoders = [new TextDecoder(), new TextDecoder()];
    const io = {
        pending,
        write(fd, bytes) {
            const text = decoders[fd - 1].decode(bytes, { stream: true });
            terminal.write(discipline.output(text));
            unspoken += text;
            page.firstOutput ??= performance.now(); // for the benchmark: the first prompt's time
        },
        waitForLine() {
            // The program waits for an answer: its prompt is what it wrote
            // last. The run's first is said by the focus that moves to the
            // field, named by it, the others by the log.
            const prompt = unspoken.slice(unspoken.lastIndexOf('\n') + 1).trim();
            if (prompt !== '')
                input.setAttribute('aria-label', prompt);
            if (focusAtPrompt && document.activeElement !== input)
                terminal.focus();
            else
                announce(unspoken);
            focusAtPrompt = false;
            unspoken = '';
            return new Promise((resolve, reject) => {
                if (interrupted)
                    reject(new Interrupted());
                else
                    waiting = { resolve, reject };
            });
        },
    };

    const drawn = () => new Promise((resolve) => terminal.write('', resolve));

    async function runOnce() {
        const chosen = new URLSearchParams(location.search).get('mechanism');
        const mechanism = chosen || (typeof WebAssembly.Suspending === 'function' ? 'jspi' : 'asyncify');
        page.mechanism = mechanism;
        page.ended = null;
        for (const control of [again, keeping.copy, keeping.save])
            control.hidden = true;
        keeping.kept.textContent = '';
        status.textContent = '';
        input.setAttribute('aria-label', 'Terminal input');
        running = true;
        interrupted = false;
        focusAtPrompt = true;
        let ended;
        try {
            ended = await run(programs[mechanism], mechanism, io);
        } catch (error) {
            if (!(error instanceof Interrupted))
                throw error;
            ended = 'interrupted';
        } finally {
            running = false;
            waiting = null;
        }
        await drawn(); // the report on the screen first
        announce(unspoken);
        report = ended === 'interrupted' ? '' : unspoken;
        unspoken = '';
        input.setAttribute('aria-label', 'Terminal, the program has ended');
        page.ended = ended;
        status.textContent = ended === 'interrupted' ? 'The program was interrupted by Ctrl-C.'
            : `The program ended with exit status ${ended}.`;
        again.hidden = false;
        keeping.copy.hidden = keeping.save.hidden = report === '';
        again.focus();
    }
    attachReportKeeping(keeping, () => report);

    // The text field's own history, which holds every answer typed into it
    // (Undo and Redo are the line's own), goes with the field from the
    // page: the field is put back as it was, without it.
    function forgetFieldHistory() {
        const { parentElement, nextSibling } = input;
        input.remove();
        parentElement.insertBefore(input, nextSibling);
    }

    again.addEventListener('click', () => {
        terminal.reset();
        pending.length = 0;
        discipline.clear();
        forgetFieldHistory();
        showLine();
        for (const decoder of decoders)
            decoder.decode();
        runOnce().catch(fail);
    });

    function fail(error) {
        running = false;
        status.textContent = `The program could not run in this browser: ${error.message || error}.`;
        page.ended = 'failed';
    }

    // Once the page has loaded: a focus before then is said with the
    // document's loading.
    const start = () => runOnce().catch(fail);
    if (document.readyState === 'complete')
        start();
    else
        window.addEventListener('load', start, { once: true });
}
