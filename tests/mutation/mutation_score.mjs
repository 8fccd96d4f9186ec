// How many small faults in a unit of the page its tests catch: each fault
// of the usual kinds put into the unit alone (an integer one up and one
// down, a comparison's boundary moved, == and != swapped, && and ||
// swapped, + and - swapped, the condition of an if or a while negated, a
// statement that starts a line removed), and the unit's tests run against
// it in a copy of web/. A fault is caught when a test fails, or when they
// hang. Prints the score and the faults that went through. The tests are
// files, run one after another; --lines keeps the faults to those lines of
// the unit, --sample to that many of them, spread over it; with --page the
// tests are the page's in browsers, against the page made anew from the
// faulty unit (PAGE), the build's programs beside it.
//   node tests/mutation/mutation_score.mjs [--jobs N] [--list] [--page] [--sample N] [--lines FROM-TO] UNIT TESTS...
//   node tests/mutation/mutation_score.mjs web/line_discipline.js web/line_discipline_test.mjs
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';

const args = process.argv.slice(2);
let jobs = 4;
if (args[0] === '--jobs') {
    jobs = Number(args[1]);
    args.splice(0, 2);
}
let list = false;
if (args[0] === '--list') {
    list = true;
    args.shift();
}
let page = false; // the tests are the page's, in browsers: the page made anew with the fault
if (args[0] === '--page') {
    page = true;
    args.shift();
}
let sample = Infinity;
if (args[0] === '--sample') {
    sample = Number(args[1]);
    args.splice(0, 2);
}
let lines = [1, Infinity];
if (args[0] === '--lines') {
    lines = args[1].split('-').map(Number);
    args.splice(0, 2);
}
const [unit, ...testFiles] = args;
if (!unit || testFiles.length === 0) {
    console.error('usage: node tests/mutation/mutation_score.mjs [--jobs N] [--list] [--page] [--sample N] [--lines FROM-TO] '
        + 'UNIT TESTS...');
    process.exit(2);
}
const source = readFileSync(unit, 'utf8');

// The code's tokens, without comments, strings, regular expressions and
// the text of template literals (the code inside their ${} is kept).
function tokensOf(text) {
    const tokens = [];
    const braces = []; // for each open brace, whether it is a template's ${
    const punctuators = ['>>>=', '...', '===', '!==', '**=', '<<=', '>>=', '>>>', '&&=', '||=', '??=',
        '=>', '==', '!=', '<=', '>=', '&&', '||', '??', '?.', '++', '--', '+=', '-=', '*=', '/=', '%=', '&=',
        '|=', '^=', '<<', '>>', '**'];
    const regexAfter = new Set(['(', ',', '=', ':', '[', '!', '&', '|', '?', '{', '}', ';', '&&', '||', '??',
        '=>', 'return', 'typeof', '==', '===', '!=', '!==', '+', '-', '<', '>', '<=', '>=']);
    let i = 0;
    const line = (at) => text.slice(0, at).split('\n').length;
    // the text of a template literal from `i`, up to its end or its next
    // ${: which of them, as a token's end
    function template() {
        while (i < text.length && text[i] !== '`') {
            if (text[i] === '\\') {
                i += 2;
            } else if (text[i] === '$' && text[i + 1] === '{') {
                i += 2;
                braces.push(true);
                return '${';
            } else {
                ++i;
            }
        }
        ++i;
        return '`';
    }
    while (i < text.length) {
        const c = text[i];
        const last = tokens.at(-1);
        if (/\s/.test(c)) {
            ++i;
        } else if (text.startsWith('//', i)) {
            i = text.indexOf('\n', i);
            if (i < 0)
                i = text.length;
        } else if (text.startsWith('/*', i)) {
            i = text.indexOf('*/', i) + 2;
        } else if (c === '"' || c === "'") {
            const start = i++;
            while (text[i] !== c)
                i += text[i] === '\\' ? 2 : 1;
            ++i;
            tokens.push({ type: 'string', value: text.slice(start, i), start, end: i, line: line(start) });
        } else if (c === '`') {
            const start = i++;
            const value = `\`${template()}`;
            tokens.push({ type: 'string', value, start, end: i, line: line(start) });
        } else if (c === '/' && (!last || regexAfter.has(last.value))) {
            const start = i++;
            let inClass = false;
            while (text[i] !== '/' || inClass) {
                if (text[i] === '\\')
                    ++i;
                else if (text[i] === '[')
                    inClass = true;
                else if (text[i] === ']')
                    inClass = false;
                ++i;
            }
            ++i;
            while (/[a-z]/.test(text[i]))
                ++i;
            tokens.push({ type: 'regex', value: text.slice(start, i), start, end: i, line: line(start) });
        } else if (/[0-9]/.test(c)) {
            const start = i;
            while (/[0-9a-fA-Fx._n]/.test(text[i]))
                ++i;
            tokens.push({ type: 'number', value: text.slice(start, i), start, end: i, line: line(start) });
        } else if (/[\p{L}_$]/u.test(c)) {
            const start = i;
            while (/[\p{L}\p{N}_$]/u.test(text[i]))
                ++i;
            tokens.push({ type: 'name', value: text.slice(start, i), start, end: i, line: line(start) });
        } else if (c === '}' && braces.at(-1) === true) {
            braces.pop();
            const start = i++;
            const value = `}${template()}`;
            tokens.push({ type: 'string', value, start, end: i, line: line(start) });
        } else {
            const start = i;
            const value = punctuators.find((p) => text.startsWith(p, i)) ?? c;
            i += value.length;
            if (value === '{')
                braces.push(false);
            else if (value === '}')
                braces.pop();
            tokens.push({ type: 'punctuator', value, start, end: i, line: line(start) });
        }
    }
    return tokens;
}

