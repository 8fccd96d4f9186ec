#!/usr/bin/env bash
# Measures the program side by side with the plain C one (baseline.c, scanf
# and printf) and prints one table of ratios; with STATIC, the statically
# linked build of the archives too, in the same tables. Then its targets,
# which depend on nothing of the machine's load: a run in no more
# instructions than the C program's, the static build's start in at most
# half of them, since it skips the loader, and a large input's peak memory
# at most a read buffer (128 KiB) and as much again above the scripted
# input's, since no answer is held whole.
#   bench/run.sh PROGRAM [SIZE [STATIC]]    SIZE of each large input, 1G by default
# Any tool missing, any measurement that fails and any large input whose
# output is not its small input's stops the run with status 1, saying which;
# the tables are printed only once every cell is measured, and a missed
# target fails the run after them.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
source "$here/../script_helpers.sh"
source "$here/target_lines.sh"
fail_prefix=bench
need cc:gcc valgrind:valgrind hyperfine:hyperfine /usr/bin/time:time

program=$(realpath "$1")
size=$(numfmt --from=iec "${2:-1G}")
programs=("$program")
labels=("")
if [ -n "${3:-}" ]; then
    programs+=("$(realpath "$3")")
    labels+=(", static")
fi
work=$(dirname "$program")/bench
mkdir -p "$work"
cd "$work"

cc -O2 -o baseline "$here/baseline.c" || fail "the C baseline does not build"
baseline=$work/baseline

printf %s "$worked_example" > scripted.txt
: > empty.txt

# The large inputs, each with the small one whose output it must give.
# (long-height is for floors.sh.)
if [ "$(stat -c %s blank-lines.txt 2>/dev/null)" != "$size" ] ||
    [ "$(stat -c %s long-height.txt 2>/dev/null)" != "$size" ]; then
    { printf '7'; { yes $' \t \r' || true; } | head -c $((size - 15)); printf 'Ann 20 170 60\n'; } > blank-lines.txt
    { printf '7 '; head -c $((size - 13)) /dev/zero | tr '\0' 'a'; printf ' 20 170 60\n'; } > long-name.txt
    { head -c $((size - 16)) /dev/zero | tr '\0' '0'; printf '7 Ann 20 170 60\n'; } > long-number.txt
    { printf '7 Ann 20 170.'; head -c $((size - 18)) /dev/zero | tr '\0' '0'; printf '1 60\n'; } > long-height.txt
fi
printf '7\n\t\r\nAnn 20 170 60\n' > blank-lines.small
printf '7 %s 20 170 60\n' "$(head -c 100 /dev/zero | tr '\0' 'a')" > long-name.small
printf '0007 Ann 20 170 60\n' > long-number.small
printf '7 Ann 20 170.00000000001 60\n' > long-height.small

# Each measurement prints one number, or says what failed and fails.
instructions() { # PROGRAM INPUT
    local count
    count=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" < "$2" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
    [[ $count =~ ^[0-9]+$ ]] || fail "callgrind counted no instructions for $1 < $2"
    echo "$count"
}

peak_kib() { # PROGRAM INPUT: the median of several runs
    local peaks
    peaks=$(for _ in 1 2 3 4 5 6 7; do
        /usr/bin/time -f %M "$1" < "$2" 2>&1 >/dev/null | tail -n 1
    done | sort -n)
    [ "$(grep -cE '^[0-9]+$' <<<"$peaks")" = 7 ] || fail "/usr/bin/time measured no peak memory for $1 < $2"
    sed -n 4p <<<"$peaks"
}

median_seconds() { # RUNS COMMAND...: the median wall time of each command, one a line
    local runs=$1 medians
    shift
    run_logged times.log hyperfine --style none --warmup 3 --runs "$runs" --export-json times.json "$@"
    medians=$(sed -n 's/.*"median": *\([0-9.e+-]*\).*/\1/p' times.json)
    [ "$(grep -c . <<<"$medians")" = $# ] || fail "hyperfine gave no median for each of: $*"
    echo "$medians"
}

# hyperfine takes its measure of the shell's own start off each run: on a
# busy machine that can leave a run of the small input nothing, and its
# ratio is then not known.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", a / b; else printf "unknown" }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.2f MiB", k / 1024 }'; }

# Each program's command on an input, after those given.
commands() { # INPUT COMMAND...
    local input=$1 program
    shift
    printf '%s\n' "$@"
    for program in "${programs[@]}"; do
        echo "$program < $input"
    done
}

small_rows=()
targets=()
declare -A scripted_peak=() # each program's
for input in scripted empty; do
    theirs=$(instructions "$baseline" $input.txt)
    their_peak=$(peak_kib "$baseline" $input.txt)
    mapfile -t timed < <(commands $input.txt "$baseline < $input.txt")
    measured=$(median_seconds 300 "${timed[@]}")
    mapfile -t times <<<"$measured" # the C program's, then each program's
    for i in "${!programs[@]}"; do
        mine=$(instructions "${programs[i]}" $input.txt)
        my_peak=$(peak_kib "${programs[i]}" $input.txt)
        small_rows+=("$(printf '| %s input%s | %s (%s / %s) | %s (%s / %s) | %s |' "$input" "${labels[i]}" \
            "$(ratio "$mine" "$theirs")" "$mine" "$theirs" \
            "$(ratio "$my_peak" "$their_peak")" "$(mib "$my_peak")" "$(mib "$their_peak")" \
            "$(ratio "${times[i + 1]}" "${times[0]}")")")
        if [ -z "${labels[i]}" ]; then
            targets+=("instructions, $input input|$mine|$theirs| instructions")
        elif [ "$input" = empty ]; then
            targets+=("start-up, static, empty input|$mine|$((theirs / 2))| instructions")
        fi
        [ "$input" != scripted ] || scripted_peak[$i]=$my_peak
    done
done

large_rows=()
for input in blank-lines long-name long-number; do
    their_peak=$(peak_kib "$baseline" $input.txt)
    mapfile -t timed < <(commands $input.txt "wc -l < $input.txt" "$baseline < $input.txt")
    measured=$(median_seconds 5 "${timed[@]}")
    mapfile -t times <<<"$measured" # wc -l's, the C program's, then each program's
    for i in "${!programs[@]}"; do
        cmp -s <("${programs[i]}" < $input.txt) <("$program" < $input.small) ||
            fail "the output of ${programs[i]} for $input.txt differs from the output for $input.small"
        my_peak=$(peak_kib "${programs[i]}" $input.txt)
        targets+=("peak memory, $input${labels[i]}|$my_peak|$((scripted_peak[$i] + 256))| KiB")
        large_rows+=("$(printf '| %s%s | %s | %s | %s | %s | %s |' "$input" "${labels[i]}" \
            "$(ratio "${times[i + 2]}" "${times[0]}")" "$(ratio "${times[i + 2]}" "${times[1]}")" \
            "$(mib "$my_peak")" "$(mib "$their_peak")" "as for the small input")")
    done
done

echo "Ratios to the plain C program (scanf and printf, -O2), measured side by side in one run."
echo
echo "| run | instructions | peak memory | wall time |"
echo "|---|---|---|---|"
printf '%s\n' "${small_rows[@]}"
echo
echo "Large inputs of $(numfmt --to=iec "$size") bytes: wall time as a ratio to \`wc -l\` on the same file and to the C program."
echo
echo "| input | time / wc -l | time / C program | peak memory | C program's peak memory | output |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${large_rows[@]}"
echo
for target in "${targets[@]}"; do
    IFS='|' read -r what figure bound unit <<<"$target"
    at_most "$what" "$figure" "$bound" "$unit"
done
exit_with_targets
