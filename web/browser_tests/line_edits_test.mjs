// The line being typed, edited as people edit a text field, in each
// browser: Undo and Redo, by the keys and by the field's own commands (the
// context menu's), which act on this line alone; and text dropped anywhere
// on the terminal, which goes in at the cursor as typed text does.
//   [PAGE=personal-details.html] node --test web/browser_tests/line_edits_test.mjs
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { chromium, firefox } from '../browsers.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const pagePath = process.env.PAGE ?? `${root}build/web/personal-details.html`;

const atPrompt = (page, prompt) => page.waitForFunction((text) =>
    window.personalDetails.screen().trimEnd().endsWith(text), {}, prompt);
const lastRow = (page) => page.evaluate(() => window.personalDetails.screen().split('\n').pop());

async function answered(page, answers) {
    for (const answer of answers) {
        await page.waitForFunction(() => / :$/.test(window.personalDetails.screen().trimEnd()));
        await page.keyboard.type(answer);
        await page.keyboard.press('Enter');
    }
}

async function opened(browser) {
    const page = await browser.newPage();
    await page.goto(`file://${pagePath}`);
    await atPrompt(page, 'Input No. :');
    return page;
}

async function chord(page, keys) {
    for (const key of keys)
        await page.keyboard.down(key);
    for (const key of [...keys].reverse())
        await page.keyboard.up(key);
}

// Undo and Redo, as each browser can be driven to give them.
const ways = [
    { label: 'Ctrl+Z, Ctrl+Shift+Z', undo: (page) => chord(page, ['Control', 'KeyZ']),
        redo: (page) => chord(page, ['Control', 'Shift', 'KeyZ']) },
    { label: 'Ctrl+Z, Ctrl+Y', undo: (page) => chord(page, ['Control', 'KeyZ']), redo: (page) => chord(page, ['Control', 'KeyY']) },
    { label: 'Cmd+Z, Cmd+Shift+Z, as on a Mac', undo: (page) => chord(page, ['Meta', 'KeyZ']),
        redo: (page) => chord(page, ['Meta', 'Shift', 'KeyZ']) },
    // the field's own commands, which its context menu gives (Chromium's
    // DevTools protocol runs them as the menu does, with their input events)
    { label: 'the field\'s undo and redo commands, as the context menu gives them', browser: 'cdp',
        ...Object.fromEntries(['undo', 'redo'].map((command) => [command, async (page) => {
            const cdp = await page.createCDPSession();
            await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'F24', commands: [command] });
            await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'F24' });
            await cdp.detach();
        }])) },
];

for (const { name, options } of [chromium, firefox]) {
    describe(name, () => {
        let browser;
        before(async () => {
            browser = await puppeteer.launch(options);
        });
        after(() => browser?.close());

        for (const way of ways) {
            it(`Undo and Redo by ${way.label}: this line alone, never an earlier answer`, async (t) => {
                if (way.browser && browser.protocol !== way.browser)
                    return t.skip(`${name}'s driver cannot run a field's commands as its menu does`);
                const page = await opened(browser);
                await answered(page, ['7', 'Ann']);
                await atPrompt(page, 'Input Your Age :');
                await page.keyboard.type('2');
                for (const step of ['undo', 'undo', 'redo', 'redo', 'undo', 'undo', 'undo', 'redo'])
                    await way[step](page);
                assert.equal(await lastRow(page), 'Input Your Age :2');
                await page.keyboard.type('0');
                await way.redo(page); // nothing left to redo after an edit
                await page.keyboard.press('Enter');
                await atPrompt(page, 'Input Your High :');
                // the second run, after Run again, reaches no further back
                await answered(page, ['170', '60']);
                await page.waitForFunction(() => window.personalDetails.ended !== null);
                assert.match(await page.evaluate(() => window.personalDetails.screen()), /\n:Your Age\. 20\n/);
                await page.click('#again');
                await atPrompt(page, 'Input No. :');
                await page.keyboard.type('8');
                for (const step of ['undo', 'undo', 'undo', 'redo', 'redo', 'redo'])
                    await way[step](page);
                assert.equal(await lastRow(page), 'Input No. :8');
                await page.close();
            });
        }
    });
}
