// The page's WASI: runs personal-details.wasm with its three streams and
// nothing else. Standard input is `io.input.pending`, lines of text that
// the page queues (an empty one is the end of the input), each encoded as
// UTF-8 as the program reads it, straight into its buffer; a read with none
// waits on `io.input.waitForLine()`, through JSPI where the browser has it,
// else in the program transformed by wasm-opt's asyncify, which can unwind
// its stack and wind it up again. What the program writes goes to
// `io.write(fd, bytes)`. `run` resolves to the exit status, or rejects
// with what `waitForLine` rejected with.
//
// The program is compiled once, and each run is an instance of it: a
// compile for each run would leave the engine's code for it behind.
const ESUCCESS = 0;
const EBADF = 8;
const ESPIPE = 70;

class Exit {
    constructor(code) {
        this.code = code;
    }
}

const encoder = new TextEncoder();

/**
 * @typedef {object} ProgramIo the page's side of the program's streams
 * @property {{ pending: string[], waitForLine: () => Promise<void> }} input
 * @property {(fd: number, bytes: Uint8Array) => void} write
 */

/**
 * @param {WebAssembly.Module} module the program, for `mechanism`
 * @param {'jspi' | 'asyncify'} mechanism
 * @param {ProgramIo} io
 * @returns {Promise<number>} the exit status
 */
export async function run(module, mechanism, io) {
    const program = { memory: null };
    const calls = systemCalls(program, io);
    const start = mechanism === 'jspi' ? await startSuspending(module, calls, program, io.input)
        : await startAsyncified(module, calls, program, io.input);
    try {
        await start();
        return 0;
    } catch (error) {
        if (error instanceof Exit)
            return error.code;
        throw error;
    }
}

const views = ({ memory }) => [new DataView(memory.buffer), new Uint8Array(memory.buffer)];

// The system calls but the read, which each mechanism waits in its own
// way, and the read's handing over of a line, `take`.
function systemCalls(program, { input, write }) {
    const { pending } = input;
    // Hands the next line, or what of it fits, to the program's buffers
    // (a character that does not fit whole waits for the next read).
    const take = (iovs, count, read) => {
        const [data, bytes] = views(program);
        let next = pending[0];
        let given = 0;
        for (let i = 0; i < count && next.length > 0; ++i) {
            const at = data.getUint32(iovs + 8 * i, true);
            const length = data.getUint32(iovs + 8 * i + 4, true);
            // No more of the line than could fit, for the browser copies
            // what it encodes; not half of a character.
            let end = Math.min(next.length, length);
            if (end < next.length && /[\ud800-\udbff]/.test(next[end - 1]))
                --end;
            const { read: taken, written } = encoder.encodeInto(next.slice(0, end), bytes.subarray(at, at + length));
            next = next.slice(taken);
            given += written;
        }
        if (next.length === 0)
            pending.shift(); // the whole line, or the end of the input, which reads as 0
        else
            pending[0] = next;
        data.setUint32(read, given, true);
        return ESUCCESS;
    };
    const fdWrite = (fd, iovs, count, written) => {
        if (fd !== 1 && fd !== 2)
            return EBADF;
        const [data, bytes] = views(program);
        let total = 0;
        for (let i = 0; i < count; ++i) {
            const at = data.getUint32(iovs + 8 * i, true);
            const length = data.getUint32(iovs + 8 * i + 4, true);
            write(fd, bytes.slice(at, at + length));
            total += length;
        }
        data.setUint32(written, total, true);
        return ESUCCESS;
    };
    // Only a read that says it would block is waited on with poll, and
    // none does here: every subscription is ready.
    const poll = (subscriptions, events, count, ready) => {
        const [data] = views(program);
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
        fd_write: fdWrite,
        poll_oneoff: poll,
        fd_close: () => ESUCCESS,
        fd_seek: () => ESPIPE,
        proc_exit: (code) => {
            throw new Exit(code);
        },
    };
    return { wasi, take };
}

// Through JSPI: the read suspends the program until a line is there.
async function startSuspending(module, { wasi, take }, program, input) {
    const { pending } = input;
    wasi.fd_read = new WebAssembly.Suspending(async (fd, iovs, count, read) => {
        if (fd !== 0)
            return EBADF;
        while (pending.length === 0)
            await input.waitForLine();
        return take(iovs, count, read);
    });
    const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi });
    program.memory = instance.exports.memory;
    return WebAssembly.promising(instance.exports._start);
}

// Through asyncify: the read with no line unwinds the program's stack into
// a page of memory of its own, past all that the program has, and the
// program is started again, to wind it up, once a line is there.
async function startAsyncified(module, { wasi, take }, program, input) {
    const { pending } = input;
    let asleep = null;
    let exports = null;
    let stack = 0;
    wasi.fd_read = (fd, iovs, count, read) => {
        if (exports.asyncify_get_state() === 2) { // winding up again, the line in
            exports.asyncify_stop_rewind();
            return take(iovs, count, read);
        }
        if (fd !== 0)
            return EBADF;
        if (pending.length > 0)
            return take(iovs, count, read);
        const [data] = views(program);
        data.setUint32(stack, stack + 8, true);
        data.setUint32(stack + 4, stack + 65536, true);
        exports.asyncify_start_unwind(stack);
        asleep = input.waitForLine();
        return ESUCCESS;
    };
    const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi });
    exports = instance.exports;
    program.memory = exports.memory;
    stack = program.memory.grow(1) * 65536;
    return async () => {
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
