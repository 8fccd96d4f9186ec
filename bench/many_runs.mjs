// What 600 runs in one page leave on its heap, in headless Chromium: the
// worked example typed a key at a time, Run again between runs; the heap
// (the script's and the browser's own objects, after a collection) after
// ten runs and after 600, in kB, and the growth between them, for each
// page, a line each.
//   node bench/many_runs.mjs PAGE...
import puppeteer from 'puppeteer-core';
import { chromium } from '../web/browsers.mjs';

const runs = Number(process.env.RUNS ?? 600);
const browser = await puppeteer.launch(chromium.options);

async function heap(tab, cdp) {
    await cdp.send('HeapProfiler.collectGarbage');
    const { usedSize, embedderHeapUsedSize = 0 } = await cdp.send('Runtime.getHeapUsage');
    return usedSize + embedderHeapUsedSize;
}

async function run(tab) {
    for (const answer of ['7', 'Ann', '20', '170', '60']) {
        await tab.waitForFunction(() => / :$/.test(window.personalDetails.screen().trimEnd()));
        await tab.keyboard.type(answer);
        await tab.keyboard.press('Enter');
    }
    await tab.waitForFunction(() => window.personalDetails.ended !== null);
    await tab.click('#again');
}

try {
    for (const page of process.argv.slice(2)) {
        const tab = await browser.newPage();
        const cdp = await tab.createCDPSession();
        await tab.goto(`file://${page}`);
        let afterTen = 0;
        for (let i = 1; i <= runs; ++i) {
            await run(tab);
            if (i === 10)
                afterTen = await heap(tab, cdp);
        }
        const afterAll = await heap(tab, cdp);
        console.log(`${Math.round(afterTen / 1024)} kB after 10 runs, ${Math.round(afterAll / 1024)} kB after ${runs}: `
            + `${((afterAll / afterTen - 1) * 100).toFixed(1)}%`);
        await tab.close();
    }
} finally {
    await browser.close();
}
