// What the page's tests in the browsers share: the page, from its file or
// over http; the native program's screen on a terminal (tmux) for the same
// keys; each browser launched for a file's tests; the page opened at its
// first prompt, and keys typed as a person types them.
// (they need build/web, unless PAGE names the page, and build/release)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { after, before, describe } from 'node:test';
import { dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { chromium, firefox } from '../browsers.mjs';
import { pageFiles } from '../page_files.mjs';

export const root = fileURLToPath(new URL('../..', import.meta.url));
export const pagePath = process.env.PAGE ?? `${root}build/web/personal-details.html`; // or a shipped one
export const nativeProgram = `${root}build/release/personal-details`;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
export const trimmed = (text) => text.split('\n').map((line) => line.trimEnd()).join('\n').trimEnd();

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
// The page's address over http, once the server has started.
export let httpUrl;
// The native program's screens, each made once.
const nativeScreens = new Map();
export function nativeScreen(steps, options = {}) {
    const key = JSON.stringify([steps, options]);
    if (!nativeScreens.has(key))
        nativeScreens.set(key, terminalScreen(steps, options));
    return nativeScreens.get(key);
}

// What makes the page an app over http(s), beside it.
export const appFiles = pageFiles.slice(1).map(({ name }) => name);
const types = new Map(pageFiles.map(({ name, type }) => [name, type]));

before(async () => {
    // the page, and the app's files beside it
    server = createServer((request, response) => {
        const file = appFiles.find((name) => request.url === `/${name}`);
        response.writeHead(200, { 'Content-Type': types.get(file ?? pageFiles[0].name) });
        response.end(readFileSync(file ? `${dirname(pagePath)}/${file}` : pagePath));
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

// The browser of the tests that run now: inEachBrowser launches each in
// turn, for its own tests (a file's tests run one at a time).
export let browser;
// Describes `tests` once in each browser, launched before them and closed
// after them: `tests` is given the browser's name. `launching` may add to
// the launch's options, from the browser's.
export function inEachBrowser(title, tests, launching = (options) => options) {
    for (const { name, options } of browsers) {
        describe(`${name}${title}`, () => {
            before(async () => {
                browser = await puppeteer.launch(await launching(options));
            });
            after(() => browser?.close());
            tests(name);
        });
    }
}

// Types `keys` as a person would: Enter, Backspace and Ctrl-D as keys.
export async function typeKeys(page, keys) {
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

export async function screenOf(page) {
    return trimmed(await page.evaluate(() => window.personalDetails.screen()));
}

export async function waitForScreen(page, predicate, what) {
    for (const deadline = Date.now() + 10000; ;) {
        const screen = await screenOf(page);
        if (predicate(screen))
            return screen;
        if (Date.now() > deadline)
            assert.fail(`no ${what} on the page, which shows:\n${screen}`);
        await sleep(20);
    }
}

export const workedExample = [['Input No. :', '7\r'], ['Input Your Name :', 'Ann\r'], ['Input Your Age :', '20\r'],
    ['Input Your High :', '170\r'], ['Input Your Weight :', '60\r']];
export const withName = (name) => workedExample.map(([prompt, keys], i) => [prompt, i === 1 ? `${name}\r` : keys]);

// Each start of the program waits until the test lets it load, as on a
// slow phone: for page.evaluateOnNewDocument. window.startsHeld holds
// what lets each start go on, or, given an error, fail with it.
export function holdEachStart() {
    const instantiate = WebAssembly.instantiate.bind(WebAssembly);
    window.startsHeld = [];
    WebAssembly.instantiate = async (...args) => {
        const failure = await new Promise((resolve) => window.startsHeld.push(resolve));
        if (failure)
            throw failure;
        return instantiate(...args);
    };
}

export async function openPage(browser, mechanism, viewport) {
    const page = await browser.newPage();
    if (viewport)
        await page.setViewport(viewport);
    await page.goto(`file://${pagePath}?mechanism=${mechanism}`);
    await waitForScreen(page, (text) => text === 'Input No. :', 'first prompt');
    return page;
}

export const atPrompt = (page, prompt) => waitForScreen(page, (text) => text.endsWith(prompt), prompt);

export async function withKey(page, modifier, key) {
    await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    await page.keyboard.up(modifier);
}

export async function ended(page, timeout = 10000) {
    await page.waitForFunction(() => window.personalDetails.ended !== null, { timeout });
    return page.evaluate(() => window.personalDetails.ended);
}

export const focused = (page) => page.evaluate(() => {
    const element = document.activeElement;
    return element === window.personalDetails.terminal.textarea ? 'terminal' : element?.id || element?.tagName;
});

// Types the answers of `steps` after the first, each at its prompt.
export async function answerFrom(page, steps, from) {
    for (const [prompt, keys] of steps.slice(from)) {
        await atPrompt(page, prompt);
        await typeKeys(page, keys);
    }
}

export async function allowClipboard(page) {
    if (page.browser().protocol === 'cdp') {
        await page.browserContext().overridePermissions('file://',
            ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    }
}

// Firefox lets a script write the clipboard only while it handles a
// person's input, which a test's script, run a moment later on a busy
// machine, may no longer be: its launch for tests that put text on the
// clipboard lets the writes through.
export const writingClipboard = (options) => ({ ...options,
    extraPrefsFirefox: { ...options.extraPrefsFirefox, 'dom.events.testing.asyncClipboard': true } });

export async function putOnClipboard(page, text) {
    await allowClipboard(page);
    await page.evaluate((copied) => navigator.clipboard.writeText(copied), text);
}

// An input method's steps, as Chromium's DevTools protocol sends them:
// the text composed so far, and the text committed.
export const composed = (text, replacing) => ['Input.imeSetComposition',
    { text, selectionStart: text.length, selectionEnd: text.length, ...replacing }];
export const inserted = (text) => ['Input.insertText', { text }];
export const press = (key) => ({ press: key });
