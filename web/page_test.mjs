// The page in real browsers, headless: Debian's Chromium and Firefox, driven
// by puppeteer-core, with each way of reading (JSPI and asyncify), from the
// file and over http. Each answer is typed only once its prompt is on the
// screen, and nothing more may show until it is; the final screen must be
// what the native program shows on a terminal (tmux) for the same keys.
//   [PAGE=personal-details.html] node --test web/page_test.mjs
// (make test-web; it needs build/web, unless PAGE names the page, and build/release)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { chromium, firefox } from './browsers.mjs';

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
    { label: 'a UTF-8 name', steps: [
        ['Input No. :', '7\r'], ['Input Your Name :', 'Jos\u00e9\x7f\u00e9\r'], ['Input Your Age :', '20\r'],
        ['Input Your High :', '170\r'], ['Input Your Weight :', '60\r']] },
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const trimmed = (text) => text.split('\n').map((line) => line.trimEnd()).join('\n').trimEnd();

// The native program on a terminal of the page's size, the same keys typed
// at the same prompts: its screen.
function terminalScreen(steps) {
    const session = `personal-details-${process.pid}`;
    const tmux = (...args) => execFileSync('tmux', ['-u', ...args], { encoding: 'utf8', env: { ...process.env, LANG: 'C.UTF-8' } });
    tmux('new-session', '-d', '-s', session, '-x', '80', '-y', '24', `${nativeProgram}; sleep 60`);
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
            tmux('send-keys', '-t', session, '-l', keys);
        }
        waitFor((text) => text.endsWith(':--------------------'));
        return screen();
    } finally {
        tmux('kill-session', '-t', session);
    }
}

const browsers = [chromium, firefox];

let server;
let httpUrl;
const expected = new Map();
before(async () => {
    for (const { label, steps } of cases)
        expected.set(label, terminalScreen(steps));
    server = createServer((request, response) => {
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
        response.end(readFileSync(pagePath));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    httpUrl = `http://127.0.0.1:${server.address().port}/personal-details.html`;
});
after(() => server?.close());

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
                    const url = `${origin === 'file' ? `file://${pagePath}` : httpUrl}?mechanism=${mechanism}`;
                    const requests = [];
                    page.on('request', (request) => requests.push(request.url()));
                    for (const { label, steps } of cases) {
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
                        assert.equal(await screenOf(page), expected.get(label), label);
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
