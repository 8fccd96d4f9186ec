// The page as an app, served over http by a static server of the test's
// own: installable (Chromium's own check), and after the first visit run
// with no network at all, the server stopped and the browser offline; a
// new release taken at the next visit that has the network.
//   [PAGE=personal-details.html] node --test web/browser_tests/offline_test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join } from 'node:path';
import { it } from 'node:test';
import { browser, ended, inEachBrowser, pagePath, screenOf, typeKeys, waitForScreen, workedExample } from './page_session.mjs';
import { pageFiles } from '../page_files.mjs';

const folder = dirname(pagePath);
const types = Object.fromEntries(pageFiles.map(({ name, type }) => [extname(name), type]));

// A static host of the page's folder, on `port` (0: one of the system's
// choosing), which gives the page with `release` in its heading.
async function host(port, release = '') {
    const server = createServer((request, response) => {
        const file = join(folder, new URL(request.url, 'http://host').pathname);
        let body;
        try {
            body = readFileSync(file);
        } catch {
            response.writeHead(404).end();
            return;
        }
        if (release !== '' && file === pagePath)
            body = body.toString().replace('<h1>personal-details</h1>', `<h1>personal-details ${release}</h1>`);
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

async function runsWorkedExample(page) {
    for (const [prompt, keys] of workedExample) {
        await waitForScreen(page, (text) => text.endsWith(prompt.trimEnd()), prompt);
        await typeKeys(page, keys);
    }
    assert.equal(await ended(page), 0);
    assert.match(await screenOf(page), /:Your Weight\. 60\.000000\n:--------------------$/);
}

inEachBrowser('', (name) => {
    it('installable; after the first visit it runs offline; a new release replaces the kept page', async (t) => {
        let server = await host(0);
        const { port } = server.address();
        const url = `http://127.0.0.1:${port}/personal-details.html`;
        const page = await browser.newPage();
        try {
            await page.goto(url);
            await page.evaluate(() => navigator.serviceWorker.ready);
            if (browser.protocol === 'cdp') {
                const cdp = await page.createCDPSession();
                const manifest = await cdp.send('Page.getAppManifest');
                assert.deepEqual(manifest.errors, [], 'the manifest');
                assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
                await cdp.detach();
            }

            await stop(server);
            const offline = await page.setOfflineMode(true).then(() => true, () => false);
            await page.reload();
            assert.equal(await heading(page), 'personal-details');
            await runsWorkedExample(page);

            await page.setOfflineMode(false).catch(() => {});
            server = await host(port, 'release 2');
            await page.reload();
            assert.equal(await heading(page), 'personal-details release 2', 'the visit with the network');
            await stop(server);
            await page.setOfflineMode(true).catch(() => {});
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
});
