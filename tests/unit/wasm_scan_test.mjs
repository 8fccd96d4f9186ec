// A .wasm after wasm-opt (AFTER) keeps each block scan a function of its
// own, as the module before it (BEFORE) has it: V8 optimises a function
// only between its calls, so a scan inlined into the one call that reads
// the dialogue would never leave its baseline compiler. Both modules with
// their functions' names.
//   BEFORE=a.wasm AFTER=b.names.wasm node --test wasm_scan_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

// The names of the module's functions, from its "name" section.
function functionNames(path) {
    const module = new WebAssembly.Module(readFileSync(path));
    const [section] = WebAssembly.Module.customSections(module, 'name');
    assert.ok(section, `${path} has no names`);
    const bytes = new Uint8Array(section);
    let at = 0;
    const number = () => {
        let value = 0;
        for (let shift = 0; ; shift += 7) {
            const byte = bytes[at++];
            value += (byte & 0x7f) * 2 ** shift;
            if (byte < 0x80)
                return value;
        }
    };
    const names = [];
    while (at < bytes.length) {
        const kind = bytes[at++];
        const end = number() + at;
        if (kind === 1) { // the functions'
            for (let count = number(); count > 0; count--) {
                number(); // its index
                const length = number();
                names.push(new TextDecoder().decode(bytes.subarray(at, at + length)));
                at += length;
            }
        }
        at = end;
    }
    return names;
}

const { BEFORE: before, AFTER: after } = process.env;
// The scans that the reading code calls; each variant's own is inlined into them.
const scans = (names) => names.filter((name) => /(^|\s)run_length</.test(name)).sort();

test('every block scan is a function of its own after wasm-opt', () => {
    const expected = scans(functionNames(before));
    assert.ok(expected.length >= 4, `the scans of white space, digits, zeros and words, not: ${expected}`);
    assert.deepEqual(scans(functionNames(after)), expected);
});
