// The time from the start of the page's load to its first prompt, in
// headless Chromium: the median of seven loads, in milliseconds.
//   node bench/first_prompt.mjs PAGE
import puppeteer from 'puppeteer-core';
import { chromium } from '../web/browsers.mjs';

const browser = await puppeteer.launch(chromium.options);
try {
    const page = await browser.newPage();
    const times = [];
    for (let load = 0; load < 7; ++load) {
        await page.goto(`file://${process.argv[2]}`);
        await page.waitForFunction(() => window.personalDetails?.firstOutput != null);
        times.push(await page.evaluate(() => window.personalDetails.firstOutput));
    }
    times.sort((a, b) => a - b);
    console.log(Math.round(times[3]));
} finally {
    await browser.close();
}
