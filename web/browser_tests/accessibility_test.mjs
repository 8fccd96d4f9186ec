// The page in each browser without a mouse and with a screen reader: Tab
// and Run again from the keyboard, forced colours and a dark scheme, what
// a screen reader is told, and what axe-core finds against WCAG 2.2's A
// and AA and its best practices.
// Its cases: Tab out of the terminal and Run again by Enter and Space, after
// which the last run's status and the button are gone (in Firefox, whose
// headless window never has the system's focus, the focus on Run again and
// the ended terminal's silence only); what a screen reader is told at each
// prompt and once the program has ended (in Chromium the accessible name as
// the browser computes it, and that the prompts and the report are in the
// accessibility tree only in the rows and the page's log); forced colours
// and a dark scheme; axe-core's findings at the first prompt, mid-answer
// and after the report.
//   [PAGE=/path/to/personal-details.html] node --test web/browser_tests/accessibility_test.mjs
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { it } from 'node:test';
import { answerFrom, atPrompt, browser, ended, focused, inEachBrowser, openPage, screenOf, sleep, typeKeys,
    waitForScreen, withKey, workedExample } from './page_session.mjs';

const axe = createRequire(import.meta.url)('axe-core');
const axeTags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa', 'best-practice'];

// What axe-core finds on the page as it is now: each rule broken, with
// the elements that break it.
async function axeViolations(page) {
    if (!await page.evaluate(() => typeof window.axe === 'object'))
        await page.evaluate(axe.source);
    const violations = await page.evaluate((values) =>
        window.axe.run(document, { runOnly: { type: 'tag', values } }).then((result) => result.violations), axeTags);
    return violations.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target.join(' ')).join(', ')}`);
}

// The contrast of two colours, rgb(...) as a browser computes them, by
// WCAG's formula: from 1 (none) to 21.
function contrast(one, other) {
    const luminance = (colour) => {
        const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((value) => {
            const channel = value / 255;
            return channel <= 0.03928 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
    return (light + 0.05) / (dark + 0.05);
}

inEachBrowser(', the keyboard alone and screen readers', (name) => {
    it('axe-core finds nothing at the first prompt, in the middle of an answer and after the report', async () => {
        const page = await openPage(browser, 'jspi');
        assert.deepEqual(await axeViolations(page), [], 'at the first prompt');
        await typeKeys(page, '7\r');
        await atPrompt(page, 'Input Your Name :');
        await typeKeys(page, 'An');
        assert.deepEqual(await axeViolations(page), [], 'in the middle of an answer');
        await typeKeys(page, 'n\r');
        await answerFrom(page, workedExample, 2);
        assert.equal(await ended(page), 0);
        assert.deepEqual(await axeViolations(page), [], 'after the report');
        await page.close();
    });

    it('the keyboard alone: Tab out of the terminal, Run again by Enter and Space', async () => {
        const page = await openPage(browser, 'jspi');
        assert.equal(await focused(page), 'terminal');
        await page.keyboard.press('Tab');
        assert.notEqual(await focused(page), 'terminal', 'Tab stayed in the terminal');
        if (browser.protocol === 'cdp') { // Firefox's headless window has no chrome to go round
            await withKey(page, 'Shift', 'Tab');
            assert.equal(await focused(page), 'terminal', 'Shift+Tab did not come back');
        } else {
            await page.focus('.xterm-helper-textarea');
        }
        await withKey(page, 'Shift', 'Tab');
        await page.focus('.xterm-helper-textarea');
        assert.equal(await screenOf(page), 'Input No. :', 'Tab or Shift+Tab typed something');
        // Firefox's headless window never has the system's focus, so
        // its keys move no focus and press no button: there the page's
        // own part (the focus on Run again, no echo) is what is tested.
        const keyboardAlone = browser.protocol === 'cdp';
        for (const activate of ['Enter', 'Space']) {
            await answerFrom(page, workedExample, 0);
            assert.equal(await ended(page), 0);
            assert.equal(await focused(page), 'again');
            const report = await screenOf(page);
            if (keyboardAlone)
                await withKey(page, 'Shift', 'Tab');
            else
                await page.focus('.xterm-helper-textarea');
            assert.equal(await focused(page), 'terminal');
            await page.keyboard.type('x\r');
            await sleep(100);
            assert.equal(await screenOf(page), report, 'the ended run echoed');
            if (keyboardAlone) {
                await page.keyboard.press('Tab');
                assert.equal(await focused(page), 'again');
                await page.keyboard.press(activate);
            } else {
                await page.click('#again');
            }
            await waitForScreen(page, (text) => text === 'Input No. :', `a cleared terminal after ${activate}`);
            assert.equal(await focused(page), 'terminal');
            assert.equal(await page.$eval('#status', (status) => status.textContent), '', 'the last run\'s status stayed');
            assert.equal(await page.$eval('#again', (again) => again.hidden), true, 'Run again stayed');
        }
        await page.close();
    });

    // Chromium alone can be told to use its forced colours, as in a
    // contrast theme: there the terminal needs an edge against the page
    // (its border, or its own background), and its text a contrast
    // against what is behind it; a dark scheme, as today, needs the same.
    it('forced colours and a dark scheme: the terminal has an edge, its text can be read', async (t) => {
        if (browser.protocol !== 'cdp')
            return t.skip(`${name} cannot be told to force its colours`);
        const page = await openPage(browser, 'jspi');
        await typeKeys(page, '7\r');
        await atPrompt(page, 'Input Your Name :');
        const cdp = await page.createCDPSession();
        for (const features of [[{ name: 'forced-colors', value: 'active' }], [{ name: 'prefers-color-scheme', value: 'dark' }]]) {
            await cdp.send('Emulation.setEmulatedMedia', { features });
            const colours = await page.evaluate(() => {
                const style = (selector) => getComputedStyle(document.querySelector(selector));
                const opaque = (...colours) => colours.find((colour) => !/^rgba\(.*, 0\)$|^transparent$/.test(colour));
                return {
                    page: style('body').backgroundColor,
                    edge: parseFloat(style('#terminal').borderTopWidth) > 0 ? style('#terminal').borderTopColor : null,
                    box: opaque(style('#terminal').backgroundColor, style('body').backgroundColor),
                    text: style('.xterm-rows').color,
                    behind: opaque(style('.xterm-screen').backgroundColor, style('.xterm-viewport').backgroundColor,
                        style('#terminal').backgroundColor, style('body').backgroundColor),
                };
            });
            const what = `${features[0].name}: ${JSON.stringify(colours)}`;
            assert.ok(Math.max(contrast(colours.edge ?? colours.page, colours.page), contrast(colours.box, colours.page)) >= 3,
                `no edge to the terminal with ${what}`);
            assert.ok(contrast(colours.text, colours.behind) >= 4.5, `text that can't be read with ${what}`);
        }
        await cdp.detach();
        await page.close();
    });

    // Where Chromium's accessibility tree holds a text, which it
    // should in the terminal's rows and the page's log alone, once the
    // terminal has drawn its rows for it.
    async function textsWith(page, text) {
        let found = [];
        for (const deadline = Date.now() + 5000; !found.includes('row') && Date.now() < deadline; await sleep(50))
            found = await treeTextsWith(page, text);
        return found;
    }
    async function treeTextsWith(page, text) {
        const cdp = await page.createCDPSession();
        const { nodes } = await cdp.send('Accessibility.getFullAXTree');
        await cdp.detach();
        const byId = new Map(nodes.map((node) => [node.nodeId, node]));
        const within = (node) => {
            for (let up = byId.get(node.parentId); up; up = byId.get(up.parentId)) {
                if (up.role?.value === 'listitem')
                    return 'row';
                if (up.role?.value === 'log')
                    return 'log';
            }
            return node.name.value;
        };
        return nodes.filter((node) => !node.ignored && node.role?.value === 'StaticText'
            && node.name?.value.replace(/\s+/g, ' ').includes(text)).map(within).sort();
    }

    it('a screen reader: each prompt said once as it shows, the input named by it, the report and the status', async () => {
        const page = await openPage(browser, 'jspi');
        const told = () => page.evaluate(() => ({
            spoken: document.getElementById('spoken').textContent,
            name: window.personalDetails.terminal.textarea.getAttribute('aria-label'),
        }));
        // The first prompt is said by the focus that moves to the field,
        // named by it; the others by the log.
        for (const [i, [prompt, keys]] of workedExample.entries()) {
            const inLog = i > 0;
            await atPrompt(page, prompt);
            await page.waitForFunction((expected, logged) => (logged
                ? document.getElementById('spoken').textContent === expected
                : document.activeElement === window.personalDetails.terminal.textarea
                    && document.activeElement.getAttribute('aria-label') === expected), {}, prompt.trimEnd(), inLog);
            assert.deepEqual(await told(), { spoken: inLog ? prompt : '', name: prompt });
            if (browser.protocol === 'cdp') {
                const node = await page.accessibility.snapshot({ root: await page.$('.xterm-helper-textarea') });
                assert.equal(node.name, prompt);
                assert.deepEqual(await textsWith(page, prompt.trimEnd()), inLog ? ['log', 'row'] : ['row'], prompt);
            }
            await typeKeys(page, keys);
        }
        assert.equal(await ended(page), 0);
        if (browser.protocol === 'cdp')
            assert.deepEqual(await textsWith(page, 'Program By . Ann: No: 7'), ['log', 'row'], 'the report');
        assert.equal(await page.$('.live-region'), null, 'the terminal\'s own live region is on the page'); // in Firefox, where no tree is to be had
        const { spoken, name } = await told();
        assert.ok(spoken.startsWith('----------Program By . Ann:') && spoken.endsWith(':--------------------'), spoken);
        assert.equal(name, 'Terminal, the program has ended', 'the input is still named by the last prompt');
        assert.equal(await page.$eval('#status', (status) => status.getAttribute('role')), 'status');
        await page.close();
    });
});
