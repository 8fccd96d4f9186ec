#!/usr/bin/env bash
# Runs every part of `make bench` after the builds it needs, each to its
# end whatever the others gave: its output goes to the terminal and, but
# for what it writes to standard error, into RECORD, the record that the
# docs link to. A part checks its targets with lines of its own,
#   met: WHAT: FIGURE (target: BOUND)
#   missed: WHAT: FIGURE (target: BOUND)
# and fails if one is missed (a line "not yet a target: ..." is an aim
# shown, no target). Once every part has run, the missed targets
# and the parts that failed are named again, and the run fails if any did.
#   bench/all.sh RECORD SIZE RUNS EARLIER_PAGE
# SIZE is that of each large input, RUNS how many runs of the page its
# heap is measured after; EARLIER_PAGE the page of an earlier commit
# (bench/page_at.sh), measured beside the page where it exists.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
top=$(realpath "$here/..")
source "$here/../script_helpers.sh"
fail_prefix=bench
[ $# = 4 ] || fail "usage: bench/all.sh RECORD SIZE RUNS EARLIER_PAGE"
record=$(realpath -m "$1")
size=$2
runs=$3
earlier_page=$(realpath -m "$4")
cd "$top"

release=build/release/personal-details
# The pages by their full paths, which the browsers open as file:// URLs.
pages=("$top/build/web/personal-details.html")
[ ! -e "$earlier_page" ] || pages+=("$earlier_page")

# The parts, each a title and a command, in the order they run.
parts=(
    "Start-up and large inputs, beside the C program"
    "bench/run.sh $release $size build/standalone/personal-details"
    "The .wasm under Node, and the page's size"
    "bench/wasm.sh build/release-wasi/personal-details.wasm $release ${pages[*]}"
    "The page's first prompt"
    "node bench/first_prompt.mjs ${pages[*]}"
    "Lighthouse's mobile performance"
    "node bench/lighthouse.mjs ${pages[*]}"
    "A paste as one answer on the page"
    "node bench/paste.mjs ${pages[0]}"
    "The page's heap after $runs runs"
    "env RUNS=$runs node bench/many_runs.mjs ${pages[*]}"
    "Keys on a long line still being typed"
    "node --expose-gc --max-old-space-size=8192 bench/long_line.mjs"
    "Long answers against their floors"
    "bench/floors.sh $release build/release-sse2/personal-details build/release-wasi/personal-details.wasm"
)

# Output as Markdown: tables as they are, target lines as a list, every
# other line a paragraph; each wrapped at 80 columns but the tables.
as_markdown() {
    awk '
        function wrap(text, indent,    words, n, i, line) {
            n = split(text, words, " ")
            line = words[1]
            for (i = 2; i <= n; i++) {
                if (length(line) + 1 + length(words[i]) > 80) {
                    print line
                    line = indent words[i]
                } else
                    line = line " " words[i]
            }
            print line
        }
        /^$/ { if (kind != "") print ""; kind = ""; next }
        /^\|/ { if (kind != "" && kind != "table") print ""; print; kind = "table"; next }
        /^(met|missed|not yet a target): / { if (kind != "" && kind != "list") print ""; wrap("- " $0, "  "); kind = "list"; next }
        { if (kind != "") print ""; wrap($0, ""); kind = "text" }
    '
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
{
    echo "# Benchmarks"
    echo
    echo "Written by \`make bench\` (\`bench/all.sh\`) on $(date -u +%Y-%m-%d), at commit" \
        "$(git rev-parse --short HEAD 2>/dev/null || echo unknown): large inputs of" \
        "$(numfmt --to=iec "$(numfmt --from=iec "$size")") bytes, the page's heap after $runs runs;" \
        "$(nproc) cores of $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
        "a load of $(cut -d ' ' -f 1 /proc/loadavg) at the start. Below 1 is better in every ratio." \
        "Each target is a line: met or missed, the figure, the bound."
} | as_markdown > "$work/record"
for ((i = 0; i < ${#parts[@]}; i += 2)); do
    title=${parts[i]}
    command=${parts[i + 1]}
    echo "bench: $title: $command" >&2
    status=0
    $command | tee "$work/part" || status=$?
    cat "$work/part" >> "$work/parts"
    [ "$status" = 0 ] || failed+=("$title (status $status)")
    {
        echo
        echo "## $title"
        echo
        fence='```'
        printf '%s\n%s\n%s\n\n' "${fence}sh" "${command//$top\//}" "$fence"
        as_markdown < "$work/part"
    } >> "$work/record"
done
mkdir -p "$(dirname "$record")"
cp "$work/record" "$record"
echo "bench: the record is in $1" >&2

missed=$(grep -h '^missed: ' "$work"/parts || true)
if [ -n "$missed" ] || [ ${#failed[@]} != 0 ]; then
    [ -z "$missed" ] || printf 'bench: %s\n' "$missed" >&2
    [ ${#failed[@]} = 0 ] || printf 'bench: failed: %s\n' "${failed[@]}" >&2
    exit 1
fi
