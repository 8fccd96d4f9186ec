#!/usr/bin/env bash
# Measures the .wasm under Node beside the native program, after run.sh has
# made the inputs in the native program's bench folder: start-up as a ratio
# to Node running an empty WASI module, the large inputs as a ratio to the
# native program; and the page: its size, plain and gzipped, and the time
# from its load to the first prompt in Chromium, as it comes and on a slow
# phone, their loads taking turns with those of EARLIER_PAGE (the page as
# an earlier commit made it, bench/page_at.sh), Lighthouse's mobile
# performance of both (bench/lighthouse.mjs), a paste of 5 and 50 MB as
# one answer in Chromium and Firefox (bench/paste.mjs), and what RUNS runs
# (300) in one page leave on its heap in both browsers, beside the earlier
# page's, their runs taking turns (bench/many_runs.mjs). The page's
# targets are printed last, a met or missed line each; a missed one fails
# the script, once all is printed.
#   [RUNS=300] bench/wasm.sh WASM NATIVE_PROGRAM PAGE EARLIER_PAGE
set -euo pipefail

here=$(dirname "$(realpath "$0")")
source "$here/../fail_need_worked_example.sh"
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
    hyperfine --style none --warmup 3 --runs "$runs" --export-json wasm-times.json "$@" >/dev/null 2>&1 ||
        fail "hyperfine could not time: $*"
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

# The page's measures print their figures, then their targets as met or
# missed lines, and fail when one is missed.
targets=()
missed=0
measure() { # SCRIPT ARGUMENT...: its figures into the array measured
    local output status=0
    output=$(node "$here/$1" "${@:2}") || status=$?
    mapfile -t measured < <(grep -vE '^(met|missed): ' <<<"$output")
    mapfile -t -O ${#targets[@]} targets < <(grep -E '^(met|missed): ' <<<"$output")
    [ $status = 0 ] || missed=1
}
# The page: the median, over nine loads, of the time from the start of the
# load to the first prompt on the screen, as it comes and on a slow phone,
# beside the earlier page's.
measure first_prompt.mjs "${pages[@]}"
first_prompt=("${measured[@]}")
[[ ${#first_prompt[@]} -eq ${#pages[@]} ]] || fail "the pages' first prompts were not timed"
measure lighthouse.mjs "${pages[@]}"
lighthouse=("${measured[@]}")
[[ ${#lighthouse[@]} -eq ${#pages[@]} ]] || fail "Lighthouse did not audit the pages"
# And a long paste as one answer, in both browsers.
mapfile -t paste < <(node "$here/paste.mjs" "$page")
[[ ${#paste[@]} -eq 6 ]] || fail "the page's long paste was not timed"
# And the heap after many runs, in both browsers.
measure many_runs.mjs "${pages[@]}"
heap=("${measured[@]}")
[[ ${#heap[@]} -eq $((2 * ${#pages[@]})) ]] || fail "the pages' heaps after many runs were not measured"

echo "The .wasm under Node (src/wasi-run.mjs): wall time as a ratio, medians of hyperfine's runs."
echo
echo "| run | wall time | against |"
echo "|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
sizes() { echo "$(stat -c %s "$1") bytes, $(gzip -9 -c "$1" | wc -c) gzipped"; }
prompt() { read -r as_it_comes slowed <<<"$1"; echo "$as_it_comes ms, and $slowed ms on a phone slowed 6×"; }
scores() { read -r score blocking <<<"$1"; echo "$score, with $blocking ms of blocking time"; }
beside=
[ ${#pages[@]} = 1 ] ||
    beside=", beside $(prompt "${first_prompt[1]}") for ${earlier_page##*/} ($(sizes "$earlier_page")), their loads taking turns"
echo "The page: $(sizes "$page"); from load to the first prompt in Chromium: $(prompt "${first_prompt[0]}")$beside."
beside=
[ ${#pages[@]} = 1 ] || beside=", beside $(scores "${lighthouse[1]}") for ${earlier_page##*/}"
echo "Lighthouse's mobile performance: $(scores "${lighthouse[0]}")$beside."
echo
echo "A paste as one answer on the page:"
echo
printf -- '- %s\n' "${paste[@]}"
echo
echo "The heap after many runs in one page:"
echo
printf -- '- %s\n' "${heap[@]}"
echo
printf '%s\n' "${targets[@]}"
exit $missed
