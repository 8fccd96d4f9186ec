// The page as an app, served over http by a static server of the test's
// own: installable (Chromium's own check), and after the first visit run
// with no network at all, the server stopped and the browser offline; a
// new release taken at the next visit that has the network; and a server
// that answers with anything but a release's page (an error, a page cut
// short, another page) never replaces the kept one.
//   [PAGE=personal-details.html] node --test web/browser_tests/offline_test.mjs
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { basename, dirname, extname, join } from 'node:path';
import { it } from 'node:test';
import { browser, ended, inEachBrowser, pagePath, screenOf, typeKeys, waitForScreen, workedExample } from './page_session.mjs';
import { pageFiles } from '../page_files.mjs';

const folder = dirname(pagePath);
const pageFile = basename(pagePath);
const workerFile = 'service-worker.js';
const types = Object.fromEntries(pageFiles.map(({ name, type }) => [extname(name), type]));
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The files of a release as its build makes them: the one built, or
// `release` in the page's heading, and the worker that comes with such a
// page, which names its digest in place of the built page's.
function releaseFiles(release = '') {
    const files = new Map([pageFile, workerFile].map((file) => [file, readFileSync(join(folder, file))]));
    if (release !== '') {
        const built = files.get(pageFile);
        const page = Buffer.from(built.toString().replace('<h1>personal-details</h1>', `<h1>personal-details ${release}</h1>`));
        files.set(pageFile, page);
        files.set(workerFile, Buffer.from(files.get(workerFile).toString().replace(sha256(built), sha256(page))));
    }
    return files;
}

// A static host of the page's folder, on `port` (0: one of the system's
// choosing), which gives `files` in place of those built, and answers for
// the page with `brokenPage(response, page)` if it is given.
async function host(port, files = releaseFiles(), brokenPage = null) {
    const server = createServer((request, response) => {
        const file = new URL(request.url, 'http://host').pathname.slice(1);
        if (brokenPage && file === pageFile)
            return brokenPage(response, files.get(file));
        let body;
        try {
            body = files.get(file) ?? readFileSync(join(folder, file));
        } catch {
            return response.writeHead(404).end();
        }
        response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
        response.end(body);
    });
    await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
    return server;
}

function stop(server) {
    server.closeAllConnections();
    return new Promise((resolve) => server.close(resolve));
}

const heading = (page) => page.$eval('h1', (h1) => h1.textContent);
const firstPrompt = (page) => waitForScreen(page, (text) => text === 'Input No. :', 'first prompt');

async function runsWorkedExample(page) {
    for (const [prompt, keys] of workedExample) {
        await waitForScreen(page, (text) => text.endsWith(prompt.trimEnd()), prompt);
        await typeKeys(page, keys);
    }
    assert.equal(await ended(page), 0);
    assert.match(await screenOf(page), /:Your Weight\. 60\.000000\n:--------------------$/);
}

// A first visit, after which the page is kept.
async function visitOnce(page, port) {
    await page.goto(`http://127.0.0.1:${port}/${pageFile}`);
    await page.evaluate(() => navigator.serviceWorker.ready);
}

// The server stopped, and the browser offline where it can be: false
// where it cannot.
async function goOffline(page, server) {
    await stop(server);
    return page.setOfflineMode(true).then(() => true, () => false);
}

const html = { 'Content-Type': 'text/html; charset=utf-8' };
const half = (page) => page.subarray(0, page.length >> 1);
// What a broken server answers for the page.
const brokenAnswers = [
    ['the server\'s error, 500', (response) => response.writeHead(500, html).end('<h1>Internal Server Error</h1>')],
    ['not found, 404', (response) => response.writeHead(404, html).end('<h1>Not Found</h1>')],
    ['half the page, served whole, as a deploy caught halfway', (response, page) => response.writeHead(200, html).end(half(page))],
    ['the page cut off mid-way by the network', (response, page) => {
        response.writeHead(200, { ...html, 'Content-Length': page.length });
        response.write(half(page), () => response.destroy());
    }],
    ['a page the release never built', (response, page) => response.writeHead(200, html)
        .end(page.toString().replace('</h1>', ', edited on the server</h1>'))],
];

inEachBrowser('', (name) => {
    it('installable; after the first visit it runs offline; a new release replaces the kept page', async (t) => {
        let server = await host(0);
        const { port } = server.address();
        const page = await browser.newPage();
        try {
            await visitOnce(page, port);
            if (browser.protocol === 'cdp') {
                const cdp = await page.createCDPSession();
                const manifest = await cdp.send('Page.getAppManifest');
                assert.deepEqual(manifest.errors, [], 'the manifest');
                assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
                await cdp.detach();
            }

            const offline = await goOffline(page, server);
            await page.reload();
            assert.equal(await heading(page), 'personal-details');
            await runsWorkedExample(page);

            await page.setOfflineMode(false).catch(() => {});
            server = await host(port, releaseFiles('release 2'));
            await page.reload();
            assert.equal(await heading(page), 'personal-details release 2', 'the visit with the network');
            await goOffline(page, server);
            await page.reload();
            assert.equal(await heading(page), 'personal-details release 2', 'the next visit offline');
            await runsWorkedExample(page);
            if (!offline)
                t.diagnostic(`${name} cannot be set offline here: the server alone was stopped`);
        } finally {
            await stop(server).catch(() => {});
            await page.close();
        }
    });

    // Each at an address of its own, so with a worker and a kept page of
    // its own; the new release's worker beside the broken page as well,
    // as a deploy that has copied it first would give it.
    for (const [answer, brokenPage] of brokenAnswers) {
        for (const worker of ['', 'release 2']) {
            const beside = worker === '' ? 'the same worker' : 'a new release\'s worker';
            it(`${answer}, ${beside}: the kept page shows and runs, and still does offline`, async () => {
                let server = await host(0);
                const { port } = server.address();
                const page = await browser.newPage();
                try {
                    await visitOnce(page, port);
                    await stop(server);
                    server = await host(port, releaseFiles(worker), brokenPage);
                    await page.reload();
                    assert.equal(await heading(page), 'personal-details', 'the visit to the broken server');
                    await firstPrompt(page);
                    await goOffline(page, server);
                    await page.reload();
                    assert.equal(await heading(page), 'personal-details', 'the next visit offline');
                    await firstPrompt(page);
                } finally {
                    await stop(server).catch(() => {});
                    await page.close();
                }
            });
        }
    }
});
