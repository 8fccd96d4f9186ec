#!/usr/bin/env node
// personal-details as its npm package has it: the .wasm beside this file,
// under Node's WASI.
import { runWasi } from './wasi-run.mjs';

await runWasi(new URL('personal-details.wasm', import.meta.url), process.argv.slice(2));
