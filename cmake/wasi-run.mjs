#!/usr/bin/env node
// Runs a WASI (preview1) program under Node: the program sees standard
// input, output and error, its arguments and no environment, and no file or
// directory at all. Its exit status is Node's.
//   cmake/wasi-run.mjs PROGRAM.wasm [ARGUMENT...]
import { readFile } from 'node:fs/promises';

// Node warns on standard error, which is the program's, that its WASI is
// experimental.
process.removeAllListeners('warning');
const { WASI } = await import('node:wasi');

const [program, ...args] = process.argv.slice(2);
const wasi = new WASI({
    version: 'preview1',
    args: [program, ...args],
    env: {},
    stdin: 0,
    stdout: 1,
    stderr: 2,
    returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
