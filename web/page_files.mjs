// The page's files and their types, as page_files.txt lists them, for the
// build and the tests that serve them.
import { readFileSync } from 'node:fs';

/**
 * @typedef {object} PageFile
 * @property {string} name the file's name, in the page's folder
 * @property {string} type its MIME type, as a server gives it
 */

/** @type {PageFile[]} the page first */
export const pageFiles = readFileSync(new URL('page_files.txt', import.meta.url), 'utf8')
    .split('\n')
    .filter((line) => line.trim() !== '' && !line.startsWith('#'))
    .map((line) => {
        const [, name, type] = line.match(/^(\S+)\s+(.+)$/);
        return { name, type: type.trimEnd() };
    });
