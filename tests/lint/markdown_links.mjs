// Every relative link and image of the Markdown files given resolves: the
// file is there, beside the one that links to it, and a #fragment names one
// of its headings. Links to the web are left alone. Says each one that
// doesn't, and fails.
//   node tests/lint/markdown_links.mjs FILE.md...
import { existsSync, readFileSync, statSync } from 'node:fs';
import { dirname, resolve } from 'node:path';

// The text outside code: fenced blocks and code spans hold no links.
const prose = (text) => text.replace(/^```[\s\S]*?^```/gm, '').replace(/`[^`\n]*`/g, '');

// A heading's fragment, as GitHub makes it.
const slug = (heading) => heading.trim().toLowerCase().replace(/[^\p{L}\p{N} _-]/gu, '').replace(/ /g, '-');
const fragments = (file) => new Set(prose(readFileSync(file, 'utf8')).split('\n')
    .filter((line) => /^#{1,6} /.test(line)).map((line) => slug(line.replace(/^#+ /, ''))));

let broken = 0;
for (const file of process.argv.slice(2)) {
    for (const [, target] of prose(readFileSync(file, 'utf8')).matchAll(/!?\[[^\]]*\]\(([^)\s]+)(?:\s+"[^"]*")?\)/g)) {
        if (/^[a-z]+:/i.test(target))
            continue;
        const [path, fragment] = target.split('#');
        const linked = path === '' ? file : resolve(dirname(file), decodeURIComponent(path));
        let problem = null;
        if (!existsSync(linked))
            problem = 'no such file';
        else if (fragment !== undefined && statSync(linked).isFile() && linked.endsWith('.md')
            && !fragments(linked).has(fragment))
            problem = `no heading #${fragment} there`;
        if (problem) {
            console.error(`${file}: ${target}: ${problem}`);
            ++broken;
        }
    }
}
process.exit(broken > 0 ? 1 : 0);
