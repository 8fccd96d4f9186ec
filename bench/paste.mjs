// A long paste as one answer, in headless Chromium and Firefox: the longest
// time without a frame from the paste to the next prompt, the time to that
// prompt, and how much of it the browser's own read of the clipboard took,
// for 5 and 50 MB with its line break, and for 5 MB without one, Enter
// pressed once it is on the screen; a line for each, in milliseconds.
// Its target is what a person is promised: no paste leaves the page a
// second without a frame; a line each, met or missed, and a missed one
// fails the run at its end. (On a machine that other work keeps busy the
// longest wait for a frame of 5 MB, then Enter, went from 150 to 320 ms:
// a bound any tighter would be the machine's, not the page's.)
//   node bench/paste.mjs PAGE
import puppeteer from 'puppeteer-core';
import { chromium, firefox } from '../web/browsers.mjs';

let missed = 0;

/** Prints the target that FIGURE is at most BOUND, in milliseconds. */
function atMost(what, figure, bound) {
    const verdict = figure <= bound ? 'met' : 'missed';
    if (verdict === 'missed')
        ++missed;
    console.log(`${verdict}: ${what}: ${figure} ms (target: at most ${bound} ms)`);
}

const targets = [];
for (const { name, options } of [chromium, firefox]) {
    const browser = await puppeteer.launch(options);
    try {
        for (const [megabytes, enter] of [[5, false], [50, false], [5, true]]) {
            const page = await browser.newPage();
            if (browser.protocol === 'cdp') {
                await page.browserContext().overridePermissions('file://',
                    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
            }
            await page.goto(`file://${process.argv[2]}?mechanism=jspi`);
            await page.waitForFunction(() => window.personalDetails.screen() === 'Input No. :');
            await page.evaluate((length, enter) => navigator.clipboard.writeText(`${'9'.repeat(length)}${enter ? '' : '\n'}`),
                megabytes << 20, enter);
            await page.evaluate(() => {
                const times = { gap: 0, read: 0, pasted: 0, prompt: 0 };
                window.pasteTimes = times;
                // The paste starts with its paste event; its text is read
                // by the page's getData, or comes with the field's
                // beforeinput as its data.
                addEventListener('paste', () => {
                    times.pasted ||= performance.now();
                }, true);
                addEventListener('beforeinput', (event) => {
                    if (event.inputType === 'insertFromPaste' && event.data !== null)
                        times.read ||= performance.now() - times.pasted;
                }, true);
                const getData = DataTransfer.prototype.getData;
                DataTransfer.prototype.getData = function timed(...format) {
                    times.pasted ||= performance.now();
                    const start = performance.now();
                    const data = getData.apply(this, format);
                    times.read ||= performance.now() - start;
                    return data;
                };
                let last = performance.now();
                const frame = (now) => {
                    if (times.pasted > 0)
                        times.gap = Math.max(times.gap, now - Math.max(last, times.pasted));
                    last = now;
                    if (times.prompt === 0)
                        requestAnimationFrame(frame);
                };
                requestAnimationFrame(frame);
                const prompted = () => {
                    if (window.personalDetails.screen().endsWith('Input Your Name :'))
                        times.prompt = performance.now() - times.pasted;
                    else
                        setTimeout(prompted, 5);
                };
                prompted();
            });
            await page.keyboard.down('Control');
            await page.keyboard.press('KeyV');
            await page.keyboard.up('Control');
            if (enter) {
                await page.waitForFunction(() => window.personalDetails.screen().endsWith('9'), { timeout: 120000 });
                await page.keyboard.press('Enter');
            }
            await page.waitForFunction(() => window.pasteTimes.prompt > 0, { timeout: 120000 });
            await new Promise((resolve) => setTimeout(resolve, 100)); // the frame after the prompt
            const { gap, read, prompt, pasted } = await page.evaluate(() => window.pasteTimes);
            if (pasted === 0)
                throw new Error(`${name}, ${megabytes} MB: the page was given no paste to time`);
            const how = enter ? ' without a line break, then Enter' : '';
            console.log(`${name}, ${megabytes} MB${how}: ${Math.round(gap)} ms at most without a frame, `
                + `the next prompt after ${Math.round(prompt)} ms, the clipboard's read ${Math.round(read)} ms`);
            targets.push([`${name}, ${megabytes} MB${how}, longest without a frame`, Math.round(gap), 1000]);
            await page.close();
        }
    } finally {
        await browser.close();
    }
}
for (const target of targets)
    atMost(...target);
if (missed > 0) {
    console.error(`bench: ${missed} target(s) missed`);
    process.exitCode = 1;
}
