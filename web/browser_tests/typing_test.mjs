// The page in each browser, with each way of reading: each way of typing a
// name, a phone's keyboards, the editing keys and Ctrl-C, against the
// native program's screen for the same keys.
// Its cases, with each way of reading: a name typed with characters the
// keyboard layout lacks (`é`, `日本`, an emoji), inserted whole (Chromium's
// `Input.insertText`, `document.execCommand('insertText')` in Firefox),
// composed by an input method (`Input.imeSetComposition`), the same with the
// focus lost before the composition ends, and pasted by Ctrl+V (with control
// characters), Shift+Insert, the browser's Paste command as its context
// menu runs it (`Input.dispatchKeyEvent` with `commands`) and a paste event
// of the page's own, as a password manager sends it (Chromium alone, for
// Firefox gives such an event no text to read); that neither the browser's
// paste nor a paste event with nothing in it, as Lighthouse's probe sends,
// is cancelled, and that a paste goes in once; the editing keys and the
// keys that edit nothing; Ctrl-C, and Ctrl-C that copies a selection, then Run again, whose
// run takes its answers. A table of phones' keyboards types a line of five
// words, each word as a keyboard of that kind sends it, all the steps sent
// at once, as a phone sends them: composed a letter at a time and committed
// by the space key (keydown 229, the composition's end, the space as text),
// a suggestion tapped and then the keyboard's own space, a suggestion and
// its space in one, autocorrect (the word deleted back by keydown 229 and
// typed again), a word composed again after a Backspace into it and
// corrected, and a composition cancelled before each word.
//   [PAGE=/path/to/personal-details.html] node --test web/browser_tests/typing_test.mjs
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { answerFrom, atPrompt, browser, composed, ended, focused, inEachBrowser, inserted, nativeScreen, openPage,
    press, putOnClipboard, screenOf, typeKeys, waitForScreen, withKey, withName, workedExample, writingClipboard }
    from './page_session.mjs';

// Each way of typing a name, and what it should put in the report.
const waysOfTyping = [
    { label: 'typed, the characters a layout lacks as input events', name: 'Jos\u00e9\u65e5\u672c\u{1f600}',
        type: (page) => page.keyboard.type('Jos\u00e9\u65e5\u672c\u{1f600}') },
    { label: 'inserted whole, as dictation and emoji pickers do', name: 'Jos\u00e9\u{1f44d}',
        type: async (page) => {
            if (page.browser().protocol === 'cdp') {
                const cdp = await page.createCDPSession();
                await cdp.send('Input.insertText', { text: 'Jos\u00e9\u{1f44d}' });
                await cdp.detach();
            } else {
                await page.evaluate(() => document.execCommand('insertText', false, 'Jos\u00e9\u{1f44d}'));
            }
        } },
    { label: 'composed by an input method', name: '\u65e5\u672c', browser: 'cdp',
        type: async (page) => {
            const cdp = await page.createCDPSession();
            await cdp.send('Input.imeSetComposition', { text: '\u306b', selectionStart: 1, selectionEnd: 1 });
            await cdp.send('Input.imeSetComposition', { text: '\u306b\u307b\u3093', selectionStart: 3, selectionEnd: 3 });
            await cdp.send('Input.imeSetComposition', { text: '\u65e5\u672c', selectionStart: 2, selectionEnd: 2 });
            await cdp.send('Input.insertText', { text: '\u65e5\u672c' });
            await cdp.detach();
        } },
    { label: 'composed by an input method, the focus lost before it ends', name: 'Ann', browser: 'cdp',
        type: async (page) => {
            const cdp = await page.createCDPSession();
            await cdp.send('Input.imeSetComposition', { text: 'Ann', selectionStart: 3, selectionEnd: 3 });
            await cdp.detach();
            await page.evaluate(() => document.activeElement.blur());
            await page.focus('.xterm-helper-textarea');
        } },
    { label: 'on a virtual keyboard, each key as keydown 229 and its text', name: 'Bob', browser: 'cdp',
        type: async (page) => {
            const cdp = await page.createCDPSession();
            const key229 = { key: 'Unidentified', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
            for (const c of 'Bob') {
                await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key229 });
                await cdp.send('Input.insertText', { text: c });
                await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key229 });
            }
            await cdp.detach();
        } },
    { label: 'typed, then its last word replaced whole, as autocorrect and spelling suggestions do', name: 'Ann',
        type: async (page) => {
            await page.keyboard.type('Anm');
            await page.evaluate(() => {
                const field = document.activeElement;
                field.setSelectionRange(field.value.length - 3, field.value.length);
                document.execCommand('insertText', false, 'Ann');
            });
        } },
    { label: 'typed, then corrected by deletions and text as input events (deleteContentBackward, insertText)', name: 'Ann',
        type: async (page) => {
            await page.keyboard.type('Anxy');
            await page.evaluate(() => {
                document.execCommand('delete');
                document.execCommand('delete');
                document.execCommand('insertText', false, 'n');
            });
        } },
    { label: 'with a control character typed (Ctrl+A)', name: 'A\x01B',
        type: async (page) => {
            await page.keyboard.type('A');
            await withKey(page, 'Control', 'KeyA');
            await page.keyboard.type('B');
        } },
    { label: 'pasted by Ctrl+V, control characters in it', name: 'A\x01B\x02C',
        type: async (page) => {
            await putOnClipboard(page, 'A\x01B\x02C');
            await withKey(page, 'Control', 'KeyV');
        } },
    { label: 'pasted by Shift+Insert', name: 'Ann', browser: 'cdp',
        type: async (page) => {
            await putOnClipboard(page, 'Ann');
            await withKey(page, 'Shift', 'Insert');
        } },
    { label: 'pasted by the browser\'s Paste command, as its context menu gives it', name: 'Ann', browser: 'cdp',
        type: async (page) => {
            await putOnClipboard(page, 'Ann');
            const cdp = await page.createCDPSession();
            await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Unidentified', commands: ['paste'] });
            await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Unidentified' });
            await cdp.detach();
        } },
    // (Firefox gives a paste event that a page makes no text to read)
    { label: 'pasted by a paste event of its own, as a password manager pastes', name: 'Ann', browser: 'cdp',
        type: (page) => page.evaluate(() => {
            const clipboardData = new DataTransfer();
            clipboardData.setData('text/plain', 'Ann');
            document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData, bubbles: true, cancelable: true }));
        }) },
];

