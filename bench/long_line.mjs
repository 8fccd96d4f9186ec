// A line of 5 MB and of 50 MB still being typed, in the page's line
// discipline under Node, beside the line discipline of an earlier commit
// (LINE_BEFORE, by default d8a3120) in the same run, taking turns: for a
// line of digits and one of words with wide characters, marks and tabs,
// the paste and the first motion (which lays out what was pasted), the
// bytes the line holds a character, and each key's time and what it
// leaves on the heap. The targets: every key within a frame (16 ms) on
// 5 MB, and on 50 MB within twice its 5 MB time; the line in at most 3
// bytes a character, no key growing the heap by more than 2 bytes a
// character; the paste and first motion of 5 MB within 250 ms. Each is a
// met or missed line; the exit status is 1 if one is missed. In a tree
// without the earlier commit (a shallow clone, the source archive), the
// line discipline of now alone.
//   node --expose-gc --max-old-space-size=8192 bench/long_line.mjs [MEGABYTES...]
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const top = join(dirname(fileURLToPath(import.meta.url)), '..');
const before = process.env.LINE_BEFORE ?? 'd8a3120';
const sizes = (process.argv.length > 2 ? process.argv.slice(2) : ['5', '50']).map(Number);
const frame = 16;
const pasteTarget = 250;
const heldTarget = 3;
const grownTarget = 2;

// The keys, after the paste and a first Left: motions, typing near the end
// and in the middle, Backspace, Delete, Ctrl-W over the last word, Ctrl-U
// over the whole line, and Undo and Redo of that.
const keys = [['Left'], ['Right'], ['text', 'x'], ['Backspace'], ['Delete'], ['Home'], ['End'], ['EraseWord'],
    ['Undo'], ['Middle'], ['text', 'x'], ['End'], ['KillLine'], ['Undo'], ['Redo']];

// The line discipline as commit `commit` had it, in a folder of the
// build's that the bench removes; null where the tree lacks the commit.
function disciplineAt(commit) {
    try {
        execFileSync('git', ['-C', top, 'cat-file', '-e', `${commit}^{commit}`], { stdio: 'ignore' });
    } catch {
        console.log(`bench: no commit ${commit} in this tree's history: the line discipline of now alone`);
        return null;
    }
    mkdirSync(join(top, 'build'), { recursive: true });
    const folder = mkdtempSync(join(top, 'build', 'line-'));
    const files = execFileSync('git', ['-C', top, 'ls-tree', '--name-only', commit, 'web/'], { encoding: 'utf8' })
        .split('\n').filter((file) => file.endsWith('.js'));
    mkdirSync(join(folder, 'web'));
    for (const file of files)
        writeFileSync(join(folder, file), execFileSync('git', ['-C', top, 'show', `${commit}:${file}`]));
    process.on('exit', () => rmSync(folder, { recursive: true, force: true }));
    return join(folder, 'web', 'line_discipline.js');
}

const heap = () => {
    global.gc();
    return process.memoryUsage().heapUsed;
};
const round = (value) => (value < 10 ? value.toFixed(1) : value.toFixed(0));

// The figures of one line discipline on one line: the paste with the
// first motion, the bytes held a character, each key's time and growth.
function measure(LineDiscipline, line) {
    const discipline = LineDiscipline.create(80, 1024);
    discipline.output('Input Your Name :');
    const empty = heap();
    let start = performance.now();
    discipline.text(line);
    discipline.key('Left');
    const paste = performance.now() - start;
    const held = (heap() - empty) / line.length;
    const times = [];
    for (const [name, text] of keys) {
        const at = heap();
        start = performance.now();
        if (name === 'text')
            discipline.text(text);
        else if (name === 'Middle')
            discipline.replace(discipline.field(0).start - line.length / 2, discipline.field(0).start - line.length / 2, '');
        else
            discipline.key(name);
        const time = performance.now() - start;
        times.push({ key: name === 'text' ? `'${text}'` : name, time, grown: Math.max(0, heap() - at) / line.length });
    }
    return { paste, held, times };
}

const lines = (megabytes) => ({ digits: '9'.repeat(megabytes << 20),
    words: 'Ann Bo \u65e5\u0301\t'.repeat((megabytes << 20) / 10) });

let missed = false;
function target(met, what, figure, bound) {
    missed ||= !met;
    console.log(`${met ? 'met' : 'missed'}: ${what}: ${figure} (target: ${bound})`);
}

const now = await import(pathToFileURL(join(top, 'web', 'line_discipline.js')));
const earlierPath = disciplineAt(before);
const earlier = earlierPath ? await import(pathToFileURL(earlierPath)) : null;
const figures = {};
for (const megabytes of sizes) {
    for (const [kind, line] of Object.entries(lines(megabytes))) {
        for (const [name, discipline] of [[before, earlier], ['now', now]]) {
            if (!discipline)
                continue;
            const { paste, held, times } = measure(discipline, line);
            figures[`${name} ${megabytes} ${kind}`] = { paste, held, times };
            console.log(`${name}, ${megabytes} MB of ${kind}: paste and first motion ${round(paste)} ms, `
                + `${held.toFixed(1)} bytes a character; ${times.map(({ key, time, grown }) =>
                    `${key} ${round(time)} ms (+${grown.toFixed(1)} B)`).join(', ')}`);
        }
    }
}
for (const kind of ['digits', 'words']) {
    const small = figures[`now 5 ${kind}`];
    const big = figures[`now 50 ${kind}`];
    if (small) {
        target(small.paste <= pasteTarget, `paste and first motion, 5 MB of ${kind}`, `${round(small.paste)} ms`,
            `${pasteTarget} ms`);
        const slowest = small.times.reduce((a, b) => (b.time > a.time ? b : a));
        target(slowest.time <= frame, `slowest key on 5 MB of ${kind} (${slowest.key})`, `${round(slowest.time)} ms`,
            `${frame} ms`);
    }
    for (const [size, figure] of [[5, small], [50, big]]) {
        if (!figure)
            continue;
        target(figure.held <= heldTarget, `the line held, ${size} MB of ${kind}`, `${figure.held.toFixed(1)} bytes a character`,
            `${heldTarget}`);
        const grown = figure.times.reduce((a, b) => (b.grown > a.grown ? b : a));
        target(grown.grown <= grownTarget, `most a key grew the heap, ${size} MB of ${kind} (${grown.key})`,
            `${grown.grown.toFixed(1)} bytes a character`, `${grownTarget}`);
    }
    if (small && big) {
        const ratio = Math.max(...big.times.map((key, i) => key.time / Math.max(small.times[i].time, 1)));
        target(ratio <= 2, `a key on 50 MB of ${kind} beside 5 MB (the most, each at least 1 ms)`, `${ratio.toFixed(1)}x`,
            '2x');
    }
}
process.exitCode = missed ? 1 : 0;
