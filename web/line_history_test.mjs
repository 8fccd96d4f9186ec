// The line's Undo and Redo history alone: which edits it joins into one
// step, what an Undo and a Redo give back, how far back it reaches and what
// forgets it.
//   node --test web/line_history_test.mjs
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { createHistory } from './line_history.js';

// Every step an Undo gives back, the latest first, until there is none.
function undoAll(history) {
    const steps = [];
    for (let step = history.undo(); step; step = history.undo())
        steps.push(step);
    return steps;
}

describe('the line history', () => {
    const cases = [
        ['letters typed on at one place are one step',
            [[0, '', 'a'], [1, '', 'b'], [2, '', 'c']],
            [{ at: 0, removing: 3, text: '' }]],
        ['a letter typed elsewhere is a step of its own',
            [[0, '', 'ab'], [1, '', 'x']],
            [{ at: 1, removing: 1, text: '' }, { at: 0, removing: 2, text: '' }]],
        ['a letter typed before the last one is a step of its own',
            [[3, '', 'a'], [2, '', 'b']],
            [{ at: 2, removing: 1, text: '' }, { at: 3, removing: 1, text: '' }]],
        ['a replacement is a step, and so is what is typed after it',
            [[0, '', 'a'], [0, 'a', 'b'], [1, '', 'c']],
            [{ at: 1, removing: 1, text: '' }, { at: 0, removing: 1, text: 'a' }, { at: 0, removing: 1, text: '' }]],
        ['a deletion is a step, and so is what is typed where it was',
            [[0, '', 'abc'], [2, 'c', ''], [2, '', 'd']],
            [{ at: 2, removing: 1, text: '' }, { at: 2, removing: 0, text: 'c' }, { at: 0, removing: 3, text: '' }]],
        ['typing joins the step before it only, not one further back',
            [[0, '', 'a'], [5, 'x', 'y'], [1, '', 'b']],
            [{ at: 1, removing: 1, text: '' }, { at: 5, removing: 1, text: 'x' }, { at: 0, removing: 1, text: '' }]],
        ['characters are counted as code points, in a long paste of emoji too',
            [[0, '', '😀'.repeat(70)], [70, '', 'x'.repeat(65)]],
            [{ at: 0, removing: 135, text: '' }]],
    ];
    for (const [name, edits, undone] of cases) {
        it(name, () => {
            const history = createHistory();
            for (const edit of edits)
                history.edited(...edit);
            assert.deepEqual(undoAll(history), undone);
        });
    }

    it('a Redo puts back what the Undo took, and an Undo then takes it again', () => {
        const history = createHistory();
        history.edited(0, '', 'ab');
        history.edited(0, 'ab', 'xyz');
        assert.deepEqual(history.undo(), { at: 0, removing: 3, text: 'ab' });
        assert.deepEqual(history.undo(), { at: 0, removing: 2, text: '' });
        assert.deepEqual(history.redo(), { at: 0, removing: 0, text: 'ab' });
        assert.deepEqual(history.redo(), { at: 0, removing: 2, text: 'xyz' });
        assert.equal(history.redo(), null);
        assert.deepEqual(history.undo(), { at: 0, removing: 3, text: 'ab' });
    });

    it('a Redo of letters typed on puts them all back', () => {
        const history = createHistory();
        for (const [at, letter] of [[0, 'a'], [1, 'b'], [2, 'c']])
            history.edited(at, '', letter);
        history.undo();
        assert.deepEqual(history.redo(), { at: 0, removing: 0, text: 'abc' });
    });

    it('an edit after an Undo leaves nothing to redo, after a Redo of nothing too', () => {
        const history = createHistory();
        history.edited(0, '', 'a');
        history.edited(4, '', 'b');
        assert.equal(history.redo(), null);
        history.undo();
        history.undo();
        history.edited(0, '', 'c');
        assert.equal(history.redo(), null);
        assert.deepEqual(undoAll(history), [{ at: 0, removing: 1, text: '' }]);
    });

    it('keeps the latest hundred steps', () => {
        const history = createHistory();
        for (let i = 0; i <= 100; ++i)
            history.edited(0, '', String(i % 10)); // each before the last: a step each
        const steps = undoAll(history);
        assert.equal(steps.length, 100);
        assert.deepEqual(steps.at(-1), { at: 0, removing: 1, text: '' });
    });

    it('forgets every step, done and undone', () => {
        const history = createHistory();
        history.edited(0, '', 'a');
        history.edited(3, '', 'b');
        history.edited(6, '', 'c');
        history.undo();
        history.undo();
        history.reset();
        assert.equal(history.redo(), null);
        assert.equal(history.undo(), null);
    });
});
