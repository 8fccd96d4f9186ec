// The page's controls: the terminal (xterm.js) and the keys it takes, its
// width, what a screen reader hears, the status and Run again. Keys and
// text go through the line discipline; its lines go to the program, run
// by the page's WASI.
'use strict';
(() => {
    const status = document.getElementById('status');
    const again = document.getElementById('again');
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
    terminal.unicode.register(LineDiscipline.unicodeVersion);
    terminal.unicode.activeVersion = LineDiscipline.unicodeVersion.version;
    const fit = new FitAddon.FitAddon();
    terminal.loadAddon(fit);
    terminal.open(document.getElementById('terminal'));
    const input = terminal.textarea;
    input.setAttribute('aria-describedby', 'keys');
    // What the terminal would read out by itself comes all at once and late,
    // and stays, a transcript that a screen reader's reading cursor meets
    // beside the rows: the page says each prompt and the report itself, as
    // they are shown, and the terminal's own live region goes.
    terminal.element.querySelector('.live-region')?.remove();

    const discipline = LineDiscipline.create(terminal.cols, rows + scrollback);
    const pending = []; // lines for the program, as text; an empty one is the end of the input
    let waiting = null; // a read that waits for a line: { resolve, reject }
    let running = false;
    let interrupted = false;
    let unspoken = ''; // what the program wrote since the last announcement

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

    const typed = (text) => {
        if (running)
            apply(discipline.text(text));
        showLine();
    };
    const pressed = (name) => {
        if (running)
            apply(discipline.key(name));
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
    const fieldReach = 1000;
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
        const { from, to, text } = LineDiscipline.change(field, input.value, input.selectionEnd);
        if (running)
            apply(discipline.replace(fieldStart + from, fieldStart + to, text));
        showLine();
    }

    // Keys: the editing keys and Ctrl-C, -D, -U and -W go to the line
    // discipline, a control character (Ctrl+A) into the line; what a key
    // types comes through the field (above), as it does from virtual
    // keyboards (whose keys are all 229), dictation and emoji pickers; Tab
    // leaves the terminal, as it leaves any field of a page; paste (below)
    // and copy are the browser's keys. No other key gives the program
    // anything: an arrow's escape sequence never reaches it.
    const editing = { Enter: 'Enter', Backspace: 'Backspace', Delete: 'Delete', ArrowLeft: 'Left',
        ArrowRight: 'Right', Home: 'Home', End: 'End' };
    const withControl = { c: 'Interrupt', d: 'EndOfInput', u: 'KillLine', w: 'EraseWord' };
    terminal.attachCustomKeyEventHandler((event) => {
        if (event.type !== 'keydown')
            return event.type === 'keyup';
        if (event.isComposing)
            return true; // the input method's, whose text comes through the field
        if (event.metaKey)
            return false; // the system's: Cmd+V pastes, Cmd+C copies
        const control = event.ctrlKey && !event.altKey; // Ctrl and Alt together are AltGr
        if (control) {
            const letter = event.key.length === 1 && !event.shiftKey ? event.key.toLowerCase() : null;
            if (letter === null || letter === 'v' || (letter === 'c' && terminal.hasSelection()))
                return false; // the browser pastes or copies
            event.preventDefault();
            if (withControl[letter])
                pressed(withControl[letter]);
            else if (/^[@-_]$/.test(letter.toUpperCase()))
                typed(String.fromCharCode(letter.toUpperCase().charCodeAt(0) & 0x1f)); // into the line, as on a terminal
            return false;
        }
        const name = editing[event.key];
        if (name && !event.altKey) {
            event.preventDefault();
            pressed(name);
        }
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

    // The terminal's columns follow the width it has, up to the widest
    // line; on a narrow screen the font shrinks, down to 10 px, to the
    // largest size at which the worked example's widest line fits. Where
    // even 10 px is too wide for it, the report wraps anyway, and the font
    // stays at 11 px, easier to read.
    function fitWidth() {
        const columnsAt = (size) => {
            terminal.options.fontSize = size;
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
    window.addEventListener('resize', () => {
        clearTimeout(refit);
        refit = setTimeout(() => terminal.write('', fitWidth), 100);
    });

    const decode = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const programs = {
        jspi: decode(personalDetailsWasm.plain),
        asyncify: decode(personalDetailsWasm.asyncified),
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
            // the program waits for an answer: its prompt is what it wrote last
            announce(unspoken);
            const prompt = unspoken.slice(unspoken.lastIndexOf('\n') + 1).trim();
            if (prompt !== '')
                input.setAttribute('aria-label', prompt);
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
        again.hidden = true;
        status.textContent = '';
        input.setAttribute('aria-label', 'Terminal input');
        running = true;
        interrupted = false;
        terminal.focus();
        let ended;
        try {
            ended = await PageWasi.run(programs[mechanism], mechanism, io);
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
        unspoken = '';
        input.setAttribute('aria-label', 'Terminal, the program has ended');
        page.ended = ended;
        status.textContent = ended === 'interrupted' ? 'The program was interrupted by Ctrl-C.'
            : `The program ended with exit status ${ended}.`;
        again.hidden = false;
        again.focus();
    }

    again.addEventListener('click', () => {
        terminal.reset();
        pending.length = 0;
        discipline.clear();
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

    runOnce().catch(fail);
})();
