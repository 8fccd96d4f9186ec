// Makes the one self-contained page: the program (as it is, for JSPI, and
// transformed by asyncify), and the page's script, which esbuild bundles
// from web/page_main.js with the terminal, its fit addon and the character
// widths, inlined with the terminal's style under a Content-Security-Policy
// that lets nothing else in. Beside it, what makes it an app over
// http(s): its manifest, its icon and the service worker that keeps them
// and the page, as they are built, each by its digest: page_files.txt
// lists them.
//   node web/build_page.mjs PLAIN.wasm ASYNCIFIED.wasm PAGE.html
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { pageFiles } from './page_files.mjs';

const [plain, asyncified, page] = process.argv.slice(2);
const here = new URL('.', import.meta.url);
const read = (path) => readFileSync(new URL(path, here), 'utf8');
const packageFile = (path) => read(`../node_modules/${path}`);

// The program, as base64: the module `personal-details-wasm` of the page's
// script.
const programModule = {
    name: 'personal-details-wasm',
    setup(bundler) {
        bundler.onResolve({ filter: /^personal-details-wasm$/ }, ({ path }) => ({ path, namespace: 'program' }));
        bundler.onLoad({ filter: /.*/, namespace: 'program' }, () => ({
            contents: `export const plain = '${readFileSync(plain).toString('base64')}';\n`
                + `export const asyncified = '${readFileSync(asyncified).toString('base64')}';\n`,
            loader: 'js',
        }));
    },
};

// The browsers with WebAssembly's SIMD, which the program needs.
const browsers = ['chrome91', 'edge91', 'firefox89', 'safari16.4'];

const { outputFiles: [script] } = await build({
    entryPoints: [fileURLToPath(new URL('page_main.js', here))],
    bundle: true,
    format: 'iife',
    minify: true,
    target: browsers,
    legalComments: 'none', // the licences are in the page's comment, whole
    plugins: [programModule],
    write: false,
});

const fill = (text, values) => text.replace(/@([A-Z_]+)@/g, (all, name) => values[name] ?? all);
const hash = createHash('sha256').update(script.text).digest('base64');
const pageText = fill(read('page.html'), {
    XTERM_CSS: packageFile('@xterm/xterm/css/xterm.css'),
    XTERM_LICENSE: packageFile('@xterm/xterm/LICENSE'),
    WIDTHS_LICENSE: packageFile('get-east-asian-width/license'),
    SCRIPT: script.text,
    SCRIPT_HASH: `'sha256-${hash}'`,
});
writeFileSync(page, pageText);

// The service worker keeps only these bytes of every file but itself,
// this release's.
const serviceWorker = 'service-worker.js';
const appFiles = { [basename(page)]: Buffer.from(pageText) };
for (const { name } of pageFiles.slice(1).filter(({ name }) => name !== serviceWorker)) {
    appFiles[name] = readFileSync(new URL(name, here));
    writeFileSync(join(dirname(page), name), appFiles[name]);
}
const digests = Object.fromEntries(Object.entries(appFiles).map(([file, bytes]) =>
    [file, createHash('sha256').update(bytes).digest('hex')]));
await build({
    entryPoints: [fileURLToPath(new URL('service_worker.js', here))],
    minify: true,
    target: browsers,
    define: { APP_DIGESTS: JSON.stringify(digests) },
    outfile: join(dirname(page), serviceWorker),
});
