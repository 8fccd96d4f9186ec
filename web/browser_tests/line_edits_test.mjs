// The line being typed, edited as people edit a text field, in each
// browser: Undo and Redo, by the keys and by the field's own commands (the
// context menu's), which act on this line alone; and text dropped anywhere
// on the terminal, which goes in at the cursor as typed text does.
//   [PAGE=personal-details.html] node --test web/browser_tests/line_edits_test.mjs
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { answerFrom, atPrompt, browser, ended, inEachBrowser, openPage, screenOf, withKey, workedExample }
    from './page_session.mjs';

const lastRow = (page) => page.evaluate(() => window.personalDetails.screen().split('\n').pop());
// The last row once it shows `text` (the echo is drawn a moment after a key), or what it shows.
async function lastRowAs(page, text) {
    await page.waitForFunction((row) => window.personalDetails.screen().split('\n').pop() === row, { timeout: 2000 }, text)
        .catch(() => {});
    return lastRow(page);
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

inEachBrowser('', (name) => {
    for (const way of ways) {
        it(`Undo and Redo by ${way.label}: this line alone, never an earlier answer`, async (t) => {
            if (way.browser && browser.protocol !== way.browser)
                return t.skip(`${name}'s driver cannot run a field's commands as its menu does`);
            const page = await openPage(browser, 'jspi');
            await answerFrom(page, workedExample.slice(0, 2), 0);
            await atPrompt(page, 'Input Your Age :');
            await page.keyboard.type('2');
            for (const step of ['undo', 'undo', 'redo', 'redo', 'undo', 'undo', 'undo', 'redo'])
                await way[step](page);
            assert.equal(await lastRowAs(page, 'Input Your Age :2'), 'Input Your Age :2');
            await page.keyboard.type('0');
            await way.redo(page); // nothing left to redo after an edit
            await page.keyboard.press('Enter');
            await atPrompt(page, 'Input Your High :');
            // the second run, after Run again, reaches no further back
            await answerFrom(page, workedExample, 3);
            assert.equal(await ended(page), 0);
            assert.match(await screenOf(page), /\n:Your Age\. 20\n/);
            await page.click('#again');
            await atPrompt(page, 'Input No. :');
            await page.keyboard.type('8');
            for (const step of ['undo', 'undo', 'undo', 'redo', 'redo', 'redo'])
                await way[step](page);
            assert.equal(await lastRowAs(page, 'Input No. :8'), 'Input No. :8');
            await page.close();
        });
    }

    // A drop where people drop: on a row above the line, far along the
    // prompt's row, on the empty rows below it, on the terminal's
    // padding, and on the field's own cell; the line's cursor moved
    // first, so the text must go in there. Only Chromium's driver can
    // drop (Input.dispatchDragEvent, the events a browser sends).
    it('text dropped anywhere on the terminal goes in at the cursor; a drop of lines answers prompts', async (t) => {
        if (browser.protocol !== 'cdp')
            return t.skip(`${name}'s driver cannot drag and drop`);
        const page = await openPage(browser, 'jspi');
        const drop = async (text, where) => {
            const { x, y } = await page.evaluate(where);
            const cdp = await page.createCDPSession();
            const data = { items: [{ mimeType: 'text/plain', data: text }], dragOperationsMask: 1 };
            for (const type of ['dragEnter', 'dragOver', 'drop'])
                await cdp.send('Input.dispatchDragEvent', { type, x, y, data });
            await cdp.detach();
        };
        const spots = [
            ['a row above', () => {
                const box = document.querySelector('.xterm-screen').getBoundingClientRect();
                return { x: box.left + 20, y: box.top + 5 };
            }],
            ['far along the prompt\'s row', () => {
                const box = document.querySelector('.xterm-screen').getBoundingClientRect();
                const row = box.height / window.personalDetails.terminal.rows;
                const y = box.top + (window.personalDetails.terminal.buffer.active.cursorY + 0.5) * row;
                return { x: box.right - 10, y };
            }],
            ['the empty rows below', () => {
                const box = document.querySelector('.xterm-screen').getBoundingClientRect();
                return { x: box.left + box.width / 2, y: box.bottom - 10 };
            }],
            ['the terminal\'s padding', () => {
                const box = document.getElementById('terminal').getBoundingClientRect();
                return { x: box.left + 2, y: box.bottom - 2 };
            }],
            ['the field\'s cell', () => {
                const box = window.personalDetails.terminal.textarea.getBoundingClientRect();
                return { x: box.left + 2, y: box.top + 2 };
            }],
        ];
        await answerFrom(page, workedExample.slice(0, 1), 0);
        await atPrompt(page, 'Input Your Name :');
        for (const [where, spot] of spots) {
            await page.keyboard.type('Ab');
            await page.keyboard.press('ArrowLeft');
            // As a person drops: once the cursor, and the field with it, shows where it went.
            await page.evaluate(() => new Promise((shown) => requestAnimationFrame(() => requestAnimationFrame(shown))));
            await drop('n', spot);
            await lastRowAs(page, 'Input Your Name :Anb');
            await page.keyboard.type('#');
            assert.equal(await lastRowAs(page, 'Input Your Name :An#b'), 'Input Your Name :An#b', where);
            assert.equal(await page.evaluate(() => document.activeElement === window.personalDetails.terminal.textarea), true,
                `the focus after a drop on ${where}`);
            await withKey(page, 'Control', 'KeyU');
            await page.keyboard.press('End');
            await withKey(page, 'Control', 'KeyU');
        }
        await drop('Ann\r\n20\n170\n60\n', spots[0][1]);
        assert.equal(await ended(page), 0);
        assert.match(await screenOf(page), /\n:Your Name\. Ann\n:Your Age\. 20\n/);
        await page.close();
    });
});
