// What many runs in one page leave on its heap, in headless Chromium and
// Firefox: the worked example typed a key at a time, Run again between
// runs, each page in a tab of its own, their runs taking turns; the heap
// after a collection (in Chromium the script's and the browser's own
// objects, in Firefox the page's zone) after ten runs and after RUNS, and
// the growth between them, a line for each page in each browser. The heap
// is read every ten runs, and the growth is that of the straight line
// that fits the readings best: in Firefox, where a collection can only be
// brought on, a reading moves by some 5% from one to the next, and the
// line holds where two readings would not. The
// first page's growth in each browser has a target, a line that says
// whether it met it; the script exits with status 1 if one missed.
//
// The benchmark's own waits would grow the heap they measure, if each
// compiled a script of its own: the page is asked only by the same few
// expressions, each compiled once.
//   [RUNS=300] node bench/many_runs.mjs PAGE...
import { basename } from 'node:path';
import puppeteer from 'puppeteer-core';
import { chromium, firefox } from '../web/browsers.mjs';

const runs = Number(process.env.RUNS ?? 300);
const from = 10;
const every = 10;
const target = 2; // % of growth, at most
const answers = ['7', 'Ann', '20', '170', '60'];

// Defined in the page once: waits, polled at each frame, for a prompt, for
// the end of the run; and, in Firefox, which has no call to collect, a
// collection brought on by garbage, and the zone's heap after it.
const helpers = `
window.benchUntil = (test) => new Promise((resolve) => {
    const check = () => (test() ? resolve() : requestAnimationFrame(check));
    check();
});
window.benchPrompt = () => benchUntil(() => / :$/.test(personalDetails.screen().trimEnd()));
window.benchEnded = () => benchUntil(() => personalDetails.ended !== null);
// Firefox's evaluations grow the page's heap too, each by some hundreds of
// bytes: there the page says instead, on its console, when a new prompt
// is on the screen, when the run has ended, and, at F9, its heap. Firefox
// has no call to collect: garbage brings on two major collections, and the
// page's zone is read after them, the least of three, for what garbage is
// left only adds.
window.benchSay = () => {
    let said = '';
    const watch = () => {
        const screen = personalDetails.screen();
        const now = personalDetails.ended !== null ? 'ended' : / :$/.test(screen.trimEnd()) ? screen : said;
        if (now !== said)
            console.debug(now === 'ended' ? 'bench: ended' : 'bench: prompt');
        said = now;
        requestAnimationFrame(watch);
    };
    watch();
    addEventListener('keydown', (event) => {
        if (event.key !== 'F9')
            return;
        event.preventDefault();
        event.stopImmediatePropagation();
        const readings = [0, 1, 2].map(benchCollected);
        console.debug('bench: heap ' + Math.min(...readings));
    }, true);
};
window.benchCollected = () => {
    const collections = performance.mozMemory.gc.majorGCCount;
    let garbage = [];
    while (performance.mozMemory.gc.majorGCCount < collections + 2) {
        garbage.push(new Array(1024).fill({}));
        if (garbage.length > 256)
            garbage = [];
    }
    return performance.mozMemory.gc.zone.gcBytes;
};
`;

const inChromium = {
    browser: chromium,
    async open(tab) {
        const cdp = await tab.createCDPSession();
        const ask = async (name) => {
            const { exceptionDetails } = await cdp.send('Runtime.evaluate', { expression: `${name}()`, awaitPromise: true });
            if (exceptionDetails)
                throw new Error(`the page could not answer ${name}: ${exceptionDetails.text}`);
        };
        const heap = async () => {
            await cdp.send('HeapProfiler.collectGarbage');
            const { usedSize, embedderHeapUsedSize = 0 } = await cdp.send('Runtime.getHeapUsage');
            return usedSize + embedderHeapUsedSize;
        };
        return { ask, heap };
    },
};

const inFirefox = {
    browser: { ...firefox, options: { ...firefox.options, extraPrefsFirefox: { 'dom.enable_memory_stats': true } } },
    async open(tab) {
        const heard = [];
        let waiting = null;
        tab.on('console', (message) => {
            if (!message.text().startsWith('bench: '))
                return;
            heard.push(message.text().slice(7));
            waiting?.();
        });
        await tab.evaluate(() => window.benchSay());
        const next = async (awaited) => {
            while (heard.length === 0)
                await new Promise((resolve) => { waiting = resolve; });
            const said = heard.shift();
            if (!said.startsWith(awaited))
                throw new Error(`the page said ${said} where the benchmark waited for ${awaited}`);
            return said;
        };
        const ask = (name) => next(name === 'benchPrompt' ? 'prompt' : 'ended');
        const heap = async () => {
            await tab.keyboard.press('F9');
            return Number((await next('heap ')).slice(5));
        };
        return { ask, heap };
    },
};

// The least-squares line through [run, heap] readings, as a function of the run.
function fitted(readings) {
    const n = readings.length;
    const meanX = readings.reduce((sum, [x]) => sum + x, 0) / n;
    const meanY = readings.reduce((sum, [, y]) => sum + y, 0) / n;
    const spread = readings.reduce((sum, [x]) => sum + (x - meanX) ** 2, 0);
    const slope = spread === 0 ? 0 : readings.reduce((sum, [x, y]) => sum + (x - meanX) * (y - meanY), 0) / spread;
    return (x) => meanY + slope * (x - meanX);
}

// Run `i`, the heap read at its end where it is due, then Run again.
async function run(page, i) {
    const { tab, ask } = page;
    await tab.bringToFront();
    for (const answer of answers) {
        await ask('benchPrompt');
        await tab.keyboard.type(answer);
        await tab.keyboard.press('Enter');
    }
    await ask('benchEnded');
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
    const { name, growth } = measured[0];
    missed ||= growth > target;
    console.log(`${growth > target ? 'missed' : 'met'}: the heap's growth in ${name} from run ${from} to run ${runs}: `
        + `${growth.toFixed(1)}% (target: at most ${target}%)`);
}
process.exitCode = missed ? 1 : 0;
