// Nothing lost at any zoom and text spacing, in each browser: at 100, 200
// and 400% (a window of 1280 CSS px at 1, 2 and 4 device pixels to one),
// with and without a person's style sheet that spaces text as WCAG's text
// spacing does, the page never scrolls sideways and every row of the
// report is drawn to its end; and the same after a zoom to 400% in the
// middle of an answer. Firefox takes the spacing as a person's own style
// sheet (userContent.css, in a profile of the test's own); Chromium has
// none, so there it is a style sheet put on the page once it has started,
// as a bookmarklet or an extension puts one.
//   [PAGE=personal-details.html] node --test web/browser_tests/zoom_test.mjs
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, it } from 'node:test';
import { answerFrom, atPrompt, browser, ended, inEachBrowser, pagePath, sleep, typeKeys, workedExample } from './page_session.mjs';

const spacing = '* { line-height: 1.5 !important; letter-spacing: 0.12em !important; word-spacing: 0.16em !important; }\n'
    + 'p { margin-bottom: 2em !important; }\n';
const zooms = [[1, 1280], [2, 640], [4, 320]];

// What is lost: the page's sideways scroll, and each row of the terminal
// whose text runs past the row or the screen that show it.
const lost = (page) => page.evaluate(() => {
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    const cut = [...document.querySelectorAll('.xterm-rows > div')].flatMap((row) => {
        const text = document.createRange();
        text.selectNodeContents(row);
        const { right } = text.getBoundingClientRect();
        const shown = Math.min(row.getBoundingClientRect().right, screen.right);
        return row.textContent.trim() !== '' && right > shown + 0.5 ? [`${row.textContent.trimEnd()} (${Math.round(right - shown)} px)`] : [];
    });
    const sideways = document.documentElement.scrollWidth - document.documentElement.clientWidth;
    const wide = [...document.body.querySelectorAll('*')].filter((element) => element.getBoundingClientRect().right
        > document.documentElement.clientWidth).map((element) => `${element.tagName}.${element.className}`);
    return sideways > 0 ? { sideways, cut, wide } : { sideways, cut };
});

// Firefox's own style sheet for a person, in a profile of the test's own.
const profiles = [];
after(() => profiles.forEach((profile) => rmSync(profile, { recursive: true, force: true })));
function spacedProfile(options) {
    if (options.browser !== 'firefox')
        return options;
    const profile = mkdtempSync(join(tmpdir(), 'personal-details-profile-'));
    profiles.push(profile);
    mkdirSync(join(profile, 'chrome'));
    writeFileSync(join(profile, 'chrome', 'userContent.css'), spacing);
    return { ...options, userDataDir: profile,
        extraPrefsFirefox: { 'toolkit.legacyUserProfileCustomizations.stylesheets': true } };
}

for (const spaced of [false, true]) {
    inEachBrowser(spaced ? ', text spaced by a person\'s style sheet' : '', () => {
        const opened = async (viewport) => {
            const page = await browser.newPage();
            await page.setViewport(viewport);
            if (spaced && browser.protocol === 'cdp') {
                await page.evaluateOnNewDocument((css) => document.addEventListener('DOMContentLoaded', () => {
                    const sheet = document.createElement('style');
                    sheet.textContent = css;
                    document.head.append(sheet);
                }), spacing);
            }
            await page.goto(`file://${pagePath}`);
            return page;
        };

        for (const [ratio, width] of zooms) {
            it(`at ${ratio * 100}%: no sideways scroll, every row of the report drawn to its end`, async () => {
                const page = await opened({ width, height: 800 / ratio, deviceScaleFactor: ratio });
                if (spaced) {
                    assert.equal(await page.$eval('#keys', (keys) => getComputedStyle(keys).letterSpacing),
                        `${0.12 * 16}px`, 'the spacing is on the page');
                }
                await answerFrom(page, workedExample, 0);
                assert.equal(await ended(page), 0);
                await sleep(300); // a refit's
                assert.deepEqual(await lost(page), { sideways: 0, cut: [] });
                await page.close();
            });
        }

        it('zoomed to 400% in the middle of an answer: no sideways scroll, the rest of the run drawn whole', async () => {
            const page = await opened({ width: 1280, height: 800, deviceScaleFactor: 1 });
            await answerFrom(page, workedExample.slice(0, 1), 0);
            await atPrompt(page, 'Input Your Name :');
            await page.keyboard.type('Annabelle');
            await page.setViewport({ width: 320, height: 200, deviceScaleFactor: 4 });
            await page.waitForFunction(() => window.personalDetails.terminal.cols < 48);
            await sleep(300);
            assert.deepEqual(await lost(page), { sideways: 0, cut: [] }, 'in the middle of the answer');
            await typeKeys(page, '\r');
            await answerFrom(page, workedExample, 2);
            assert.equal(await ended(page), 0);
            await sleep(300);
            assert.deepEqual(await lost(page), { sideways: 0, cut: [] });
            await page.close();
        });
    }, spaced ? spacedProfile : undefined);
}
