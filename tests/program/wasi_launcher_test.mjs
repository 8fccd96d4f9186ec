// The WASI launcher refuses what it can't run in one line, with status 2:
// no program, a file that is missing, a folder, a file that is not
// WebAssembly, and a Node too old for it: with the .wasm that TESTED_PROGRAM
// names, if it names one, and not at all if it names a command that the
// launcher does not run, such as the npm package's.
//   LAUNCHER=wasi-run.mjs WASM=personal-details.wasm node --test wasi_launcher_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const launcher = process.env.LAUNCHER;
const tested = process.env.TESTED_PROGRAM || undefined;
const wasm = tested ?? process.env.WASM;
const skip = !wasm.endsWith('.wasm') && `TESTED_PROGRAM is ${tested}, which the launcher does not run`;
const work = mkdtempSync(join(tmpdir(), 'wasi-launcher-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
const text = join(work, 'notes.wasm');
writeFileSync(text, 'not a program\n');
// Node as an older one says it is.
const older = join(work, 'older.cjs');
writeFileSync(older, `Object.defineProperty(process, 'versions', { value: { ...process.versions, node: '16.20.2' } });
Object.defineProperty(process, 'version', { value: 'v16.20.2' });\n`);

const refusals = [
    { label: 'no program', args: [], says: /^personal-details: usage: wasi-run\.mjs PROGRAM\.wasm/ },
    { label: 'a missing file', args: [join(work, 'missing.wasm')], says: /missing\.wasm: No such file or directory$/ },
    { label: 'a folder', args: [work], says: /: Is a directory$/ },
    { label: 'a file that is not WebAssembly', args: [text], says: /notes\.wasm is not a WebAssembly program$/ },
    { label: 'Node 16', node: ['-r', older], args: [wasm], says: /^personal-details: needs Node\.js 18 or later to run, not v16\.20\.2$/ },
];

for (const { label, node = [], args, says } of refusals) {
    test(`refuses ${label}`, { skip }, () => {
        const run = spawnSync(process.execPath, [...node, launcher, ...args], { input: '7 Ann 20 170 60', encoding: 'utf8' });
        assert.equal(run.status, 2);
        assert.equal(run.stdout, '');
        const lines = run.stderr.split('\n');
        assert.equal(lines.length, 2, `one line, not: ${run.stderr}`);
        assert.match(lines[0], says);
    });
}
