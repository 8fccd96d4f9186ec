// What many runs in one page leave on its heap, in headless Chromium and
// Firefox: the worked example typed a key at a time, Run again between
// runs, each page in a tab of its own, their runs taking turns; the heap
// after a collection (in Chromium the script's and the browser's own
// objects, in Firefox the page's zone) after ten runs and after RUNS, and
// the growth between them, a line for each page in each browser. The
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
// is on the screen and when the run has ended.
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
};
window.benchCollected = () => {
    const { gc } = performance.mozMemory;
    const collections = gc.majorGCCount;
    let garbage = [];
    while (performance.mozMemory.gc.majorGCCount < collections + 2) {
        garbage.push(new Array(1024).fill({}));
        if (garbage.length > 256)
            garbage = [];
    }
    garbage = null;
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

const callHelper = (name) => window[name]();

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
        await tab.evaluate(callHelper, 'benchSay');
        const ask = async (name) => {
            const awaited = name === 'benchPrompt' ? 'prompt' : 'ended';
            while (heard.length === 0)
                await new Promise((resolve) => { waiting = resolve; });
            const said = heard.shift();
            if (said !== awaited)
                throw new Error(`the page said ${said} where the benchmark waited for ${awaited}`);
        };
        return { ask, heap: () => tab.evaluate(callHelper, 'benchCollected') };
    },
};

async function run({ tab, ask }) {
    await tab.bringToFront();
    for (const answer of answers) {
        await ask('benchPrompt');
        await tab.keyboard.type(answer);
        await tab.keyboard.press('Enter');
    }
    await ask('benchEnded');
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
            pages.push({ tab, ...(await open(tab)) });
        }
        for (let i = 1; i <= runs; ++i) {
            for (const page of pages) {
                await run(page);
                if (i === from)
                    page.before = await page.heap();
            }
        }
        for (const page of pages)
            page.after = await page.heap();
        return pages.map(({ before, after }, i) => ({ name, page: basename(paths[i]), before, after,
            growth: (after / before - 1) * 100 }));
    } finally {
        await browser.close();
    }
}

let missed = false;
for (const browser of [inChromium, inFirefox]) {
    const measured = await measure(browser, process.argv.slice(2));
    for (const { name, page, before, after, growth } of measured) {
        console.log(`${name}, ${page}: ${Math.round(before / 1024)} kB after ${from} runs, ${Math.round(after / 1024)} kB after ${runs}: `
            + `${growth.toFixed(1)}%`);
    }
    const { name, growth } = measured[0];
    missed ||= growth > target;
    console.log(`${growth > target ? 'missed' : 'met'}: the heap's growth in ${name} from run ${from} to run ${runs}: `
        + `${growth.toFixed(1)}% (target: at most ${target}%)`);
}
process.exitCode = missed ? 1 : 0;
