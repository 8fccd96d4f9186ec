// The terminal's font on narrow screens, in each browser: over a sweep of
// widths, the page opened at each, the font shrinks (to 10 px at the
// least) as far as the report's widest line (48 columns) needs, so that
// from the narrowest width where it can fit at all it never wraps; below
// that the font is 11 px. The first width where it fits is one of 10 px,
// and of 48 columns exactly.
//   [PAGE=/path/to/personal-details.html] node --test web/browser_tests/font_fit_test.mjs
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { browser, inEachBrowser, pagePath, waitForScreen } from './page_session.mjs';

const reportWidth = 48;
const widths = Array.from({ length: 44 }, (_, i) => 250 + 4 * i);

inEachBrowser(', the font on narrow screens', () => {
    it(`widths from ${widths[0]} to ${widths.at(-1)} px`, async () => {
        const page = await browser.newPage();
        const fits = [];
        for (const width of widths) {
            await page.setViewport({ width, height: 700 });
            await page.goto(`file://${pagePath}?mechanism=jspi`);
            await waitForScreen(page, (text) => text === 'Input No. :', 'first prompt');
            const { columns, font } = await page.evaluate(() => ({ columns: window.personalDetails.terminal.cols,
                font: window.personalDetails.terminal.options.fontSize }));
            fits.push({ width, columns, font });
        }
        const first = fits.findIndex(({ columns }) => columns >= reportWidth);
        assert.ok(first > 0, `the sweep starts where the report fits, or it never does: ${JSON.stringify(fits)}`);
        // a step of 4 px adds a column at most at 10 px, so where the
        // report first fits it fits exactly: more, and it would have before
        assert.deepEqual(fits[first], { width: fits[first].width, columns: reportWidth, font: 10 },
            'the first width where the report fits');
        assert.deepEqual(fits.slice(first).filter(({ columns }) => columns < reportWidth), [], 'wrapped where it fits');
        assert.deepEqual(fits.slice(0, first).filter(({ font }) => font !== 11), [], 'where it cannot fit');
        await page.close();
    });
});
