// The keys on a line of 5 MB still being typed, in the page's line
// discipline under Node: for a line of digits and one of words with wide
// characters, marks and tabs, the time each key takes and what it leaves
// on the heap, in milliseconds and megabytes; the first motion lays out
// what was pasted.
//   node --expose-gc bench/long_line.mjs
import * as LineDiscipline from '../web/line_discipline.js';

const length = 5 << 20;
const lines = { digits: '9'.repeat(length), words: 'Ann Bo \u65e5\u0301\t'.repeat(length / 10) };
const keys = ['Left', 'Left', 'x', 'Right', 'Backspace', 'Delete', 'End', 'x', 'Backspace', 'Home', 'End',
    'EraseWord', 'KillLine'];
for (const [kind, line] of Object.entries(lines)) {
    const discipline = LineDiscipline.create(80, 1024);
    discipline.output('Input Your Name :');
    const times = [];
    let start = performance.now();
    discipline.text(line);
    times.push(`paste ${Math.round(performance.now() - start)}`);
    for (const key of keys) {
        global.gc?.();
        const heap = process.memoryUsage().heapUsed;
        start = performance.now();
        if (key === 'x')
            discipline.text(key);
        else
            discipline.key(key);
        const time = performance.now() - start;
        const grown = Math.max(0, process.memoryUsage().heapUsed - heap) / (1 << 20);
        times.push(`${key} ${time.toFixed(1)} (${grown.toFixed(0)})`);
    }
    console.log(`${kind}: ${times.join(', ')}`);
}
