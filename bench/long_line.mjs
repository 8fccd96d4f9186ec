// A line of 5 MB and of 50 MB still being typed, in the page's line
// discipline under Node, beside the line discipline of an earlier commit
// (LINE_BEFORE, by default d8a3120) in the same run, taking turns: for a
// line of digits and one of words with wide characters, marks and tabs,
// the paste and the first motion (which lays out what was pasted), the
// bytes the line holds a character, and each key's time and what it
// leaves on the heap. On 5 MB each figure is the median of three runs of
// each line discipline, in turns, so that one slow run on a loaded
// machine does not decide it; the 50 MB line is measured once, by the
// line discipline of now alone (three turns of both would take minutes),
// its figures only beside the aims below.
//
// The targets, which hold on a loaded machine too: on 5 MB, each key and
// the paste with the first motion within a frame (16 ms) or within 1.5
// times the earlier line discipline's time for it; the line held in no
// more bytes a character than the earlier one held it (but for the
// measure's own noise, a twentieth of a byte), and no key growing the
// heap by more than the earlier one's key did and a byte a character.
// Each is a met or missed line; the exit status is 1 if one is missed.
// In a tree without the earlier commit (a shallow clone, the source
// archive), the line discipline of now alone, held to what holds without
// a peer: its motions within a frame, the line in the bytes the earlier
// one took. Then, as plain lines, the line's own aims that are not yet
// met: every key within a frame on 5 MB and on 50 MB within twice its
// 5 MB time, the line in 3 bytes a character, no key growing the heap by
// more than 2, the paste and first motion of 5 MB within 250 ms.
//   node --expose-gc --max-old-space-size=8192 bench/long_line.mjs [MEGABYTES...]
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const top = join(dirname(fileURLToPath(import.meta.url)), '..');
const before = process.env.LINE_BEFORE ?? 'd8a3120';
const sizes = (process.argv.length > 2 ? process.argv.slice(2) : ['5', '50']).map(Number);
const frame = 16;
const peerRatio = 1.5;
const grownAllowance = 1; // bytes a character more than the earlier line discipline's key
const turns = 3;
const aims = { paste: 250, held: 3, grown: 2, bigRatio: 2 }; // the line's own aims, not yet all met
// Without a peer: the most bytes a character the earlier line discipline
// held each line of 5 MB in, and the keys within a frame on any machine.
const heldWithoutPeer = { digits: 9.1, words: 10.1 };
// What the heap's measure itself varies by, in bytes a character (of 5 MB,
// a quarter of a megabyte: the bench's own objects and the module's tables).
const heldNoise = 0.05;
const motions = ['Left', 'Right', 'Backspace', 'Delete', 'Home', 'End'];

// The keys, after the paste and a first Left: motions, typing near the end
// and in the middle, Backspace, Delete, Ctrl-W over the last word, Ctrl-U
// over the whole line, and Undo and Redo of that; each by what it does.
const keys = [['Left', 'Left'], ['Right', 'Right'], ['text', "'x' near the end"], ['Backspace', 'Backspace'],
    ['Delete', 'Delete'], ['Home', 'Home'], ['End', 'End'], ['EraseWord', 'Ctrl-W'], ['Undo', 'Undo of Ctrl-W'],
    ['Middle', 'a click in the middle'], ['text', "'x' in the middle"], ['End', 'End from the middle'],
    ['KillLine', 'Ctrl-U'], ['Undo', 'Undo of Ctrl-U'], ['Redo', 'Redo of Ctrl-U']];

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
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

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
    const grown = [];
    for (const [name] of keys) {
        const at = heap();
        start = performance.now();
        if (name === 'text')
            discipline.text('x');
        else if (name === 'Middle')
            discipline.replace(discipline.field(0).start - line.length / 2, discipline.field(0).start - line.length / 2, '');
        else
            discipline.key(name);
        times.push(performance.now() - start);
        grown.push(Math.max(0, heap() - at) / line.length);
    }
    return { paste, held, times, grown };
}

// The medians of runs' figures, figure by figure.
function medians(runs) {
    const each = (pick) => median(runs.map(pick));
    return { paste: each((run) => run.paste), held: each((run) => run.held),
        times: keys.map((_, i) => each((run) => run.times[i])), grown: keys.map((_, i) => each((run) => run.grown[i])) };
}

const lines = (megabytes) => ({ digits: '9'.repeat(megabytes << 20),
    words: 'Ann Bo \u65e5\u0301\t'.repeat((megabytes << 20) / 10) });

let missed = false;
function target(met, what, figure, bound) {
    missed ||= !met;
    console.log(`${met ? 'met' : 'missed'}: ${what}: ${figure} (target: ${bound})`);
}
const notYet = [];
function aim(met, what, figure, bound) {
    if (!met)
        notYet.push(`not yet a target: ${what}: ${figure} (target: ${bound})`);
}

