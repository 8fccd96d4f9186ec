#!/usr/bin/env bash
# Measures the .wasm under Node beside the native program, after run.sh has
# made the inputs in the native program's bench folder: start-up as a ratio
# to Node running an empty WASI module, the large inputs as a ratio to the
# native program (hyperfine's medians); and the page's size, plain and gzipped, beside
# EARLIER_PAGE's (the page as an earlier commit made it, bench/page_at.sh)
# where it is given. Its targets: the start-up at most 1.15 times Node's
# own, and the page within its budget of bytes, plain and gzipped, which a
# change that makes it bigger raises on purpose or not at all.
#   bench/wasm.sh WASM NATIVE_PROGRAM PAGE [EARLIER_PAGE]
set -euo pipefail

here=$(dirname "$(realpath "$0")")
source "$here/../script_helpers.sh"
source "$here/target_lines.sh"
fail_prefix=bench
launcher=$here/../src/wasi-run.mjs
wasm=$(realpath "$1")
native=$(realpath "$2")
page=$(realpath "$3")
# Without the earlier commit (a shallow clone, the source archive) there is
# no earlier page: the page is measured alone.
earlier_page=
[ -z "${4:-}" ] || earlier_page=$(realpath "$4")
page_budget=488000
gzipped_page_budget=141500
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

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds_of() { # COMMAND: its wall time, once
    local start=$EPOCHREALTIME
    eval "$1" > /dev/null || fail "$1 failed"
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }'
}

# Start-up: 31 rounds, each running both once in a shuffled order, after
# three of each to warm the caches; the median of the rounds' ratios, so
# that other work on the machine weighs on both sides of each.
start_up_commands=("$launcher empty.wasm < empty.txt" "$launcher $wasm < scripted.txt")
for _ in 1 2 3; do
    for command in "${start_up_commands[@]}"; do seconds_of "$command" > /dev/null; done
done
start_up_ratios=() empty_times=() wasm_times=()
for ((round = 0; round < 31; round++)); do
    declare -A took=()
    for i in $(shuf -e 0 1); do took[$i]=$(seconds_of "${start_up_commands[i]}"); done
    start_up_ratios+=("$(ratio "${took[1]}" "${took[0]}")")
    empty_times+=("${took[0]}")
    wasm_times+=("${took[1]}")
    unset took
done
start_up=$(printf '%s\n' "${start_up_ratios[@]}" | median)
wasm_start=$(printf '%s\n' "${wasm_times[@]}" | median)
empty_start=$(printf '%s\n' "${empty_times[@]}" | median)
rows=("| start-up, scripted input | $(printf %.2f "$start_up") ($(ms "$wasm_start") / $(ms "$empty_start")) | Node running an empty WASI module (the medians of 31 rounds taking turns) |")
for input in blank-lines long-name long-number; do
    cmp -s <("$launcher" "$wasm" < $input.txt) <("$native" < $input.small) ||
        fail "the output of the .wasm for $input.txt differs from the output for $input.small"
    mapfile -t times < <(median_seconds 5 "$native < $input.txt" "$launcher $wasm < $input.txt")
    rows+=("| $input | $(ratio "${times[1]}" "${times[0]}") ($(ms "${times[1]}") / $(ms "${times[0]}")) | the native program |")
done

echo "The .wasm under Node (src/wasi-run.mjs): wall time as a ratio, medians of hyperfine's runs."
echo
echo "| run | wall time | against |"
echo "|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
sizes() { echo "$(stat -c %s "$1") bytes, $(gzip -9 -c "$1" | wc -c) gzipped"; }
beside=
[ -z "$earlier_page" ] || beside=", beside ${earlier_page##*/}'s $(sizes "$earlier_page")"
echo "The page: $(sizes "$page")$beside."
echo
at_most "start-up of the .wasm under Node, against Node running an empty module" "$(printf %.2f "$start_up")" 1.15
at_most "the page's size" "$(stat -c %s "$page")" "$page_budget" " bytes"
at_most "the page's size gzipped" "$(gzip -9 -c "$page" | wc -c)" "$gzipped_page_budget" " bytes"
exit_with_targets
