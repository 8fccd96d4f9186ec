// An input method's composition, as Chromium's DevTools protocol sends
// it: nothing of it reaches the line until it is committed, then it goes
// in as one edit, which one Undo takes back; a key pressed within it (a
// Backspace into the composed text) is the input method's, not the line's.
//   [PAGE=/path/to/personal-details.html] node --test web/browser_tests/composition_test.mjs
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { answerFrom, atPrompt, browser, composed, ended, inEachBrowser, inserted, nativeScreen, openPage, screenOf,
    typeKeys, withKey, withName, workedExample } from './page_session.mjs';

async function send(page, steps) {
    const cdp = await page.createCDPSession();
    for (const [method, parameters] of steps)
        await cdp.send(method, parameters);
    await cdp.detach();
}

const namePrompt = 'Input Your Name :';
const lastRow = async (page) => (await screenOf(page)).split('\n').pop();

const cases = [
    { label: 'composed, then committed and taken back by one Undo', name: 'Bo',
        act: async (page) => {
            await send(page, [composed('a'), composed('\u3042')]);
            assert.equal(await lastRow(page), namePrompt, 'a composition shown before it was committed');
            await send(page, [inserted('\u5b89')]);
            await atPrompt(page, `${namePrompt}\u5b89`);
            await withKey(page, 'Control', 'KeyZ');
            await withKey(page, 'Control', 'KeyZ');
            await typeKeys(page, 'Bo');
        } },
    { label: 'a key pressed within a composition is the input method\'s', name: 'Ann',
        act: async (page) => {
            await typeKeys(page, 'Ann');
            await send(page, [composed('xy'),
                ['Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 }],
                ['Input.dispatchKeyEvent', { type: 'keyUp', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 }],
                composed('x'), composed('')]);
        } },
];

inEachBrowser(', compositions', () => {
    for (const { label, name, act } of cases) {
        it(label, async (t) => {
            if (browser.protocol !== 'cdp')
                return t.skip('its driver sends no composition');
            const page = await openPage(browser, 'jspi');
            await typeKeys(page, '7\r');
            await atPrompt(page, namePrompt);
            await act(page);
            await typeKeys(page, '\r');
            await answerFrom(page, workedExample, 2);
            assert.equal(await ended(page), 0);
            assert.equal(await screenOf(page), nativeScreen(withName(name)));
            await page.close();
        });
    }
});
