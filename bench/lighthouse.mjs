// Lighthouse's mobile performance of each page, served gzipped over http
// by a server of this script's own, in Debian's Chromium: the median of
// three runs of its score and of its total blocking time, a line for each
// page. With several pages, their runs take turns. The first page's score
// and blocking time have targets, a line each that says whether it met
// it; the script exits with status 1 if one missed.
//   node bench/lighthouse.mjs PAGE...
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { basename, dirname, extname, join } from 'node:path';
import { gzipSync } from 'node:zlib';
import lighthouse from 'lighthouse';
import puppeteer from 'puppeteer-core';
import { chromium } from '../web/browsers.mjs';
import { pageFiles } from '../web/page_files.mjs';

const runs = 3;
const targets = { score: 98, blocking: 100 };
const types = Object.fromEntries(pageFiles.map(({ name, type }) => [extname(name), type]));

// Each page's folder under a path of its own: /0/ for the first page's.
function serve(paths) {
    const server = createServer(async (request, response) => {
        const [, which, file] = request.url.match(/^\/(\d+)\/([^/?]*)/) ?? [];
        const folder = paths[which] && dirname(paths[which]);
        try {
            const body = gzipSync(await readFile(join(folder, file)));
            const type = types[extname(file)] ?? 'application/octet-stream';
            response.writeHead(200, { 'Content-Type': type, 'Content-Encoding': 'gzip' }).end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function audit(browser, url) {
    const tab = await browser.newPage();
    try {
        const { lhr } = await lighthouse(url, { output: 'json', onlyCategories: ['performance'], logLevel: 'error' },
            undefined, tab);
        return { score: Math.round(lhr.categories.performance.score * 100),
            blocking: Math.round(lhr.audits['total-blocking-time'].numericValue) };
    } finally {
        await tab.close();
    }
}

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];

const paths = process.argv.slice(2);
const server = await serve(paths);
const browser = await puppeteer.launch(chromium.options);
let missed = false;
try {
    const { port } = server.address();
    const results = paths.map(() => []);
    for (let run = 0; run < runs; ++run) {
        for (const [i, path] of paths.entries())
            results[i].push(await audit(browser, `http://127.0.0.1:${port}/${i}/${basename(path)}`));
    }
    const medians = results.map((each) => ({ score: median(each.map((r) => r.score)),
        blocking: median(each.map((r) => r.blocking)) }));
    for (const { score, blocking } of medians)
        console.log(`${score} ${blocking}`);
    const { score, blocking } = medians[0];
    const lines = [
        [score >= targets.score, `Lighthouse's mobile performance: ${score} (target: at least ${targets.score})`],
        [blocking < targets.blocking,
            `Lighthouse's mobile total blocking time: ${blocking} ms (target: under ${targets.blocking} ms)`],
    ];
    for (const [met, line] of lines)
        console.log(`${met ? 'met' : 'missed'}: ${line}`);
    missed = lines.some(([met]) => !met);
} finally {
    await browser.close();
    server.close();
}
process.exitCode = missed ? 1 : 0;
