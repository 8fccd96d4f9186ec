#!/usr/bin/env bash
# Measures the .wasm under Node beside the native program, after run.sh has
# made the inputs in the native program's bench folder: start-up as a ratio
# to Node running an empty WASI module, the large inputs as a ratio to the
# native program; and the page: its size, plain and gzipped, and the time
# from its load to the first prompt in Chromium, their loads taking turns
# with those of EARLIER_PAGE (the page as an earlier commit made it,
# bench/page_at.sh), a paste of 5 and 50 MB as one answer in Chromium
# and Firefox (bench/paste.mjs), and what 600 runs in one page leave on its
# heap, beside the earlier page's, their runs taking turns
# (bench/many_runs.mjs).
#   bench/wasm.sh WASM NATIVE_PROGRAM PAGE EARLIER_PAGE
set -euo pipefail

here=$(dirname "$(realpath "$0")")
source "$here/../script_helpers.sh"
fail_prefix=bench
launcher=$here/../src/wasi-run.mjs
wasm=$(realpath "$1")
native=$(realpath "$2")
page=$(realpath "$3")
earlier_page=$(realpath -m "$4")
# Without the earlier commit (a shallow clone, the source archive) there is
# no earlier page: the page is measured alone.
pages=("$page")
if [ -e "$earlier_page" ]; then pages+=("$earlier_page"); fi
cd "$(dirname "$native")/bench"

# A WASI module that does nothing: what Node costs to start one.
printf 'void _start(void) { }\n' > empty.c
clang --target=wasm32-wasi -O2 -nostdlib -Wl,--no-entry -Wl,--export=_start -o empty.wasm empty.c ||
    fail "the empty WASI module does not build"

median_seconds() { # RUNS COMMAND...
    local runs=$1 medians
    shift
    run_logged wasm-times.log hyperfine --style none --warmup 3 --runs "$runs" --export-json wasm-times.json "$@"
    medians=$(sed -n 's/.*"median": *\([0-9.e+-]*\).*/\1/p' wasm-times.json)
    [ "$(grep -c . <<<"$medians")" = $# ] || fail "hyperfine gave no median for each of: $*"
    echo "$medians"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.0f ms", s * 1000 }'; }

rows=()
mapfile -t times < <(median_seconds 30 "$launcher empty.wasm < empty.txt" "$launcher $wasm < scripted.txt")
rows+=("| start-up, scripted input | $(ratio "${times[1]}" "${times[0]}") ($(ms "${times[1]}") / $(ms "${times[0]}")) | Node running an empty WASI module |")
for input in blank-lines long-name long-number; do
    cmp -s <("$launcher" "$wasm" < $input.txt) <("$native" < $input.small) ||
        fail "the output of the .wasm for $input.txt differs from the output for $input.small"
    mapfile -t times < <(median_seconds 5 "$native < $input.txt" "$launcher $wasm < $input.txt")
    rows+=("| $input | $(ratio "${times[1]}" "${times[0]}") ($(ms "${times[1]}") / $(ms "${times[0]}")) | the native program |")
done

# The page: the median, over seven loads, of the time from the start of the
# load to the first prompt on the screen, beside the earlier page's.
mapfile -t first_prompt < <(node "$here/first_prompt.mjs" "${pages[@]}")
[[ ${#first_prompt[@]} -eq ${#pages[@]} ]] || fail "the pages' first prompts were not timed"
# And a long paste as one answer, in both browsers.
mapfile -t paste < <(node "$here/paste.mjs" "$page")
[[ ${#paste[@]} -eq 6 ]] || fail "the page's long paste was not timed"
# And the heap after many runs.
mapfile -t heap < <(node "$here/many_runs.mjs" "${pages[@]}")
[[ ${#heap[@]} -eq ${#pages[@]} ]] || fail "the pages' heaps after many runs were not measured"

echo "The .wasm under Node (src/wasi-run.mjs): wall time as a ratio, medians of hyperfine's runs."
echo
echo "| run | wall time | against |"
echo "|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
sizes() { echo "$(stat -c %s "$1") bytes, $(gzip -9 -c "$1" | wc -c) gzipped"; }
beside=
[ ${#pages[@]} = 1 ] ||
    beside=", beside ${first_prompt[1]} ms for ${earlier_page##*/} ($(sizes "$earlier_page")), their loads taking turns"
echo "The page: $(sizes "$page"); from load to the first prompt in Chromium: ${first_prompt[0]} ms$beside."
echo
echo "A paste as one answer on the page:"
echo
printf -- '- %s\n' "${paste[@]}"
echo
beside=
[ ${#pages[@]} = 1 ] || beside=", beside ${heap[1]} for ${earlier_page##*/}"
echo "The heap in Chromium after many runs in one page: ${heap[0]}$beside."
