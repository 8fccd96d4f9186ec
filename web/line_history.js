// The edits of the line being typed, for Undo and Redo, which act on that
// line and nothing before it: each edit what it removed and what it put in
// at a place (a character's index), text typed on at the same place one
// edit, the latest hundred. It knows nothing of the page, so that Node can
// test it, through the line discipline.
import { graphemes } from './cell_widths.js';

const depth = 100;

// Characters, as the line keeps them.
const count = (text) => graphemes(text).length;

export function createHistory() {
    const done = [];
    const undone = [];
    return {
        // `removedCount` and `insertedCount` are the characters of each,
        // where the caller knows them (a long line's are costly to count).
        edited(at, removed, inserted, removedCount = count(removed), insertedCount = count(inserted)) {
            undone.length = 0;
            const last = done[done.length - 1];
            if (last && removed === '' && last.removed === '' && at === last.at + last.count) {
                last.inserted += inserted;
                last.count += insertedCount;
                return;
            }
            done.push({ at, removed, inserted, count: insertedCount, removedCount });
            if (done.length > depth)
                done.shift();
        },
        // What an Undo does: put `text` in place of `removing` characters at `at`; null, nothing.
        undo() {
            const step = done.pop();
            if (!step)
                return null;
            undone.push(step);
            return { at: step.at, removing: step.count, text: step.removed };
        },
        redo() {
            const step = undone.pop();
            if (!step)
                return null;
            done.push(step);
            return { at: step.at, removing: step.removedCount, text: step.inserted };
        },
        reset() {
            done.length = 0;
            undone.length = 0;
        },
    };
}
