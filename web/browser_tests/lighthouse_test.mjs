// Lighthouse's accessibility, best practices and SEO, as people run it,
// on the page served over http by a static server of the test's own:
// each 100, on a phone (Lighthouse's default) and on a desktop. Lighthouse
// drives Debian's Chromium, through puppeteer-core; it runs in no other
// browser.
//   [PAGE=/path/to/personal-details.html] node --test web/browser_tests/lighthouse_test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import lighthouse, { desktopConfig } from 'lighthouse';
import puppeteer from 'puppeteer-core';
import { chromium } from '../browsers.mjs';
import { pageFiles } from '../page_files.mjs';
import { appFiles, pagePath } from './page_session.mjs';

const folder = dirname(pagePath);
const files = [pagePath.slice(folder.length + 1), ...appFiles];
const types = Object.fromEntries(pageFiles.map(({ name, type }) => [extname(name), type]));
const categories = ['accessibility', 'best-practices', 'seo'];

// Each category's score, and the audits of the category that are not
// passed, as `audit: score`.
function findings(lhr) {
    return Object.fromEntries(categories.map((id) => {
        const failed = lhr.categories[id].auditRefs.map((ref) => lhr.audits[ref.id])
            .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'informative')
            .map((audit) => `${audit.id}: ${audit.score}`);
        return [id, { score: lhr.categories[id].score, failed }];
    }));
}

describe('Chromium, Lighthouse', () => {
    let server;
    let browser;
    let url;
    before(async () => {
        // the page's files, and nothing else: a robots.txt is not found
        server = createServer((request, response) => {
            const file = new URL(request.url, 'http://host').pathname.slice(1);
            if (!files.includes(file))
                return response.writeHead(404).end();
            response.writeHead(200, { 'Content-Type': types[extname(file)] });
            response.end(readFileSync(join(folder, file)));
        });
        await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
        url = `http://127.0.0.1:${server.address().port}/${files[0]}`;
        browser = await puppeteer.launch(chromium.options);
    });
    after(async () => {
        await browser?.close();
        server?.close();
    });

    for (const [formFactor, config] of [['a phone', undefined], ['a desktop', desktopConfig]]) {
        it(`on ${formFactor}: accessibility, best practices and SEO 100`, async () => {
            const page = await browser.newPage();
            try {
                const { lhr } = await lighthouse(url, { onlyCategories: categories, logLevel: 'error' }, config, page);
                assert.deepEqual(lhr.runWarnings, []);
                const perfect = Object.fromEntries(categories.map((id) => [id, { score: 1, failed: [] }]));
                assert.deepEqual(findings(lhr), perfect);
            } finally {
                await page.close();
            }
        });
    }
});
