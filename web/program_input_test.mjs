// The program's input on the page: the lines that wait for it, the read
// that waits for a line, Ctrl-C and Run again's reset.
//   node --test web/program_input_test.mjs
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { Interrupted, ProgramInput } from './program_input.js';

const typed = (...lines) => ({ lines, interrupt: false });
const ctrlC = { lines: [], interrupt: true };

// What a read gets once `after` is given.
async function readAfter(input, after) {
    const read = input.waitForLine().then(() => 'line', (error) => error);
    for (const effects of after)
        input.give(effects);
    return read;
}

describe('the program\'s input', () => {
    const cases = [
        { label: 'a line waits for the read', before: [typed('Ann\n')], pending: ['Ann\n'] },
        { label: 'lines typed ahead wait in order', before: [typed('7\n', 'Ann\n'), typed('20\n')],
            pending: ['7\n', 'Ann\n', '20\n'] },
        { label: 'Ctrl-C drops what was typed ahead', before: [typed('7\n'), ctrlC, typed('Ann\n')],
            pending: ['Ann\n'] },
        { label: 'Run again forgets what waited and the Ctrl-C', before: [typed('7\n'), ctrlC], reset: true,
            pending: [] },
    ];
    for (const { label, before, reset, pending } of cases) {
        it(label, () => {
            const input = new ProgramInput((wake) => wake());
            for (const effects of before)
                input.give(effects);
            if (reset)
                input.reset();
            assert.deepEqual(input.pending, pending);
        });
    }

    const reads = [
        { label: 'a read that waits wakes at the next line', after: [typed('Ann\n')], gets: 'line' },
        { label: 'a read that waits fails at Ctrl-C', after: [ctrlC], gets: Interrupted },
        { label: 'the end of the input wakes it too', after: [typed('')], gets: 'line' },
    ];
    for (const { label, after, gets } of reads) {
        it(label, async () => {
            const got = await readAfter(new ProgramInput((wake) => wake()), after);
            if (gets === Interrupted)
                assert.ok(got instanceof Interrupted);
            else
                assert.equal(got, gets);
        });
    }

    it('a read after Ctrl-C fails at once, and after Run again waits', async () => {
        const input = new ProgramInput((wake) => wake());
        input.give(ctrlC);
        await assert.rejects(input.waitForLine(), Interrupted);
        input.reset();
        assert.equal(await readAfter(input, [typed('7\n')]), 'line');
    });

    it('wakes the read in a task of its own, not within the edit', async () => {
        const later = [];
        const input = new ProgramInput((wake) => later.push(wake));
        let woken = false;
        const read = input.waitForLine().then(() => { woken = true; });
        input.give(typed('Ann\n'));
        await Promise.resolve();
        assert.equal(woken, false);
        assert.equal(later.length, 1);
        later[0]();
        await read;
        assert.equal(woken, true);
    });
});
