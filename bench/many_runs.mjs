// What many runs in one page leave on its heap, in headless Chromium and
// Firefox: the worked example typed a key at a time, Run again between
// runs, each page in a tab of its own, their runs taking turns; the heap
// after a collection (in Chromium the script's and the browser's own
// objects, with V8's compilers off (below), in Firefox the page's zone)
// after ten runs and after RUNS, and the growth between them, a line for
// each page in each browser. The heap is read every ten runs, and the
// growth is that of the straight line through the readings that one far off
// cannot tilt: in Firefox, where a collection can only be brought on, a
// reading moves by some 5% from one to the next, and the line holds where
// two readings would not. The first page's growth has a target, a line
// that says whether it met it: in Firefox at most 2%; in Chromium at most
// the earlier page's and 6 points, where 2% is only an aim for now. The
// script exits with status 1 if one missed.
//   [RUNS=300] node bench/many_runs.mjs PAGE...
import { basename } from 'node:path';
import puppeteer from 'puppeteer-core';
import { chromium, firefox } from '../web/browsers.mjs';

const runs = Number(process.env.RUNS ?? 300);
const from = 10;
const every = 10;
const target = 2; // % of growth, at most
const peerMargin = 6; // points of growth over the earlier page's, in Chromium: a coarse guard
const answers = ['7', 'Ann', '20', '170', '60'];

// Defined in the page once, and started by the one evaluation the
// benchmark makes in it: the page says when a new prompt is on the screen,
// when the run has ended and, in Firefox, at F9, its heap. An evaluation
// for each wait would grow the heap it measures: each compiles a script,
// and Chromium's cache of them is emptied at each collection. In Chromium
// the page says so through a binding of the DevTools protocol, in Firefox
// on its console. Firefox has no call to collect: garbage brings on two
// major collections, and the page's zone is read after them, the least of
// three, for what garbage is left only adds.
const helpers = `
window.benchSay = (say) => {
    let said = '';
    const watch = () => {
        const screen = personalDetails.screen();
        const now = personalDetails.ended !== null ? 'ended' : / :$/.test(screen.trimEnd()) ? screen : said;
        if (now !== said)
            say(now === 'ended' ? 'ended' : 'prompt');
        said = now;
        requestAnimationFrame(watch);
    };
    watch();
    addEventListener('keydown', (event) => {
        if (event.key !== 'F9')
            return;
        event.preventDefault();
        event.stopImmediatePropagation();
        say('heap ' + Math.min(...[0, 1, 2].map(benchCollected)));
    }, true);
};
// The garbage lives long enough to leave the nursery, whose collections
// are minor, and fills the rest of the heap up to its next major one; a
// few large arrays, so that what of it is alive at the collection is
// little.
window.benchCollected = () => {
    const collections = performance.mozMemory.gc.majorGCCount;
    const garbage = new Array(64);
    for (let i = 0; performance.mozMemory.gc.majorGCCount < collections + 2; ++i) {
        if (i > 1e5)
            throw new Error('no major collection came of garbage');
        garbage[i % garbage.length] = new Array(65536).fill(i);
    }
    return performance.mozMemory.gc.zone.gcBytes;
};
`;

// What the page says, in order, and the wait for the next.
function hearing() {
    const heard = [];
    let waiting = null;
    return {
        said(text) {
            heard.push(text);
            waiting?.();
        },
        async next(awaited) {
            while (heard.length === 0)
                await new Promise((resolve) => { waiting = resolve; });
            const said = heard.shift();
            if (!said.startsWith(awaited))
                throw new Error(`the page said ${said} where the benchmark waited for ${awaited}`);
            return said;
        },
    };
}

// Chromium runs the page in V8's interpreter alone: with its compilers
// on, the heap grows for some hundreds of runs by the code they make of
// the page's hot functions, 9% from run 20 to run 300 for d8a3120's page
// as for this one, and less with each run, which is the compilers' and
// hides what a run leaves.
const interpreterOnly = '--js-flags=--no-opt --no-maglev --no-sparkplug';
const inChromium = {
    browser: { ...chromium, options: { ...chromium.options, args: [...chromium.options.args, interpreterOnly] } },
    async open(tab) {
        const cdp = await tab.createCDPSession();
        const page = hearing();
        cdp.on('Runtime.bindingCalled', ({ name, payload }) => name === 'benchSaid' && page.said(payload));
        await cdp.send('Runtime.addBinding', { name: 'benchSaid' });
        await tab.evaluate(() => window.benchSay(window.benchSaid));
        const heap = async () => {
            await cdp.send('HeapProfiler.collectGarbage');
            const { usedSize, embedderHeapUsedSize = 0 } = await cdp.send('Runtime.getHeapUsage');
            return usedSize + embedderHeapUsedSize;
        };
        return { next: page.next, heap };
    },
};

