// Where the page's script starts: the program uses WebAssembly's SIMD,
// which every browser has had since 2021 (Safari since 16.4); a browser
// without it gets a message, and no terminal.
import { asyncified, plain } from 'personal-details-wasm';
import { becomeApp } from './page_app.js';
import { startPage } from './page_controls.js';

// A module of one SIMD instruction.
const simd = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
if (typeof WebAssembly !== 'object' || !WebAssembly.validate(simd)) {
    document.getElementById('terminal').remove();
    document.getElementById('keys').remove();
    document.getElementById('status').textContent = 'This browser cannot run WebAssembly with SIMD, which the program is: '
        + 'try a current Firefox, Chrome, Edge or Safari, or run the program itself, from its downloads at '
        + 'https://personal-details.invalid/download: for Linux or Windows, its Debian package, or its npm package for Node.';
} else {
    becomeApp();
    startPage({ plain, asyncified });
}
