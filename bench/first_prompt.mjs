// The time from the start of a page's load to its first prompt, in
// headless Chromium, for each page: the median of nine loads as it comes,
// and of nine on a phone's screen (390 by 844, touch) with the processor
// slowed six times, in milliseconds, the two on a line for each page.
// With several pages, their loads take turns. The first page's prompt on
// the slow phone has a target, a line that says whether it met it; the
// script exits with status 1 if it missed.
//   node bench/first_prompt.mjs PAGE...
import puppeteer from 'puppeteer-core';
import { chromium } from '../web/browsers.mjs';

const loads = 9;
const slowdown = 6;
const target = 1000; // ms from the start of the navigation
const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };

async function firstPrompt(tab, path) {
    await tab.goto(`file://${path}`);
    await tab.waitForFunction(() => window.personalDetails?.firstOutput != null);
    return tab.evaluate(() => window.personalDetails.firstOutput);
}

async function openTab(browser, viewport, rate) {
    const tab = await browser.newPage();
    if (viewport)
        await tab.setViewport(viewport);
    const cdp = await tab.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    return tab;
}

const median = (times) => Math.round(times.sort((a, b) => a - b)[Math.floor(times.length / 2)]);

const pages = process.argv.slice(2);
const browser = await puppeteer.launch(chromium.options);
let missed = false;
try {
    const tabs = [await openTab(browser, null, 1), await openTab(browser, phone, slowdown)];
    const times = pages.map(() => tabs.map(() => []));
    for (let load = 0; load < loads; ++load) {
        for (const [t, tab] of tabs.entries()) {
            await tab.bringToFront();
            for (const [i, page] of pages.entries())
                times[i][t].push(await firstPrompt(tab, page));
        }
    }
    for (const each of times)
        console.log(each.map(median).join(' '));
    const slow = median(times[0][1]);
    missed = slow > target;
    console.log(`${missed ? 'missed' : 'met'}: the first prompt on a phone slowed ${slowdown}×: ${slow} ms `
        + `(target: at most ${target} ms)`);
} finally {
    await browser.close();
}
process.exitCode = missed ? 1 : 0;
