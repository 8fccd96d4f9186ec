// The report kept, in each browser: copied and saved by the page's two
// controls (keyboard, pointer and touch), announced when done; the page
// copied whole (the report once, its line breaks kept); and printed, as
// the print dialog prints by default and with the background, dark on
// light, without the controls and the key help.
//   [PAGE=personal-details.html] node --test web/browser_tests/keeping_test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, it } from 'node:test';
import { allowClipboard, answerFrom, browser, ended, inEachBrowser, nativeProgram, openPage, sleep, withKey, workedExample }
    from './page_session.mjs';

// The report as the native program writes it after the last prompt.
const native = execFileSync(nativeProgram, { input: workedExample.map(([, keys]) => keys).join(''), encoding: 'utf8' });
const lastPrompt = 'Input Your Weight :';
const report = native.slice(native.indexOf(lastPrompt) + lastPrompt.length);
const reportFile = 'personal-details-report.txt';

// The page printed to PDF, its first sheet as poppler reads it: the words
// with their boxes (pdftotext -bbox, in points) and the picture in grey,
// four pixels a point (pdftoppm), black 0 to white 255: a dash's stroke
// has pixels of its own colour then.
async function printed(page, background) {
    const folder = mkdtempSync(join(tmpdir(), 'personal-details-print-'));
    try {
        writeFileSync(join(folder, 'page.pdf'), await page.pdf({ printBackground: background }));
        const boxes = execFileSync('pdftotext', ['-f', '1', '-l', '1', '-bbox', join(folder, 'page.pdf'), '-'], { encoding: 'utf8' });
        const words = [...boxes.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</g)]
            .map(([, ...values]) => ({ box: values.slice(0, 4).map(Number), text: values[4] }));
        execFileSync('pdftoppm', ['-f', '1', '-l', '1', '-r', '288', '-gray', join(folder, 'page.pdf'), join(folder, 'sheet')]);
        const picture = readFileSync(join(folder, 'sheet-1.pgm'));
        const [header, width, height] = picture.toString('latin1', 0, 40).match(/^P5\s+(\d+)\s+(\d+)\s+255\s/);
        const pixels = picture.subarray(header.length);
        return { words, grey: (x, y) => pixels[Math.min(height - 1, y) * Number(width) + Math.min(Number(width) - 1, x)] };
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// The contrast within a word's box: its commonest grey (the paper, or what
// is behind the text) against the grey farthest from it (the text), by
// WCAG's formula; and whether what is behind is light.
function inked({ grey }, [left, top, right, bottom]) {
    const count = new Array(256).fill(0);
    for (let y = Math.floor(top * 4); y < Math.ceil(bottom * 4); ++y) {
        for (let x = Math.floor(left * 4); x < Math.ceil(right * 4); ++x)
            ++count[grey(x, y)];
    }
    const behind = count.indexOf(Math.max(...count));
    const used = count.flatMap((n, value) => (n > 0 ? [value] : []));
    const text = used.reduce((far, value) => (Math.abs(value - behind) > Math.abs(far - behind) ? value : far), behind);
    const luminance = (value) => {
        const channel = value / 255;
        return channel <= 0.03928 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
    };
    const [light, dark] = [luminance(behind), luminance(text)].sort((a, b) => b - a);
    return { contrast: (light + 0.05) / (dark + 0.05), light: behind > text };
}

async function ranWorkedExample(viewport) {
    const page = await openPage(browser, 'jspi', viewport);
    await allowClipboard(page);
    await answerFrom(page, workedExample, 0);
    assert.equal(await ended(page), 0);
    return page;
}

const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());
const kept = (page) => page.$eval('#kept', (status) => status.textContent);

async function waitForFile(path) {
    for (const deadline = Date.now() + 5000; !existsSync(path); await sleep(50)) {
        if (Date.now() > deadline)
            assert.fail(`no ${path}`);
    }
    await sleep(100); // written whole
    return readFileSync(path, 'utf8');
}

