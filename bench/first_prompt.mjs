// The time from the start of a page's load to its first prompt, in
// headless Chromium: for each page, the median of seven loads, in
// milliseconds, a line each. With several pages, their loads take turns.
//   node bench/first_prompt.mjs PAGE...
import puppeteer from 'puppeteer-core';
import { chromium } from '../web/browsers.mjs';

const pages = process.argv.slice(2);
const browser = await puppeteer.launch(chromium.options);
try {
    const tab = await browser.newPage();
    const times = pages.map(() => []);
    for (let load = 0; load < 7; ++load) {
        for (const [i, page] of pages.entries()) {
            await tab.goto(`file://${page}`);
            await tab.waitForFunction(() => window.personalDetails?.firstOutput != null);
            times[i].push(await tab.evaluate(() => window.personalDetails.firstOutput));
        }
    }
    for (const each of times)
        console.log(Math.round(each.sort((a, b) => a - b)[3]));
} finally {
    await browser.close();
}