function show(name, megabytes, kind, { paste, held, times, grown }) {
    console.log(`${name}, ${megabytes} MB of ${kind}: paste and first motion ${round(paste)} ms, `
        + `${held.toFixed(1)} bytes a character; ${keys.map(([, label], i) =>
            `${label} ${round(times[i])} ms (+${grown[i].toFixed(1)} B)`).join(', ')}`);
}

// A time within a frame, or within 1.5 times the earlier one's.
function timeTarget(what, time, earlier) {
    const bound = earlier === undefined ? `${frame} ms` : `${frame} ms, or ${peerRatio}x ${before}'s ${round(earlier)} ms`;
    target(time <= frame || (earlier !== undefined && time <= peerRatio * earlier), what, `${round(time)} ms`, bound);
}

const now = await import(pathToFileURL(join(top, 'web', 'line_discipline.js')));
const earlierPath = disciplineAt(before);
const earlier = earlierPath ? await import(pathToFileURL(earlierPath)) : null;
const figures = {};
for (const megabytes of sizes) {
    const once = megabytes > 5;
    for (const [kind, line] of Object.entries(lines(megabytes))) {
        const runs = { [before]: [], now: [] };
        for (let turn = 0; turn < (once ? 1 : turns); ++turn) {
            for (const [name, discipline] of [[before, once ? null : earlier], ['now', now]]) {
                if (discipline)
                    runs[name].push(measure(discipline, line));
            }
        }
        for (const [name, measured] of Object.entries(runs)) {
            if (measured.length === 0)
                continue;
            figures[`${name} ${megabytes} ${kind}`] = medians(measured);
            show(name, megabytes, kind, figures[`${name} ${megabytes} ${kind}`]);
        }
    }
}

for (const megabytes of sizes) {
    for (const kind of ['digits', 'words']) {
        const mine = figures[`now ${megabytes} ${kind}`];
        const theirs = figures[`${before} ${megabytes} ${kind}`];
        const on = `${megabytes} MB of ${kind}`;
        if (theirs) {
            timeTarget(`paste and first motion, ${on}`, mine.paste, theirs.paste);
            keys.forEach(([, label], i) => timeTarget(`${label}, ${on}`, mine.times[i], theirs.times[i]));
        } else if (megabytes <= 5) {
            keys.forEach(([name, label], i) => {
                if (motions.includes(name) && label === name)
                    timeTarget(`${label}, ${on}`, mine.times[i]);
            });
        }
        if (megabytes <= 5) {
            const heldBound = theirs ? theirs.held : heldWithoutPeer[kind];
            target(mine.held <= heldBound + heldNoise, `the line held, ${on}`, `${mine.held.toFixed(2)} bytes a character`,
                `${heldBound.toFixed(2)}, ${theirs ? `${before}'s` : 'what d8a3120 held'}, and ${heldNoise}`);
        }
        if (theirs) {
            keys.forEach(([, label], i) => target(mine.grown[i] <= theirs.grown[i] + grownAllowance,
                `the heap grown by ${label}, ${on}`, `${mine.grown[i].toFixed(1)} bytes a character`,
                `${(theirs.grown[i] + grownAllowance).toFixed(1)}, ${before}'s and ${grownAllowance}`));
        }

        if (megabytes === 5) {
            aim(mine.paste <= aims.paste, `paste and first motion, ${on}`, `${round(mine.paste)} ms`, `${aims.paste} ms`);
            keys.forEach(([, label], i) => aim(mine.times[i] <= frame, `${label}, ${on}`, `${round(mine.times[i])} ms`,
                `${frame} ms`));
        }
        aim(mine.held <= aims.held, `the line held, ${on}`, `${mine.held.toFixed(1)} bytes a character`, `${aims.held}`);
        const most = Math.max(...mine.grown);
        aim(most <= aims.grown, `the most a key grew the heap, ${on} (${keys[mine.grown.indexOf(most)][1]})`,
            `${most.toFixed(1)} bytes a character`, `${aims.grown}`);
        const small = figures[`now 5 ${kind}`];
        if (megabytes > 5 && small) {
            const ratio = Math.max(...mine.times.map((time, i) => time / Math.max(small.times[i], 1)));
            aim(ratio <= aims.bigRatio, `a key on ${on} beside 5 MB (the most, each at least 1 ms)`,
                `${ratio.toFixed(1)}x`, `${aims.bigRatio}x`);
        }
    }
}
for (const line of notYet)
    console.log(line);
process.exitCode = missed ? 1 : 0;