const inFirefox = {
    browser: { ...firefox, options: { ...firefox.options, extraPrefsFirefox: { 'dom.enable_memory_stats': true } } },
    async open(tab) {
        const page = hearing();
        tab.on('console', (message) => message.text().startsWith('bench: ') && page.said(message.text().slice(7)));
        await tab.evaluate(() => window.benchSay((text) => console.debug(`bench: ${text}`)));
        const heap = async () => {
            await tab.keyboard.press('F9');
            return Number((await page.next('heap ')).slice(5));
        };
        return { next: page.next, heap };
    },
};

// The line through [run, heap] readings that a reading far off, such as
// one taken as the browser's code cache or its tiers changed, cannot tilt:
// its slope the median of the slopes between every two readings, its
// height the median of the readings' heights under that slope (Theil and
// Sen's), as a function of the run.
function fitted(readings) {
    const median = (values) => {
        const sorted = [...values].sort((a, b) => a - b);
        const middle = sorted.length >> 1;
        return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    };
    const slopes = [];
    for (const [i, [x1, y1]] of readings.entries()) {
        for (const [x2, y2] of readings.slice(i + 1)) {
            if (x2 !== x1)
                slopes.push((y2 - y1) / (x2 - x1));
        }
    }
    const slope = slopes.length === 0 ? 0 : median(slopes);
    const height = median(readings.map(([x, y]) => y - slope * x));
    return (x) => height + slope * x;
}

// Run `i`, the heap read at its end where it is due, then Run again.
async function run(page, i) {
    const { tab, next } = page;
    await tab.bringToFront();
    for (const answer of answers) {
        await next('prompt');
        await tab.keyboard.type(answer);
        await tab.keyboard.press('Enter');
    }
    await next('ended');
    if (i >= from && (i - from) % every === 0)
        page.readings.push([i, await page.heap()]);
    await tab.keyboard.press('Enter'); // on Run again, which has the focus
}

async function measure({ browser: { name, options }, open }, paths) {
    const browser = await puppeteer.launch(options);
    try {
        const pages = [];
        for (const path of paths) {
            const tab = await browser.newPage();
            await tab.goto(`file://${path}`);
            await tab.evaluate(helpers);
            pages.push({ tab, readings: [], ...(await open(tab)) });
        }
        for (let i = 1; i <= runs; ++i) {
            for (const page of pages) {
                await run(page, i);
            }
        }
        return pages.map(({ readings }, i) => {
            const at = fitted(readings);
            return { name, page: basename(paths[i]), before: readings[0][1], after: readings.at(-1)[1],
                growth: (at(readings.at(-1)[0]) / at(from) - 1) * 100 };
        });
    } finally {
        await browser.close();
    }
}

let missed = false;
for (const browser of [inChromium, inFirefox]) {
    const measured = await measure(browser, process.argv.slice(2));
    for (const { name, page, before, after, growth } of measured) {
        console.log(`${name}, ${page}: ${Math.round(before / 1024)} kB after ${from} runs, ${Math.round(after / 1024)} kB after ${runs}, `
            + `a growth of ${growth.toFixed(1)}% by the line through every ${every}th`);
    }
    const [{ name, growth }, earlier] = measured;
    const what = `the heap's growth in ${name} from run ${from} to run ${runs}`;
    if (name === 'Chromium') {
        // Chromium's heap still rises 6 to 10% over these runs, the earlier
        // page's as much, by a line that moves by some 4 points from one
        // measure to the next: its target is a guard against a leak of
        // more than some 0.8 kB a run beside that page.
        if (earlier) {
            const bound = earlier.growth + peerMargin;
            missed ||= growth > bound;
            console.log(`${growth > bound ? 'missed' : 'met'}: ${what}: ${growth.toFixed(1)}% `
                + `(target: at most ${earlier.page}'s ${earlier.growth.toFixed(1)}% + ${peerMargin})`);
        }
        console.log(`not yet a target: ${what}: ${growth.toFixed(1)}% (aim: at most ${target}%)`);
        continue;
    }
    missed ||= growth > target;
    console.log(`${growth > target ? 'missed' : 'met'}: ${what}: ${growth.toFixed(1)}% (target: at most ${target}%)`);
}
process.exitCode = missed ? 1 : 0;
