#!/usr/bin/env bash
# Long answers against the floors that no reader of them can beat, after
# run.sh has made the large inputs in the native program's bench folder:
# the program `< file` against `dd bs=128K` (and its SSE2 build, without
# the run-time choice of AVX2, beside it), through a pipe from another core
# against `cat | cat`, against a reader that only reads (pipe_reader.c) and
# against one that copies nothing (pipe_splicer.c), and the .wasm under
# Node against the native program and against a WASI module that only
# reads. Each round runs every command once, in a shuffled order, and takes
# each ratio within the round; the table shows the median of the rounds'
# ratios, and the targets below it, each a line, met or missed by the
# highest of the inputs' ratios; a missed one fails the run at its end.
# ROUNDS is 11 by default for inputs of a GiB or more, and 41 for smaller
# ones, whose commands take a few milliseconds, where a moment of other
# work moves one round's ratio by a tenth.
#   bench/floors.sh PROGRAM SSE2_PROGRAM WASM [ROUNDS]
set -euo pipefail

here=$(dirname "$(realpath "$0")")
source "$here/../script_helpers.sh"
source "$here/target_lines.sh"
fail_prefix=bench
launcher=$here/../src/wasi-run.mjs
program=$(realpath "$1")
sse2=$(realpath "$2")
wasm=$(realpath "$3")
cd "$(dirname "$program")/bench"
[ -f long-name.txt ] || fail "long-name.txt is missing: run bench/run.sh first"
rounds=${4:-$(($(stat -c %s long-name.txt) >= 1 << 30 ? 11 : 41))}

clang --target=wasm32-wasi -O2 -o read-only.wasm "$here/read_only.c" ||
    fail "the WASI module that only reads does not build"
for floor in pipe_reader pipe_splicer; do
    cc -O2 -o "$floor" "$here/$floor.c" || fail "$floor.c does not build"
done

# Two cores of those this run may use: the pipe's writer on the first, its
# reader on the second; everything else on the second, Node on both.
mapfile -t cores < <(awk -F'\t' '/^Cpus_allowed_list/ {
    n = split($2, ranges, ",")
    for (i = 1; i <= n; i++) {
        split(ranges[i], ends, "-")
        last = ends[2] == "" ? ends[1] : ends[2]
        for (c = ends[1]; c <= last; c++) print c
    }
}' /proc/self/status | head -n 2)
writer=${cores[0]}
reader=${cores[1]:-${cores[0]}}
[ "$writer" != "$reader" ] || echo "bench: one core only: the pipe's writer and reader share it" >&2

names=(program sse2 dd pipe cat-cat wasm read-only pipe-reader pipe-splicer)
commands_for() { # INPUT: the commands, in the order of `names`
    printf '%s\n' \
        "taskset -c $reader $program < $1" \
        "taskset -c $reader $sse2 < $1" \
        "taskset -c $reader dd if=$1 bs=128K of=/dev/null status=none" \
        "taskset -c $writer cat $1 | taskset -c $reader $program" \
        "taskset -c $writer cat $1 | taskset -c $reader cat" \
        "taskset -c $writer,$reader $launcher $wasm < $1" \
        "taskset -c $writer,$reader $launcher read-only.wasm < $1" \
        "taskset -c $writer cat $1 | taskset -c $reader ./pipe_reader" \
        "taskset -c $writer cat $1 | taskset -c $reader ./pipe_splicer"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

rows=()
declare -A worst=() # each column's highest ratio over the inputs
for input in blank-lines long-name long-number long-height; do
    [ -f $input.txt ] || fail "$input.txt is missing: run bench/run.sh first"
    mapfile -t commands < <(commands_for $input.txt)
    expected=$("$program" < $input.small)
    for i in 0 1 3 5; do
        [ "$(eval "${commands[i]}")" = "$expected" ] ||
            fail "${names[i]} on $input.txt does not give the output of $input.small"
    done
    eval "${commands[2]}" # the file in the page cache before the first round
    declare -A ratios=()
    for ((round = 0; round < rounds; round++)); do
        declare -A seconds=()
        for i in $(shuf -e "${!commands[@]}"); do
            start=$EPOCHREALTIME
            eval "${commands[i]}" > /dev/null || fail "${names[i]} failed on $input.txt"
            seconds[$i]=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
        done
        ratios[file]+="$(ratio "${seconds[0]}" "${seconds[2]}") "
        ratios[sse2]+="$(ratio "${seconds[1]}" "${seconds[2]}") "
        ratios[pipe]+="$(ratio "${seconds[3]}" "${seconds[4]}") "
        ratios[native]+="$(ratio "${seconds[5]}" "${seconds[0]}") "
        ratios[reading]+="$(ratio "${seconds[5]}" "${seconds[6]}") "
        ratios[pipe-reader]+="$(ratio "${seconds[3]}" "${seconds[7]}") "
        ratios[pipe-splicer]+="$(ratio "${seconds[3]}" "${seconds[8]}") "
    done
    row="| $input"
    for column in file sse2 pipe pipe-reader pipe-splicer native reading; do
        shown=$(tr ' ' '\n' <<<"${ratios[$column]}" | grep . | median | xargs printf '%.2f')
        row+=" | $shown"
        worst[$column]=$(awk -v a="${worst[$column]:-0}" -v b="$shown" 'BEGIN { print (b > a ? b : a) }')
    done
    rows+=("$row |")
    unset ratios
done

echo "Long answers of $(numfmt --to=iec "$(stat -c %s long-name.txt)") bytes against their floors: the median of $rounds interleaved rounds' ratios (cores $writer and $reader)."
echo
echo "| input | \`< file\` / dd bs=128K | SSE2 alone / dd | pipe from another core / \`cat \| cat\` | pipe / a reader that only reads | pipe / a reader that copies nothing | WASI under Node / native | WASI / a WASI module that only reads |"
echo "|---|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"

# The targets, each against the floor that holds for it, on every input.
echo
at_most "\`< file\` against dd bs=128K" "${worst[file]}" 1.25
at_most "a pipe against a reader that only reads" "${worst[pipe-reader]}" 1.10
at_most "WASI under Node against a WASI module that only reads" "${worst[reading]}" 1.30
exit_with_targets
