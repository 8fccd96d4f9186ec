// The program's standard input on the page: the lines the line discipline
// has ended, waiting for the program to read them, and the one read that
// waits for a line when none is there. Ctrl-C drops what was typed ahead,
// as a terminal's does, and makes the read that waits, or the next one,
// fail with `Interrupted`.

export class Interrupted extends Error {}

/**
 * @typedef {object} LineEffects what the line discipline gives for the program
 * @property {string[]} lines the lines ended, as text; an empty one is the end of the input
 * @property {boolean} interrupt whether Ctrl-C was typed
 */

export class ProgramInput {
    /** @param {(wake: () => void) => void} later how a waiting read is woken: in a task of its own on the page */
    constructor(later = (wake) => setTimeout(wake)) {
        this.later = later;
        this.reset();
    }

    reset() {
        /** @type {string[]} lines for the program, as text; read by the page's WASI */
        this.pending = [];
        /** @type {{ resolve: () => void, reject: (error: Error) => void } | null} */
        this.waiting = null;
        this.interrupted = false;
    }

    /** @param {LineEffects} effects */
    give({ lines, interrupt }) {
        for (const line of lines)
            this.pending.push(line);
        if (interrupt) {
            this.interrupted = true;
            this.pending.length = 0;
        }
        // The program reads in a task of its own, so that a long line's
        // echo and its reading each leave the browser a frame between them.
        if (this.waiting && (this.pending.length > 0 || this.interrupted)) {
            const { resolve, reject } = this.waiting;
            const wake = this.interrupted ? () => reject(new Interrupted()) : resolve;
            this.waiting = null;
            this.later(wake);
        }
    }

    /** @returns {Promise<void>} once a line is there to read */
    waitForLine() {
        return new Promise((resolve, reject) => {
            if (this.interrupted)
                reject(new Interrupted());
            else
                this.waiting = { resolve, reject };
        });
    }

    /** The program has ended: nothing waits for a line. */
    ended() {
        this.waiting = null;
    }
}