const tokens = tokensOf(source);
// How a token changes the depth of brackets: a template's text counts as
// a bracket from its ${ to its }.
function depthChange({ value }) {
    if (['(', '[', '{', '`${'].includes(value))
        return 1;
    if ([')', ']', '}', '}`'].includes(value))
        return -1;
    return 0;
}
// The index of the token that closes the one at `k`.
function closing(k) {
    let depth = 0;
    for (let j = k; j < tokens.length; ++j) {
        depth += depthChange(tokens[j]);
        if (depth === 0)
            return j;
    }
    return -1;
}
// A value ends at the token before a binary + or -.
const endsValue = (token) => token && (['number', 'name', 'string', 'regex'].includes(token.type)
    || [')', ']'].includes(token.value)) && !['return', 'typeof'].includes(token.value);

// Each fault: the text from `start` to `end` replaced by `text`.
const mutants = [];
function add(start, end, text, kind) {
    const line = source.slice(0, start).split('\n').length;
    if (line >= lines[0] && line <= lines[1])
        mutants.push({ start, end, text, kind, line });
}
const swaps = { '<': '<=', '<=': '<', '>': '>=', '>=': '>', '===': '!==', '!==': '===', '==': '!=', '!=': '==',
    '&&': '||', '||': '&&', '+=': '-=', '-=': '+=', '++': '--', '--': '++' };
const statementStarts = new Set(['if', 'for', 'while', 'function', 'else', 'do', 'switch', 'try', 'case', 'default',
    'export']);
tokens.forEach((token, k) => {
    const { value, start, end } = token;
    if (token.type === 'number' && /^(0x[0-9a-f]+|[0-9]+)$/i.test(value)) {
        const n = Number(value);
        add(start, end, String(n + 1), 'integer up');
        add(start, end, n === 0 ? '(-1)' : String(n - 1), 'integer down');
    } else if (token.type === 'punctuator' && swaps[value]) {
        add(start, end, swaps[value], 'operator');
    } else if (token.type === 'punctuator' && (value === '+' || value === '-') && endsValue(tokens[k - 1])) {
        add(start, end, value === '+' ? '-' : '+', 'operator');
    } else if (token.type === 'name' && (value === 'if' || value === 'while') && tokens[k + 1]?.value === '(') {
        const close = closing(k + 1);
        const inside = source.slice(tokens[k + 1].end, tokens[close].start);
        add(tokens[k + 1].start, tokens[close].end, `(!(${inside}))`, 'condition negated');
    }
    // a statement that starts a line, up to its ; (not a block's)
    const previous = tokens[k - 1];
    const startsLine = !previous || previous.line < token.line;
    const afterStatement = !previous || [';', '{', '}', ')'].includes(previous.value) || previous.value === 'else';
    if (!startsLine || !afterStatement || statementStarts.has(value) || token.type === 'string'
        || ['}', ')', ']', '.', '?.'].includes(value) || token.type === 'punctuator' && !['++', '--', '['].includes(value))
        return;
    let depth = 0;
    for (let j = k; j < tokens.length; ++j) {
        depth += depthChange(tokens[j]);
        if (depth < 0)
            return;
        if (depth === 0 && tokens[j].value === ';') {
            add(start, tokens[j].end, ';', 'statement removed');
            return;
        }
    }
});

