// What 600 runs in one page leave on its heap, in headless Chromium: the
// worked example typed a key at a time, Run again between runs, each page
// in a tab of its own, their runs taking turns; the heap (the script's and
// the browser's own objects, after a collection) after ten runs and after
// 600, and the growth between them, for each page, a line each.
//   [RUNS=600] node bench/many_runs.mjs PAGE...
import puppeteer from 'puppeteer-core';
import { chromium } from '../web/browsers.mjs';

const runs = Number(process.env.RUNS ?? 600);
const browser = await puppeteer.launch(chromium.options);

async function heap({ cdp }) {
    await cdp.send('HeapProfiler.collectGarbage');
    const { usedSize, embedderHeapUsedSize = 0 } = await cdp.send('Runtime.getHeapUsage');
    return usedSize + embedderHeapUsedSize;
}

async function run({ tab }) {
    await tab.bringToFront();
    for (const answer of ['7', 'Ann', '20', '170', '60']) {
        await tab.waitForFunction(() => / :$/.test(window.personalDetails.screen().trimEnd()));
        await tab.keyboard.type(answer);
        await tab.keyboard.press('Enter');
    }
    await tab.waitForFunction(() => window.personalDetails.ended !== null);
    await tab.click('#again');
}

try {
    const pages = [];
    for (const path of process.argv.slice(2)) {
        const tab = await browser.newPage();
        await tab.goto(`file://${path}`);
        pages.push({ tab, cdp: await tab.createCDPSession() });
    }
    for (let i = 1; i <= runs; ++i) {
        for (const page of pages) {
            await run(page);
            if (i === 10)
                page.afterTen = await heap(page);
        }
    }
    for (const page of pages) {
        const afterAll = await heap(page);
        console.log(`${Math.round(page.afterTen / 1024)} kB after 10 runs, ${Math.round(afterAll / 1024)} kB after ${runs}: `
            + `${((afterAll / page.afterTen - 1) * 100).toFixed(1)}%`);
    }
} finally {
    await browser.close();
}
