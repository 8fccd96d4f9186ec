// The page in real browsers, headless: Debian's Chromium and Firefox, driven
// by puppeteer-core, with each way of reading (JSPI and asyncify), from the
// file and over http. Each answer is typed only once its prompt is on the
// screen, and nothing more may show until it is; the final screen must be
// what the native program shows on a terminal (tmux) of the same width for
// the same keys. Then each way of typing, the editing keys, Ctrl-C, the
// keyboard alone, a phone's screen and what a screen reader is told.
//   [PAGE=personal-details.html] node --test web/page_test.mjs
// (make test-web; it needs build/web, unless PAGE names the page, and build/release)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { after, before, describe, it } from 'node:test';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { chromium, firefox } from './browsers.mjs';

const { Terminal } = createRequire(import.meta.url)('@xterm/headless');

const root = fileURLToPath(new URL('..', import.meta.url));
const pagePath = process.env.PAGE ?? `${root}build/web/personal-details.html`; // or a shipped one
const nativeProgram = `${root}build/release/personal-details`;

// What is typed: Enter is \r, Backspace \x7f, Ctrl-D \x04. Each step waits
// for its prompt, then types its keys.
const cases = [
    { label: 'the worked example', steps: [
        ['Input No. :', '7\r'], ['Input Your Name :', 'Ann\r'], ['Input Your Age :', '20\r'],
        ['Input Your High :', '170\r'], ['Input Your Weight :', '60\r']] },
    { label: 'a Backspace correction', steps: [
        ['Input No. :', '8\x7f7\r'], ['Input Your Name :', 'Anm\x7fn\r'], ['Input Your Age :', '20\r'],
        ['Input Your High :', '17\x7f\x7f170\r'], ['Input Your Weight :', '60\r']] },
    { label: 'Ctrl-D at a prompt', steps: [['Input No. :', '7\r'], ['Input Your Name :', '\x04']] },
    { label: 'several answers on one line', steps: [['Input No. :', '7 Ann 20 170 60\r']] },
    { label: 'the widest report, a name of 31 bytes and the number -2147483648, on one row', steps: [
        ['Input No. :', '-2147483648\r'], ['Input Your Name :', `${'N'.repeat(31)}\r`], ['Input Your Age :', '20\r'],
        ['Input Your High :', '170\r'], ['Input Your Weight :', '60\r']],
    banner: `----------Program By . ${'N'.repeat(31)}:  No: -2147483648----------` },
    { label: 'a UTF-8 name', steps: [
        ['Input No. :', '7\r'], ['Input Your Name :', 'Jos\u00e9\x7f\u00e9\r'], ['Input Your Age :', '20\r'],
        ['Input Your High :', '170\r'], ['Input Your Weight :', '60\r']] },
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const trimmed = (text) => text.split('\n').map((line) => line.trimEnd()).join('\n').trimEnd();

// The native program on a terminal `columns` wide, the same keys typed at
// the same prompts: its screen. Its tmux is a server of this test's own.
// The shell around the program outlives a Ctrl-C, so that the screen stays.
const tmuxServer = `personal-details-test-${process.pid}-${randomBytes(4).toString('hex')}`;
const tmux = (...args) => execFileSync('tmux', ['-L', tmuxServer, '-u', ...args],
    { encoding: 'utf8', env: { ...process.env, LANG: 'C.UTF-8' } });
let sessions = 0;
function terminalScreen(steps, { columns = 80, ending = ':--------------------' } = {}) {
    const session = `run-${++sessions}`;
    tmux('new-session', '-d', '-s', session, '-x', `${columns}`, '-y', '24', `trap : INT; ${nativeProgram}; sleep 60`);
    try {
        const screen = () => trimmed(tmux('capture-pane', '-p', '-t', session));
        const waitFor = (predicate) => {
            for (const deadline = Date.now() + 10000; !predicate(screen());) {
                if (Date.now() > deadline)
                    throw new Error(`tmux shows:\n${screen()}`);
                execFileSync('sleep', ['0.05']);
            }
        };
        for (const [prompt, keys] of steps) {
            waitFor((text) => text.endsWith(prompt.trimEnd()));
            if (keys === '\x03')
                tmux('send-keys', '-t', session, 'C-c');
            else
                tmux('send-keys', '-t', session, '-l', '--', keys);
        }
        waitFor((text) => text.endsWith(ending));
        return screen();
    } finally {
        tmux('kill-session', '-t', session);
    }
}

const browsers = [chromium, firefox];

let server;
let httpUrl;
// The native program's screens, each made once.
const nativeScreens = new Map();
function nativeScreen(steps, options = {}) {
    const key = JSON.stringify([steps, options]);
    if (!nativeScreens.has(key))
        nativeScreens.set(key, terminalScreen(steps, options));
    return nativeScreens.get(key);
}

before(async () => {
    server = createServer((request, response) => {
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
        response.end(readFileSync(pagePath));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    httpUrl = `http://127.0.0.1:${server.address().port}/personal-details.html`;
});
after(() => {
    server?.close();
    try {
        execFileSync('tmux', ['-L', tmuxServer, 'kill-server'], { stdio: 'ignore' });
    } catch {
        // no session left, so the server is gone already
    }
});

// Types `keys` as a person would: Enter, Backspace and Ctrl-D as keys.
async function typeKeys(page, keys) {
    for (const key of keys) {
        if (key === '\r') {
            await page.keyboard.press('Enter');
        } else if (key === '\x7f') {
            await page.keyboard.press('Backspace');
        } else if (key === '\x04') {
            await page.keyboard.down('Control');
            await page.keyboard.press('KeyD');
            await page.keyboard.up('Control');
        } else if (key < '\x80' || page.browser().protocol !== 'cdp') {
            await page.keyboard.press(key);
        } else {
            // A key that a keyboard layout gives, as Chromium hears it: the
            // CDP keyboard knows a US layout only.
            const keyboard = await page.createCDPSession();
            await keyboard.send('Input.dispatchKeyEvent', { type: 'keyDown', key, text: key, unmodifiedText: key });
            await keyboard.send('Input.dispatchKeyEvent', { type: 'keyUp', key });
            await keyboard.detach();
        }
    }
}

async function screenOf(page) {
    return trimmed(await page.evaluate(() => window.personalDetails.screen()));
}

async function waitForScreen(page, predicate, what) {
    for (const deadline = Date.now() + 10000; ;) {
        const screen = await screenOf(page);
        if (predicate(screen))
            return screen;
        if (Date.now() > deadline)
            assert.fail(`no ${what} on the page, which shows:\n${screen}`);
        await sleep(20);
    }
}

for (const { name, options } of browsers) {
    describe(name, () => {
        let browser;
        before(async () => {
            browser = await puppeteer.launch(options);
        });
        after(() => browser?.close());

        for (const mechanism of ['jspi', 'asyncify']) {
            for (const origin of ['file', 'http']) {
                it(`${mechanism}, from ${origin}`, async () => {
                    const page = await browser.newPage();
                    await page.setViewport({ width: 1280, height: 800 }); // a desktop's window
                    const url = `${origin === 'file' ? `file://${pagePath}` : httpUrl}?mechanism=${mechanism}`;
                    const requests = [];
                    page.on('request', (request) => requests.push(request.url()));
                    for (const { label, steps, banner } of cases) {
                        await page.goto(url);
                        assert.equal(await page.evaluate(() => window.personalDetails.mechanism), mechanism);
                        for (const [prompt, keys] of steps) {
                            const shown = await waitForScreen(page, (text) => text.endsWith(prompt.trimEnd()), prompt);
                            await sleep(100);
                            assert.equal(await screenOf(page), shown, `${label}: more showed before the answer`);
                            await typeKeys(page, keys);
                        }
                        await page.waitForFunction(() => window.personalDetails.ended !== null);
                        assert.equal(await page.evaluate(() => window.personalDetails.ended), 0, label);
                        const columns = await page.evaluate(() => window.personalDetails.terminal.cols);
                        assert.equal(await screenOf(page), nativeScreen(steps, { columns }), label);
                        if (banner)
                            assert.ok((await screenOf(page)).split('\n').includes(banner), `${label}: the banner wraps`);
                        if (label === 'the worked example') {
                            if (name === 'Chromium' && origin === 'file')
                                await page.screenshot({ path: `${root}build/web/worked-example-${mechanism}.png`, fullPage: true });
                            assert.match(await page.$eval('#status', (status) => status.textContent), /exit status 0/);
                            await page.click('#again');
                            await waitForScreen(page, (text) => text === 'Input No. :', 'second run');
                        }
                    }
                    assert.deepEqual(requests.filter((request) => !request.startsWith(url.split('?')[0])), [],
                        'the page asked the network for something');
                    await page.close();
                });
            }
        }
    });
}

// The page as people use it, in each browser, with each way of reading.
const workedExample = [['Input No. :', '7\r'], ['Input Your Name :', 'Ann\r'], ['Input Your Age :', '20\r'],
    ['Input Your High :', '170\r'], ['Input Your Weight :', '60\r']];
const withName = (name) => workedExample.map(([prompt, keys], i) => [prompt, i === 1 ? `${name}\r` : keys]);

async function openPage(browser, mechanism, viewport) {
    const page = await browser.newPage();
    if (viewport)
        await page.setViewport(viewport);
    await page.goto(`file://${pagePath}?mechanism=${mechanism}`);
    await waitForScreen(page, (text) => text === 'Input No. :', 'first prompt');
    return page;
}

const atPrompt = (page, prompt) => waitForScreen(page, (text) => text.endsWith(prompt), prompt);

async function withKey(page, modifier, key) {
    await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    await page.keyboard.up(modifier);
}

async function ended(page, timeout = 10000) {
    await page.waitForFunction(() => window.personalDetails.ended !== null, { timeout });
    return page.evaluate(() => window.personalDetails.ended);
}

const focused = (page) => page.evaluate(() => {
    const element = document.activeElement;
    return element === window.personalDetails.terminal.textarea ? 'terminal' : element?.id || element?.tagName;
});

// Types the answers of `steps` after the first, each at its prompt.
async function answerFrom(page, steps, from) {
    for (const [prompt, keys] of steps.slice(from)) {
        await atPrompt(page, prompt);
        await typeKeys(page, keys);
    }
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

async function allowClipboard(page) {
    if (page.browser().protocol === 'cdp') {
        await page.browserContext().overridePermissions('file://',
            ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    }
}

async function putOnClipboard(page, text) {
    await allowClipboard(page);
    await page.evaluate((copied) => navigator.clipboard.writeText(copied), text);
}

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
];

// A phone's keyboard, as Chromium hears it: each word of a line, and the
// space after it, sent as the steps a keyboard of that kind sends, all at
// once (as a phone sends them, faster than a timer could fire between
// them). `typed` is what the field holds before the word, for the steps
// that name a place in it.
const key229 = { key: 'Unidentified', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
const keyDown229 = (commands = []) => ['Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key229, commands }];
const keyUp229 = ['Input.dispatchKeyEvent', { type: 'keyUp', ...key229 }];
const composed = (text, replacing) => ['Input.imeSetComposition',
    { text, selectionStart: text.length, selectionEnd: text.length, ...replacing }];
const inserted = (text) => ['Input.insertText', { text }];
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
const press = (key) => ({ press: key });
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

for (const { name, options } of browsers) {
    describe(`${name}, as people use it`, () => {
        let browser;
        before(async () => {
            browser = await puppeteer.launch(options);
        });
        after(() => browser?.close());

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
                await page.close();
            });
        }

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
            }
            await page.close();
        });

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

        // A browser without WebAssembly, or with it but without SIMD, as the
        // page finds it: only the heading, what the program does, and
        // that it can't run here, with the other ways to get it.
        for (const [lacking, take] of [['WebAssembly', () => delete window.WebAssembly],
            ['SIMD', () => { WebAssembly.validate = () => false; }]]) {
            it(`without ${lacking}: the page says so, and shows no terminal`, async () => {
                const page = await browser.newPage();
                await page.evaluateOnNewDocument(take);
                await page.goto(`file://${pagePath}`);
                const shown = await page.evaluate(() => ({
                    texts: document.body.innerText.split('\n').filter((line) => line.trim() !== ''),
                    terminal: document.querySelector('#terminal, .xterm, #keys') !== null,
                }));
                assert.equal(shown.terminal, false, 'a terminal or its keys are on the page');
                assert.equal(shown.texts.length, 3, shown.texts.join('\n'));
                assert.equal(shown.texts[0], 'personal-details');
                assert.match(shown.texts[1], /^It asks for five details/);
                assert.match(shown.texts[2], /^This browser cannot run WebAssembly with SIMD.*download.*Debian package.*npm/);
                await page.close();
            });
        }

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
            for (const [prompt, keys] of workedExample) {
                await atPrompt(page, prompt);
                await page.waitForFunction((expected) =>
                    document.getElementById('spoken').textContent === expected, {}, prompt.trimEnd());
                assert.deepEqual(await told(), { spoken: prompt, name: prompt });
                if (browser.protocol === 'cdp') {
                    const node = await page.accessibility.snapshot({ root: await page.$('.xterm-helper-textarea') });
                    assert.equal(node.name, prompt);
                    assert.deepEqual(await textsWith(page, prompt.trimEnd()), ['log', 'row'], prompt);
                }
                await typeKeys(page, keys);
            }
            assert.equal(await ended(page), 0);
            if (browser.protocol === 'cdp')
                assert.deepEqual(await textsWith(page, 'Program By . Ann: No: 7'), ['log', 'row'], 'the report');
            assert.equal(await page.$('.live-region'), null, 'the terminal\'s own live region is on the page'); // in Firefox, where no tree is to be had
            const { spoken } = await told();
            assert.ok(spoken.startsWith('----------Program By . Ann:') && spoken.endsWith(':--------------------'), spoken);
            assert.equal(await page.$eval('#status', (status) => status.getAttribute('role')), 'status');
            await page.close();
        });

        it('a paste of a megabyte answers as the native program does', async () => {
            const page = await openPage(browser, 'jspi');
            const answers = `${'9'.repeat(1 << 20)}\nAnn\n20\n170\n60\n`;
            await putOnClipboard(page, answers);
            await withKey(page, 'Control', 'KeyV');
            assert.equal(await ended(page, 60000), 0);
            const screen = await screenOf(page);
            const native = execFileSync(nativeProgram, { input: answers, encoding: 'utf8', maxBuffer: 1 << 24 });
            const report = native.slice(native.lastIndexOf('Input Your Weight :'));
            assert.ok(screen.endsWith(report), `the page ends with\n${screen.slice(-400)}\nnot with\n${report}`);
            await page.close();
        });

        // What a terminal of the page's size given the same bytes holds: the
        // first prompt, the paste's echo, then the program's output up to
        // the next prompt; then the rest of the answers.
        for (const megabytes of [5, 50]) {
            it(`a paste of ${megabytes} MB as one answer: the program gets it, the terminal holds what a terminal would`, async () => {
                const page = await openPage(browser, 'jspi');
                const number = '9'.repeat(megabytes << 20);
                await allowClipboard(page); // the page makes the paste, for it is long
                await page.evaluate((length) => navigator.clipboard.writeText(`${'9'.repeat(length)}\n`), number.length);
                await withKey(page, 'Control', 'KeyV');
                await atPrompt(page, 'Input Your Name :');
                const rest = 'Ann\n20\n170\n60\n';
                const native = execFileSync(nativeProgram, { input: `${number}\n${rest}`, encoding: 'utf8' });
                const first = 'Input No. :';
                const next = native.indexOf('Input Your Name :') + 'Input Your Name :'.length;
                const cols = await page.evaluate(() => window.personalDetails.terminal.cols);
                const terminal = new Terminal({ cols, rows: 24, scrollback: 1000, convertEol: true, allowProposedApi: true });
                await new Promise((resolve) => terminal.write(`${first}${number}\r\n${native.slice(first.length, next)}`, resolve));
                const buffer = terminal.buffer.active;
                const rows = [];
                for (let i = 0; i < buffer.length; ++i)
                    rows.push(buffer.getLine(i).translateToString(true));
                terminal.dispose();
                assert.equal(await screenOf(page), trimmed(rows.join('\n')));
                await putOnClipboard(page, rest);
                await withKey(page, 'Control', 'KeyV');
                assert.equal(await ended(page), 0);
                const report = native.slice(native.lastIndexOf('Input Your Weight :'));
                assert.ok((await screenOf(page)).endsWith(report), `the page does not end with\n${report}`);
                await page.close();
            });
        }
    });
}
