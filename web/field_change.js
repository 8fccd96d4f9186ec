// What an edit of a text field did, from what it held before and holds
// after, and where its caret is after (in UTF-16 units, as the field
// counts them): the characters from `from` up to `to` of `before`
// (counted as the line counts them, a code point each) replaced by
// `text`. The text put in ends at the caret, which tells where a
// character went into a run of the same ones.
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
    const high = (at) => at > 0 && at < before.length && /[\ud800-\udbff]/.test(before[at - 1])
        && /[\udc00-\udfff]/.test(before[at]);
    if (high(prefix))
        --prefix; // not between the halves of a character
    if (high(before.length - suffix))
        --suffix;
    const from = codePoints(before, 0, prefix);
    return { from, to: from + codePoints(before, prefix, before.length - suffix),
        text: after.slice(prefix, after.length - suffix) };
}

function codePoints(text, from, to) {
    let count = 0;
    for (let i = from; i < to; ++i) {
        const unit = text.charCodeAt(i);
        if (unit < 0xdc00 || unit > 0xdfff || i === from || !/[\ud800-\udbff]/.test(text[i - 1]))
            ++count;
    }
    return count;
}
