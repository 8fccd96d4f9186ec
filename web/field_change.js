// What an edit of a text field did, from what it held before and holds
// after, and where its caret is after (in UTF-16 units, as the field
// counts them): the characters from `from` up to `to` of `before`
// (counted as the line counts them, cell_widths.js's) replaced by `text`.
// The text put in ends at the caret, which tells where a character went
// into a run of the same ones. An edit inside a character (one mark of
// a letter taken) replaces the character whole.
import { graphemes } from './cell_widths.js';

export function change(before, after, caret) {
    const shorter = Math.min(before.length, after.length);
    let prefix = 0;
    while (prefix < shorter && before.charCodeAt(prefix) === after.charCodeAt(prefix))
        ++prefix;
    let suffix = 0;
    const most = Math.min(before.length, after.length - caret);
    while (suffix < most && before.charCodeAt(before.length - 1 - suffix) === after.charCodeAt(after.length - 1 - suffix))
        ++suffix;
    prefix = Math.min(prefix, shorter - suffix);
    // to the characters' edges: the start of the one the prefix ends in,
    // the end of the one the suffix starts in
    const characters = graphemes(before);
    let from = 0;
    let unit = 0;
    while (from < characters.length && unit + characters[from].length <= prefix)
        unit += characters[from++].length;
    const start = unit;
    let to = from;
    while (to < characters.length && unit < before.length - suffix)
        unit += characters[to++].length;
    const end = unit;
    return { from, to, text: after.slice(start, after.length - (before.length - end)) };
}
