// The terminal's headless core set up as the page sets up its terminal,
// with the line discipline's character widths, for the tests that draw
// the line discipline's echo and read back what a person would see.
import xtermHeadless from '@xterm/headless';
import { unicodeVersion } from './line_discipline.js';

/** @param {object} options the terminal's, its columns and rows among them */
export function headlessTerminal(options) {
    const terminal = new xtermHeadless.Terminal({ convertEol: true, allowProposedApi: true, ...options });
    terminal.unicode.register(unicodeVersion);
    terminal.unicode.activeVersion = unicodeVersion.version;
    return terminal;
}

// Resolves once the terminal has taken `data`.
export const write = (terminal, data) => new Promise((resolve) => terminal.write(data, resolve));
