// The program in the page: personal-details.wasm, with the page's own WASI
// for its three streams, on a terminal (xterm.js) that edits a line as a
// terminal in cooked mode does. A read waits for a line: through JSPI where
// the browser has it, else in the program transformed by wasm-opt's
// asyncify, which can unwind its stack and wind it up again.
'use strict';
(() => {
    const ESUCCESS = 0;
    const EBADF = 8;
    const ESPIPE = 70;
    const status = document.getElementById('status');
    const again = document.getElementById('again');

    const terminal = new Terminal({
        cols: 80,
        rows: 24,
        convertEol: true, // a line break starts a new line, as a terminal's output does
        screenReaderMode: true,
        cursorBlink: false,
    });
    terminal.open(document.getElementById('terminal'));

    // The line discipline: what is typed is echoed and edited, and goes to
    // the program a line at a time, with Enter; Ctrl-D on an empty line is
    // the end of the input, after text it sends the text. What is typed
    // while the program is not reading waits for it.
    const encoder = new TextEncoder();
    const pending = []; // lines for the program; an empty one is the end of the input
    let line = '';
    let wake = null; // a read that waits for a line
    const deliver = (text) => {
        pending.push(encoder.encode(text));
        if (wake) {
            wake();
            wake = null;
        }
    };
    const key = (c) => {
        if (c === '\r' || c === '\n') {
            terminal.write('\r\n');
            deliver(line + '\n');
            line = '';
        } else if (c === '\x7f' || c === '\b') {
            if (line !== '') {
                line = [...line].slice(0, -1).join(''); // a whole character
                terminal.write('\b \b');
            }
        } else if (c === '\x15') { // Ctrl-U
            terminal.write('\b \b'.repeat([...line].length));
            line = '';
        } else if (c === '\x04') { // Ctrl-D
            deliver(line);
            line = '';
        } else if (c >= ' ' || c === '\t') {
            line += c;
            terminal.write(c);
        }
    };
    terminal.onData((data) => {
        for (const c of data)
            key(c);
    });
    const lineTyped = () => new Promise((resolve) => {
        wake = resolve;
    });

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

    const decode = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const programs = {
        jspi: decode(personalDetailsWasm.plain),
        asyncify: decode(personalDetailsWasm.asyncified),
    };

    class Exit {
        constructor(code) {
            this.code = code;
        }
    }

    // One run of the program: its WASI calls, over the memory of `instance`.
    async function run(mechanism) {
        let memory = null;
        const output = [new TextDecoder(), new TextDecoder()];
        const views = () => [new DataView(memory.buffer), new Uint8Array(memory.buffer)];

        // Hands the next line, or what of it fits, to the program's buffers.
        const take = (iovs, count, read) => {
            const [data, bytes] = views();
            const next = pending[0];
            let given = 0;
            for (let i = 0; i < count && given < next.length; ++i) {
                const at = data.getUint32(iovs + 8 * i, true);
                const length = Math.min(data.getUint32(iovs + 8 * i + 4, true), next.length - given);
                bytes.set(next.subarray(given, given + length), at);
                given += length;
            }
            if (given === next.length)
                pending.shift(); // the whole line, or the end of the input, which reads as 0
            else
                pending[0] = next.subarray(given);
            data.setUint32(read, given, true);
            return ESUCCESS;
        };
        const write = (fd, iovs, count, written) => {
            if (fd !== 1 && fd !== 2)
                return EBADF;
            const [data, bytes] = views();
            let total = 0;
            for (let i = 0; i < count; ++i) {
                const at = data.getUint32(iovs + 8 * i, true);
                const length = data.getUint32(iovs + 8 * i + 4, true);
                terminal.write(output[fd - 1].decode(bytes.subarray(at, at + length), { stream: true }));
                page.firstOutput ??= performance.now(); // for the benchmark: the first prompt's time
                total += length;
            }
            data.setUint32(written, total, true);
            return ESUCCESS;
        };
        // Only a read that says it would block is waited on with poll, and
        // none does here: every subscription is ready.
        const poll = (subscriptions, events, count, ready) => {
            const [data] = views();
            for (let i = 0; i < count; ++i) {
                const event = events + 32 * i;
                data.setBigUint64(event, data.getBigUint64(subscriptions + 48 * i, true), true);
                data.setUint16(event + 8, 0, true);
                data.setUint8(event + 10, data.getUint8(subscriptions + 48 * i + 8));
            }
            data.setUint32(ready, count, true);
            return ESUCCESS;
        };
        const wasi = {
            fd_write: write,
            poll_oneoff: poll,
            fd_close: () => ESUCCESS,
            fd_seek: () => ESPIPE,
            proc_exit: (code) => {
                throw new Exit(code);
            },
        };
        const readable = (fd) => fd === 0;

        let instance;
        let start;
        if (mechanism === 'jspi') {
            wasi.fd_read = new WebAssembly.Suspending(async (fd, iovs, count, read) => {
                if (!readable(fd))
                    return EBADF;
                while (pending.length === 0)
                    await lineTyped();
                return take(iovs, count, read);
            });
            instance = await WebAssembly.instantiate(programs.jspi, { wasi_snapshot_preview1: wasi });
            memory = instance.instance.exports.memory;
            start = WebAssembly.promising(instance.instance.exports._start);
        } else {
            // The unwound stack goes into a page of memory of its own, past
            // all that the program has.
            let asleep = null;
            let exports = null;
            let stack = 0;
            wasi.fd_read = (fd, iovs, count, read) => {
                if (exports.asyncify_get_state() === 2) { // winding up again, the line in
                    exports.asyncify_stop_rewind();
                    return take(iovs, count, read);
                }
                if (!readable(fd))
                    return EBADF;
                if (pending.length > 0)
                    return take(iovs, count, read);
                const [data] = views();
                data.setUint32(stack, stack + 8, true);
                data.setUint32(stack + 4, stack + 65536, true);
                exports.asyncify_start_unwind(stack);
                asleep = lineTyped();
                return ESUCCESS;
            };
            instance = await WebAssembly.instantiate(programs.asyncify, { wasi_snapshot_preview1: wasi });
            exports = instance.instance.exports;
            memory = exports.memory;
            stack = memory.grow(1) * 65536;
            start = async () => {
                for (;;) {
                    exports._start();
                    if (!asleep)
                        return;
                    exports.asyncify_stop_unwind();
                    await asleep; // until a line is typed
                    asleep = null;
                    exports.asyncify_start_rewind(stack);
                }
            };
        }
        try {
            await start();
            return 0;
        } catch (error) {
            if (error instanceof Exit)
                return error.code;
            throw error;
        }
    }

    async function runOnce() {
        const chosen = new URLSearchParams(location.search).get('mechanism');
        const mechanism = chosen || (typeof WebAssembly.Suspending === 'function' ? 'jspi' : 'asyncify');
        page.mechanism = mechanism;
        page.ended = null;
        again.hidden = true;
        status.textContent = '';
        terminal.focus();
        const code = await run(mechanism);
        await new Promise((resolve) => terminal.write('', resolve)); // the report on the screen first
        page.ended = code;
        status.textContent = `The program ended with exit status ${code}.`;
        again.hidden = false;
    }

    again.addEventListener('click', () => {
        terminal.reset();
        pending.length = 0;
        line = '';
        runOnce().catch(fail);
    });

    function fail(error) {
        status.textContent = `The program could not run in this browser: ${error.message || error}.`;
        page.ended = 'failed';
    }

    runOnce().catch(fail);
})();