// A fault as its line reads with it; a statement removed as it was.
function kind({ kind, start, end, text }) {
    if (kind === 'statement removed')
        return `${kind}: ${source.slice(start, end).split('\n')[0]}`;
    const lineStart = source.lastIndexOf('\n', start - 1) + 1;
    const lineEnd = source.indexOf('\n', end);
    return `${kind}: ${(source.slice(lineStart, start) + text + source.slice(end, lineEnd)).trim()}`;
}
if (sample < mutants.length) {
    const every = mutants.length / sample;
    const kept = Array.from({ length: sample }, (_, i) => mutants[Math.floor(i * every)]);
    mutants.splice(0, mutants.length, ...kept);
}
if (list) {
    for (const mutant of mutants)
        console.log(`${unit}:${mutant.line}: ${kind(mutant)}`);
    process.exit(0);
}

// Runs the tests against `text` as the unit in `folder`: 'caught' when a
// test fails or they outlast `timeout`, 'passed' when all pass.
const children = new Set();
// Runs one test file in `folder`, for at most `timeout` ms.
function runFile(folder, file, timeout) {
    return new Promise((done) => {
        const env = page ? { ...process.env, PAGE: join(folder, 'page.html') } : process.env;
        const child = spawn(process.execPath, ['--test-reporter', join(folder, 'bail.mjs'), join(folder, file)],
            { cwd: folder, stdio: 'ignore', detached: true, env });
        const timer = setTimeout(() => {
            process.kill(-child.pid, 'SIGKILL');
        }, timeout);
        children.add(child);
        child.on('exit', (code, signal) => {
            children.delete(child);
            clearTimeout(timer);
            done(signal ? 'hung' : code === 0 ? 'passed' : 'caught');
        });
    });
}
async function run(folder, text, timeout) {
    writeFileSync(join(folder, 'web', basename(unit)), text);
    if (page) {
        const wasm = join(root, 'build/release-wasi/personal-details.wasm');
        const asyncified = join(root, 'build/release-wasi/personal-details-asyncify.wasm');
        execFileSync(process.execPath, [join(folder, 'web/build_page.mjs'), wasm, asyncified, join(folder, 'page.html')],
            { cwd: folder, stdio: 'ignore' });
    }
    const deadline = Date.now() + timeout;
    for (const file of testFiles) {
        const result = await runFile(folder, file, Math.max(0, deadline - Date.now()));
        if (result !== 'passed')
            return result;
    }
    return 'passed';
}

// A copy of web/ for each job, with the project's node_modules beside it,
// and a reporter that ends the run at the first failure.
const root = resolve(dirname(unit), '..');
const folders = Array.from({ length: jobs }, () => {
    const folder = mkdtempSync(join(tmpdir(), 'mutants-'));
    cpSync(join(root, 'web'), join(folder, 'web'), { recursive: true });
    symlinkSync(join(root, 'node_modules'), join(folder, 'node_modules'));
    if (page)
        symlinkSync(join(root, 'build'), join(folder, 'build'));
    writeFileSync(join(folder, 'bail.mjs'), `export default async function* bail(events) {
    for await (const event of events) {
        if (event.type === 'test:fail')
            process.exit(1);
    }
}
`);
    return folder;
});
// Stopped, it stops the tests it runs and takes its copies away.
for (const signal of ['SIGINT', 'SIGTERM']) {
    process.on(signal, () => {
        for (const child of children)
            process.kill(-child.pid, 'SIGKILL');
        for (const folder of folders)
            rmSync(folder, { recursive: true, force: true });
        process.exit(1);
    });
}
try {
    const started = performance.now();
    if (await run(folders[0], source, 600_000) !== 'passed') {
        console.error(`${unit}: its tests fail without a fault`);
        process.exit(1);
    }
    const timeout = Math.max(3 * (performance.now() - started), 10_000);
    const results = new Array(mutants.length);
    let next = 0;
    await Promise.all(folders.map(async (folder) => {
        while (next < mutants.length) {
            const index = next++;
            const { start, end, text } = mutants[index];
            results[index] = await run(folder, source.slice(0, start) + text + source.slice(end), timeout);
            process.stderr.write(`\r${results.filter(Boolean).length} of ${mutants.length}`);
        }
    }));
    process.stderr.write('\n');
    const survivors = mutants.filter((_, index) => results[index] === 'passed');
    const hung = results.filter((result) => result === 'hung').length;
    for (const mutant of survivors)
        console.log(`${unit}:${mutant.line}: ${kind(mutant)}`);
    const caught = mutants.length - survivors.length;
    const score = (100 * caught / mutants.length).toFixed(1);
    console.log(`${unit}: ${caught} of ${mutants.length} faults caught (${hung} by a hang), ${score}%`);
} finally {
    for (const folder of folders)
        rmSync(folder, { recursive: true, force: true });
}
