// Makes the one self-contained page: the program (as it is, for JSPI, and
// transformed by asyncify), the terminal, its fit addon and its style, the
// character widths, and the page's own units, inlined, under a Content-Security-Policy that lets
// nothing else in. Beside it, what makes it an app over http(s): its
// manifest, its icon and the service worker that keeps them and the page.
//   node web/build_page.mjs PLAIN.wasm ASYNCIFIED.wasm PAGE.html
import { createHash } from 'node:crypto';
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';

const [plain, asyncified, page] = process.argv.slice(2);
const here = new URL('.', import.meta.url);
const read = (path) => readFileSync(new URL(path, here), 'utf8');
const xterm = new URL('../node_modules/@xterm/xterm/', here);
const xtermJs = readFileSync(new URL('lib/xterm.js', xterm), 'utf8')
    .replace(/\n\/\/# sourceMappingURL=.*\s*$/, '\n'); // nothing to ask the network for
const fill = (text, values) => text.replace(/@([A-Z_]+)@/g, (all, name) => values[name] ?? all);

// get-east-asian-width, an ES module of a few files, as a script for the
// page: its files in the order they import each other, without their
// import and export words, in one scope that gives what the line
// discipline takes of it.
function eastAsianWidthJs() {
    const folder = new URL('../node_modules/get-east-asian-width/', here);
    const files = [];
    const add = (file) => {
        for (const [, imported] of readFileSync(new URL(file, folder), 'utf8').matchAll(/from '\.\/([\w-]+\.js)'/g))
            add(imported);
        if (!files.includes(file))
            files.push(file);
    };
    add('index.js');
    const code = files.map((file) => readFileSync(new URL(file, folder), 'utf8')
        .replace(/^import [^;]*;$/gm, '')
        .replace(/^export \{[^}]*\} from [^;]*;$/gm, '')
        .replace(/^export /gm, ''));
    return `/* The character widths are get-east-asian-width's:\n${readFileSync(new URL('license', folder), 'utf8')}*/\n`
        + `const EastAsianWidth = (() => {\n${code.join('\n')}\nreturn { eastAsianWidth };\n})();\n`;
}

const script = (html) => html.match(/<script>([\s\S]*?)<\/script>/)[1];
let html = fill(read('page.html'), {
    XTERM_CSS: readFileSync(new URL('css/xterm.css', xterm), 'utf8'),
    XTERM_LICENSE: readFileSync(new URL('LICENSE', xterm), 'utf8'),
    XTERM_JS: xtermJs,
    PLAIN_WASM: readFileSync(plain).toString('base64'),
    ASYNCIFIED_WASM: readFileSync(asyncified).toString('base64'),
    FIT_JS: readFileSync(new URL('../node_modules/@xterm/addon-fit/lib/addon-fit.js', here), 'utf8')
        .replace(/\n\/\/# sourceMappingURL=.*\s*$/, '\n'),
    LINE_DISCIPLINE_JS: eastAsianWidthJs() + read('line_discipline.js'),
    PAGE_WASI_JS: read('page_wasi.js'),
    PAGE_CONTROLS_JS: read('page_controls.js'),
});
const hash = createHash('sha256').update(script(html)).digest('base64');
html = fill(html, { SCRIPT_HASH: `'sha256-${hash}'` });
writeFileSync(page, html);

const appFiles = [basename(page), 'personal-details.webmanifest', 'personal-details.svg'];
for (const file of appFiles.slice(1))
    copyFileSync(new URL(file, here), join(dirname(page), file));
writeFileSync(join(dirname(page), 'service-worker.js'), fill(read('service_worker.js'), { FILES: JSON.stringify(appFiles) }));