// A phone's keyboard, as Chromium hears it: each word of a line, and the
// space after it, sent as the steps a keyboard of that kind sends, all at
// once (as a phone sends them, faster than a timer could fire between
// them). `typed` is what the field holds before the word, for the steps
// that name a place in it.
const key229 = { key: 'Unidentified', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
const keyDown229 = (commands = []) => ['Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key229, commands }];
const keyUp229 = ['Input.dispatchKeyEvent', { type: 'keyUp', ...key229 }];
const spelling = (word) => [...word].map((c, i) => word.slice(0, i + 1));
const phoneKeyboards = [
    { label: 'each word composed, committed by the space key (keydown 229, the end, the space as text)',
        steps: (word) => [...spelling(word).flatMap((part) => [keyDown229(), composed(part), keyUp229]),
            keyDown229(), inserted(word), inserted(' '), keyUp229] },
    { label: 'a suggestion tapped, then the keyboard\'s own space',
        steps: (word) => [composed(word.slice(0, 1)), inserted(word), inserted(' ')] },
    { label: 'a suggestion and its space committed in one',
        steps: (word) => [composed(word.slice(0, 1)), inserted(`${word} `)] },
    { label: 'autocorrect: the word committed wrong, deleted back (keydown 229) and typed again',
        steps: (word) => [composed(`${word}x`), inserted(`${word}x`), inserted(' '),
            ...[...`${word}x `].flatMap(() => [keyDown229(['deleteBackward']), keyUp229]), inserted(`${word} `)] },
    { label: 'a word composed again after a Backspace into it, then corrected',
        steps: (word, typed) => [inserted(`${word}x `), keyDown229(['deleteBackward']), keyUp229,
            composed(`${word}x`, { replacementStart: typed.length, replacementEnd: typed.length + word.length + 1 }),
            keyDown229(), composed(word), keyUp229, inserted(word), inserted(' ')] },
    { label: 'a composition cancelled before each word',
        steps: (word) => [composed('zz'), composed(''), ...[...word, ' '].flatMap((c) => [keyDown229(), inserted(c), keyUp229])] },
];

const phoneLine = '7 Ann 20 170 60';
// The editing keys, and those that edit nothing; `native` is what a
// terminal is typed for the same answers.
const editing = {
    page: [['Input No. :', ['87', press('Home'), press('Delete'), press('End'), '\r']],
        ['Input Your Name :', ['nn', press('Home'), 'A', press('End'), press('ArrowLeft'), press('ArrowRight'),
            press('ArrowUp'), press('ArrowDown'), press('PageUp'), press('PageDown'), press('F2'), press('F9'),
            press('Insert'), press('Escape'), '\r']],
        ['Input Your Age :', ['2x', press('ArrowLeft'), press('Delete'), '0\r']],
        ['Input Your High :', ['10', press('ArrowLeft'), '7', press('End'), '\r']],
        ['Input Your Weight :', ['6', press('ArrowLeft'), press('Backspace'), press('End'), '0\r']]],
    native: workedExample,
};

async function typeSteps(page, steps) {
    for (const [prompt, keys] of steps) {
        await atPrompt(page, prompt);
        for (const key of keys) {
            if (typeof key === 'string')
                await typeKeys(page, key);
            else
                await page.keyboard.press(key.press);
        }
    }
}

inEachBrowser(', ways of typing', (name) => {
    for (const mechanism of ['jspi', 'asyncify']) {
        for (const way of waysOfTyping) {
            it(`${mechanism}: a name ${way.label}`, async (t) => {
                if (way.browser && way.browser !== browser.protocol)
                    return t.skip(`${name} has no way to send it`);
                const page = await openPage(browser, mechanism);
                await typeKeys(page, '7\r');
                await atPrompt(page, 'Input Your Name :');
                await way.type(page);
                await typeKeys(page, '\r');
                await answerFrom(page, workedExample, 2);
                assert.equal(await ended(page), 0);
                assert.equal(await screenOf(page), nativeScreen(withName(way.name)));
                await page.close();
            });
        }

        for (const keyboard of phoneKeyboards) {
            it(`${mechanism}: a phone's keyboard, ${keyboard.label}`, async (t) => {
                if (browser.protocol !== 'cdp')
                    return t.skip(`${name} has no input method to drive`);
                const page = await openPage(browser, mechanism);
                const cdp = await page.createCDPSession();
                let typed = '';
                const steps = [];
                for (const word of phoneLine.split(' ')) {
                    steps.push(...keyboard.steps(word, typed));
                    typed += `${word} `;
                }
                await Promise.all(steps.map(([method, parameters]) => cdp.send(method, parameters)));
                await cdp.detach();
                await page.keyboard.press('Enter');
                assert.equal(await ended(page), 0);
                assert.equal(await screenOf(page), nativeScreen([['Input No. :', `${phoneLine} \r`]]));
                await page.close();
            });
        }

        // A field that cancels the browser's paste refuses it, to a
        // password manager as to an auditor's probe (a paste event with
        // nothing in it, which types nothing).
        it(`${mechanism}: the field's paste is never cancelled, and goes in once`, async () => {
            const page = await openPage(browser, mechanism);
            await page.evaluate(() => {
                window.pastes = [];
                window.addEventListener('paste', (event) => window.pastes.push(event), true);
            });
            await putOnClipboard(page, '7');
            await withKey(page, 'Control', 'KeyV');
            await page.evaluate(() => document.activeElement.dispatchEvent(new ClipboardEvent('paste', { cancelable: true })));
            const pastes = await page.evaluate(() => window.pastes.map((event) => [event.isTrusted, event.defaultPrevented]));
            assert.deepEqual(pastes, [[true, false], [false, false]], 'each paste as [trusted, cancelled]');
            await typeKeys(page, '\r');
            await answerFrom(page, workedExample, 1);
            assert.equal(await ended(page), 0);
            assert.equal(await screenOf(page), nativeScreen(workedExample));
            await page.close();
        });

        it(`${mechanism}: the editing keys`, async () => {
            const page = await openPage(browser, mechanism);
            await typeSteps(page, editing.page);
            assert.equal(await ended(page), 0);
            assert.equal(await screenOf(page), nativeScreen(editing.native));
            await page.close();
        });

        it(`${mechanism}: Ctrl-C ends the run, but copies a selection`, async () => {
            const page = await openPage(browser, mechanism);
            await typeKeys(page, '7\r');
            await atPrompt(page, 'Input Your Name :');
            await typeKeys(page, 'An');
            await page.evaluate(() => window.personalDetails.terminal.selectAll());
            await withKey(page, 'Control', 'KeyC');
            if (browser.protocol === 'cdp') {
                assert.match(await page.evaluate(() => navigator.clipboard.readText()), /^Input No\. :7/);
            }
            assert.equal(await page.evaluate(() => window.personalDetails.ended), null, 'a copy ended the run');
            await page.evaluate(() => window.personalDetails.terminal.clearSelection());
            await withKey(page, 'Control', 'KeyC');
            assert.equal(await ended(page), 'interrupted');
            assert.equal(await screenOf(page), nativeScreen(
                [['Input No. :', '7\r'], ['Input Your Name :', 'An'], ['Input Your Name :An', '\x03']], { ending: '^C' }));
            assert.match(await page.$eval('#status', (status) => status.textContent), /interrupted/);
            assert.equal(await focused(page), 'again');
            // the next run takes its answers, and is not interrupted
            await page.click('#again');
            await waitForScreen(page, (text) => text === 'Input No. :', 'a cleared terminal after Run again');
            assert.equal(await page.$eval('#status', (status) => status.textContent), '');
            await answerFrom(page, workedExample, 0);
            assert.equal(await ended(page), 0);
            assert.equal(await screenOf(page), nativeScreen(workedExample));
            await page.close();
        });
    }
}, writingClipboard);