// Each browser saves into a downloads folder of the test's own.
const downloads = mkdtempSync(join(tmpdir(), 'personal-details-downloads-'));
after(() => rmSync(downloads, { recursive: true, force: true }));
const saving = (options) => ({
    ...options,
    downloadBehavior: { policy: 'allow', downloadPath: downloads },
    // Firefox: the clipboard read without a prompt, a download saved without a dialog
    extraPrefsFirefox: { 'dom.events.testing.asyncClipboard': true, 'browser.download.folderList': 2,
        'browser.download.dir': downloads, 'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false },
});

inEachBrowser('', (name) => {
    it('Copy the report: by keyboard, pointer and touch, the report exactly, said when done', async (t) => {
        const ways = [
            ['keyboard', async (page) => {
                await page.focus('#copy');
                await page.keyboard.press('Enter');
            }],
            ['pointer', (page) => page.click('#copy')],
            ['touch', async (page) => {
                const box = await (await page.$('#copy')).boundingBox();
                await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
            }, 'cdp'],
        ];
        for (const [way, use, only] of ways) {
            if (only && browser.protocol !== only) {
                t.diagnostic(`${name}'s driver has no touch: the copy by ${way} is not tried`);
                continue;
            }
            const page = await ranWorkedExample(way === 'touch' ? { width: 390, height: 844, hasTouch: true, isMobile: true } : null);
            await page.evaluate(() => navigator.clipboard.writeText('something else'));
            assert.equal(await kept(page), '');
            if (way === 'touch') {
                const boxes = await page.$$eval('#copy, #save', (controls) => controls.map((control) => {
                    const { width, height } = control.getBoundingClientRect();
                    return Math.min(width, height);
                }));
                assert.ok(boxes.every((side) => side >= 44), `controls to touch, ${boxes} px`);
            }
            await use(page);
            await page.waitForFunction(() => document.getElementById('kept').textContent !== '');
            assert.equal(await kept(page), 'The report is copied.', way);
            assert.equal(await page.$eval('#kept', (status) => status.getAttribute('role')), 'status');
            assert.equal(await clipboard(page), report, way);
            await page.close();
        }
    });

    // Where the browser refuses the clipboard's interface (as over plain
    // http), the page copies by a selection of its own, which it takes
    // away, and gives the focus back to Copy; where that fails too, it
    // says so.
    const refusals = [
        ['the clipboard refused', false, 'The report is copied.', report],
        ['the clipboard refused, and the copy of a selection', true, 'The report could not be copied.', 'something else'],
    ];
    for (const [label, selectionRefused, said, copied] of refusals) {
        it(`Copy the report, ${label}`, async () => {
            const page = await ranWorkedExample();
            await page.evaluate(() => navigator.clipboard.writeText('something else'));
            const fields = await page.$$eval('textarea', (found) => found.length);
            await page.evaluate((refusing) => {
                navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
                if (refusing)
                    document.execCommand = () => false;
            }, selectionRefused);
            await page.click('#copy');
            await page.waitForFunction(() => document.getElementById('kept').textContent !== '');
            assert.equal(await kept(page), said);
            assert.equal(await clipboard(page), copied);
            assert.equal(await page.$$eval('textarea', (found) => found.length), fields, 'a field left behind');
            assert.equal(await page.evaluate(() => document.activeElement.id), 'copy');
            await page.close();
        });
    }

    it('Save the report: a text file of the report exactly, said when done; Run again takes both away', async () => {
        const page = await ranWorkedExample();
        const saved = join(downloads, reportFile);
        await page.focus('#save');
        await page.keyboard.press(' ');
        assert.equal(await waitForFile(saved), report);
        assert.equal(await kept(page), `The report is saved as ${reportFile}.`);
        rmSync(saved);
        await page.click('#save');
        assert.equal(await waitForFile(saved), report, 'by pointer');
        rmSync(saved);

        await page.click('#again');
        await page.waitForFunction(() => window.personalDetails.screen() === 'Input No. :');
        assert.deepEqual(await page.$$eval('#copy, #save', (controls) => controls.map((control) => control.hidden)), [true, true]);
        assert.equal(await kept(page), '');
        await answerFrom(page, workedExample, 0);
        assert.equal(await ended(page), 0);
        await page.click('#copy');
        await page.waitForFunction(() => document.getElementById('kept').textContent !== '');
        assert.equal(await clipboard(page), report, 'the second run\'s');
        await page.close();
    });

    it('an interrupted run has no report to keep', async () => {
        const page = await openPage(browser, 'jspi');
        await withKey(page, 'Control', 'KeyC');
        assert.equal(await ended(page), 'interrupted');
        assert.deepEqual(await page.$$eval('#copy, #save', (controls) => controls.map((control) => control.hidden)), [true, true]);
        await page.close();
    });

    // Ctrl+A, then Ctrl+C: the page's text, the report in it once, row by row.
    it('the page copied whole holds the report once, with its line breaks', async () => {
        const page = await ranWorkedExample();
        await page.evaluate(() => navigator.clipboard.writeText('something else'));
        // the terminal's rows for a screen reader, which come a moment after the screen's
        await page.waitForFunction(() => document.querySelector('.xterm-accessibility-tree').textContent.includes(':----'));
        await page.keyboard.down('Control');
        await page.keyboard.press('KeyA');
        await page.keyboard.press('KeyC');
        await page.keyboard.up('Control');
        const copied = (await clipboard(page)).split('\n').map((line) => line.trimEnd()).join('\n');
        assert.equal(copied.split('Program By').length - 1, 1, copied);
        assert.ok(copied.includes(report), copied);
        await page.close();
    });

    // As the print dialog prints by default (no background) and with it:
    // the heading and each word of the report dark on light, 4.5:1 at
    // least; the key help and the controls not printed.
    it('printed, with the background or without, the heading and the report dark on light, no controls', async () => {
        const page = await ranWorkedExample();
        for (const background of [false, true]) {
            const sheet = await printed(page, background);
            const texts = sheet.words.map((word) => word.text);
            const first = texts.findIndex((text) => text.endsWith('Program'));
            const wanted = [sheet.words[texts.indexOf('personal-details')], ...sheet.words.slice(first, texts.lastIndexOf(':--------------------') + 1)];
            assert.equal(wanted.length, 25, `the heading and the report printed (background ${background}): ${texts.join(' ')}`);
            for (const word of wanted) {
                const { contrast, light } = inked(sheet, word.box);
                assert.ok(light && contrast >= 4.5, `${word.text}, printed with background ${background}: ${contrast.toFixed(1)}:1, `
                    + `${light ? 'dark on light' : 'light on dark'}`);
            }
            for (const left of ['Run', 'again', 'Copy', 'Save', 'Tab'])
                assert.ok(!texts.includes(left), `${left} printed (background ${background})`);
        }
        await page.close();
    });
}, saving);
