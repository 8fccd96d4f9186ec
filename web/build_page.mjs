// Makes the one self-contained page: the program (as it is, for JSPI, and
// transformed by asyncify), the terminal, its fit addon and its style, and
// the page's own units, inlined, under a Content-Security-Policy that lets
// nothing else in.
//   node web/build_page.mjs PLAIN.wasm ASYNCIFIED.wasm PAGE.html
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';

const [plain, asyncified, page] = process.argv.slice(2);
const here = new URL('.', import.meta.url);
const read = (path) => readFileSync(new URL(path, here), 'utf8');
const xterm = new URL('../node_modules/@xterm/xterm/', here);
const xtermJs = readFileSync(new URL('lib/xterm.js', xterm), 'utf8')
    .replace(/\n\/\/# sourceMappingURL=.*\s*$/, '\n'); // nothing to ask the network for
const fill = (text, values) => text.replace(/@([A-Z_]+)@/g, (all, name) => values[name] ?? all);

const script = (html) => html.match(/<script>([\s\S]*?)<\/script>/)[1];
let html = fill(read('page.html'), {
    XTERM_CSS: readFileSync(new URL('css/xterm.css', xterm), 'utf8'),
    XTERM_LICENSE: readFileSync(new URL('LICENSE', xterm), 'utf8'),
    XTERM_JS: xtermJs,
    PLAIN_WASM: readFileSync(plain).toString('base64'),
    ASYNCIFIED_WASM: readFileSync(asyncified).toString('base64'),
    FIT_JS: readFileSync(new URL('../node_modules/@xterm/addon-fit/lib/addon-fit.js', here), 'utf8')
        .replace(/\n\/\/# sourceMappingURL=.*\s*$/, '\n'),
    LINE_DISCIPLINE_JS: read('line_discipline.js'),
    PAGE_WASI_JS: read('page_wasi.js'),
    PAGE_CONTROLS_JS: read('page_controls.js'),
});
const hash = createHash('sha256').update(script(html)).digest('base64');
html = fill(html, { SCRIPT_HASH: `'sha256-${hash}'` });
writeFileSync(page, html);
