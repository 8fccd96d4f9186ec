#!/usr/bin/env node
// Runs a WASI (preview1) program under Node 18 or later: the program sees
// standard input, output and error, its arguments and no environment, and
// no file or directory at all. Its exit status is Node's, and a write to a
// pipe whose reader has gone, or past the limit on a file's size, ends it by
// SIGPIPE or SIGXFSZ, as the system ends a native program. A program that
// can't be started is told in one line on standard error, with status 2.
//   src/wasi-run.mjs PROGRAM.wasm [ARGUMENT...]
// The npm package's command imports `runWasi` with its own .wasm.
import { readFile } from 'node:fs/promises';
import { realpathSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const oldest = 18;

// What the system said, as the C library says it.
const reasons = {
    ENOENT: 'No such file or directory',
    EISDIR: 'Is a directory',
    EACCES: 'Permission denied',
};

// The signals by which the system ends a native program for a write, by
// the errno that WASI gives for them instead, since Node ignores both.
const signalsForWrites = new Map([
    [64, 'SIGPIPE'], // __WASI_ERRNO_PIPE
    [22, 'SIGXFSZ'], // __WASI_ERRNO_FBIG
]);

function refuse(message) {
    process.stderr.write(`personal-details: ${message}\n`);
    process.exit(2);
}

export async function runWasi(program, args) {
    const major = Number(process.versions.node.split('.')[0]);
    if (major < oldest)
        refuse(`needs Node.js ${oldest} or later to run, not ${process.version}`);

    // Node warns on standard error, which is the program's, that its WASI
    // is experimental.
    process.removeAllListeners('warning');
    const { WASI } = await import('node:wasi');

    const path = program instanceof URL ? fileURLToPath(program) : program;
    let module;
    try {
        module = await WebAssembly.compile(await readFile(path));
    } catch (error) {
        if (error instanceof WebAssembly.CompileError)
            refuse(`${path} is not a WebAssembly program`);
        refuse(`${path}: ${reasons[error.code] ?? error.message}`);
    }
    const wasi = new WASI({
        version: 'preview1',
        args: [path, ...args],
        env: {},
        stdin: 0,
        stdout: 1,
        stderr: 2,
        returnOnExit: true,
    });
    // Node 18 has the imports as wasiImport only.
    const imports = typeof wasi.getImportObject === 'function'
        ? wasi.getImportObject() : { wasi_snapshot_preview1: wasi.wasiImport };
    const instance = await WebAssembly.instantiate(module, endedAsNative(imports));
    process.exitCode = wasi.start(instance);
}

// The imports with a write that ends the process by the signal by which the
// system would have ended a native program. Node ignores the signal; a
// listener added and removed again puts its default action back. Windows
// has neither signal, and there the program says why, as a native one does.
function endedAsNative(imports) {
    if (process.platform === 'win32')
        return imports;
    const preview1 = imports.wasi_snapshot_preview1;
    const fd_write = (...args) => {
        const error = preview1.fd_write(...args);
        const signal = signalsForWrites.get(error);
        if (signal !== undefined) {
            process.on(signal, () => { });
            process.removeAllListeners(signal);
            process.kill(process.pid, signal);
        }
        return error;
    };
    return { ...imports, wasi_snapshot_preview1: { ...preview1, fd_write } };
}

// Run as a command, not imported.
if (process.argv[1] && realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const [program, ...args] = process.argv.slice(2);
    if (program === undefined)
        refuse('usage: wasi-run.mjs PROGRAM.wasm [ARGUMENT...]');
    await runWasi(program, args);
}
