// The page in each browser on phones' screens, and in a window resized
// while a name is typed, against the native program's screen at the
// terminal's width.
// Its cases: phones' screens (390 and 360 px wide, touch) and 320 px (where
// the report wraps, at 11 px); a window resized while a name is typed (49 ↔
// 80 columns, names of 40 and 70 letters, the cursor at the end, inside or
// at a row's end, wide characters at the edge).
//   [PAGE=/path/to/personal-details.html] node --test web/browser_tests/layout_test.mjs
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { answerFrom, atPrompt, browser, composed, ended, focused, inEachBrowser, inserted, nativeScreen, openPage,
    press, screenOf, typeKeys, withName, workedExample } from './page_session.mjs';

// Resizes the page's window until the terminal takes `columns` columns,
// each time by the width of the columns it lacks or has too many.
async function resizeTo(page, columns) {
    const now = () => page.evaluate(() => window.personalDetails.terminal.cols);
    for (let tries = 0, before = await now(); before !== columns; ++tries) {
        if (tries === 8)
            assert.fail(`${before} columns, not ${columns}`);
        const { width, cell } = await page.evaluate(() => ({ width: window.innerWidth,
            cell: document.querySelector('.xterm-screen').getBoundingClientRect().width / window.personalDetails.terminal.cols }));
        await page.setViewport({ width: Math.round(width + (columns - before) * cell), height: 700 });
        await page.waitForFunction((old) => window.personalDetails.terminal.cols !== old, { timeout: 2000 }, before)
            .catch(() => {}); // a width too little changed to make a column
        before = await now();
    }
}

inEachBrowser(', layout and resize', (name) => {
    // 360 px is the width of most Android phones, 390 of most iPhones.
    for (const width of [390, 360]) it(`a phone of ${width} px: no sideways scroll, the report unwrapped, controls to touch`, async () => {
        const phone = { width, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
        const page = await openPage(browser, 'jspi', phone);
        // wider than the screen, the page would scroll sideways (a
        // phone's browser widens its viewport to the page instead)
        const layout = () => page.evaluate(() => ({
            width: document.documentElement.scrollWidth,
            columns: window.personalDetails.terminal.cols,
            font: window.personalDetails.terminal.options.fontSize,
        }));
        await page.waitForFunction((screenWidth) => document.documentElement.scrollWidth <= screenWidth,
            { timeout: 5000 }, phone.width).catch(() => {});
        const { width: pageWidth, columns, font } = await layout();
        assert.ok(pageWidth <= phone.width, `the page is ${pageWidth} px wide`);
        assert.ok(columns >= 48, `${columns} columns, fewer than the report's widest line`);
        assert.ok(font >= 10, `a font of ${font} px`);
        if (browser.protocol === 'cdp') {
            await page.evaluate(() => document.activeElement.blur());
            const box = await (await page.$('#terminal')).boundingBox();
            await page.touchscreen.tap(box.x + box.width / 2, box.y + 20);
            assert.equal(await focused(page), 'terminal', 'a touch does not open the keyboard');
        }
        await answerFrom(page, workedExample, 0);
        assert.equal(await ended(page), 0);
        assert.equal(await screenOf(page), nativeScreen(workedExample, { columns }));
        const again = await (await page.$('#again')).boundingBox();
        assert.ok(again.width >= 44 && again.height >= 44, `Run again is ${again.width}×${again.height}`);
        await page.setViewport({ ...phone, width: 320, height: 640 });
        // the terminal takes its new width once the resizing is over,
        // and the browser lays the page out again after it
        await page.waitForFunction((before) => window.personalDetails.terminal.cols < before
            && document.documentElement.scrollWidth <= 320, { timeout: 5000 }, columns).catch(async () => {
            const narrow = await layout();
            assert.fail(`at 320 px the page is ${narrow.width} px wide, with ${narrow.columns} columns`);
        });
        // where even 10 px is too wide for the report, the font that is
        // easier to read
        const narrow = await layout();
        if (narrow.columns < 48)
            assert.equal(narrow.font, 11, `at 320 px, ${narrow.columns} columns`);
        await page.close();
    });

    // The window resized while a name is typed (40 or 70 letters, which
    // wrap at one width or both, the cursor at the end or inside), by
    // a width that gives the terminal the columns asked for: then the
    // rest of the name is typed, and the screen is the native program's
    // at the new width, as a terminal reflows its rows.
    const letters = (count) => 'A'.repeat(count);
    const resizes = [
        { label: '49 to 80 columns, 40 letters', columns: [49, 80], before: [letters(40)], after: ['BC'],
            name: `${letters(40)}BC` },
        { label: '80 to 49 columns, 70 letters', columns: [80, 49], before: [letters(70)], after: ['BC'],
            name: `${letters(70)}BC` },
        { label: '49 to 80 columns, 70 letters, the cursor inside', columns: [49, 80],
            before: [letters(70), ...Array(36).fill(press('ArrowLeft'))], after: ['BC', press('End'), 'D'],
            name: `${letters(34)}BC${letters(36)}D` },
        { label: '80 to 49 columns, 40 letters, the cursor at a row\'s end', columns: [80, 49],
            before: [letters(40), ...Array(8).fill(press('ArrowLeft'))], after: ['BC', press('End'), 'D'],
            name: `${letters(32)}BC${letters(8)}D` },
        { label: '49 to 80 columns, wide characters across the edge', columns: [49, 80],
            before: [`${letters(30)}${'\u65e5'.repeat(10)}`], after: ['BC'],
            name: `${letters(30)}${'\u65e5'.repeat(10)}BC` },
        { label: '80 to 49 columns during a composition', columns: [80, 49], browser: 'cdp',
            before: [letters(40), { cdp: composed('Bo') }], after: [{ cdp: inserted('Bo') }, 'C'],
            name: `${letters(40)}BoC` },
        { label: 'the focus lost and back', columns: [49, 49],
            before: [letters(40), { blur: true }], after: [{ focus: true }, 'C'], name: `${letters(40)}C` },
        { label: 'the focus lost during a composition', columns: [49, 49], browser: 'cdp',
            before: [letters(40), { cdp: composed('Bo') }, { blur: true }], after: [{ focus: true }, 'C'],
            name: `${letters(40)}BoC` },
    ];
    for (const { label, columns: [from, to], before, after, name: typedName, ...only } of resizes) {
        it(`a window resized while a name is typed: ${label}`, async (t) => {
            if (only.browser && only.browser !== browser.protocol)
                return t.skip(`${name} has no input method to drive`);
            const page = await openPage(browser, 'jspi');
            await resizeTo(page, from);
            await typeKeys(page, '7\r');
            await atPrompt(page, 'Input Your Name :');
            for (const keys of [before, after]) {
                for (const key of keys) {
                    if (typeof key === 'string') {
                        await typeKeys(page, key);
                    } else if (key.cdp) {
                        const cdp = await page.createCDPSession();
                        await cdp.send(...key.cdp);
                        await cdp.detach();
                    } else if (key.blur) {
                        await page.evaluate(() => document.activeElement.blur());
                    } else if (key.focus) {
                        await page.focus('.xterm-helper-textarea');
                    } else {
                        await page.keyboard.press(key.press);
                    }
                }
                if (keys === before)
                    await resizeTo(page, to);
            }
            await typeKeys(page, '\r');
            await answerFrom(page, workedExample, 2);
            assert.equal(await ended(page), 0);
            assert.equal(await screenOf(page), nativeScreen(withName(typedName), { columns: to }));
            await page.close();
        });
    }
});
