#!/usr/bin/env bash
# What the checks' jobs (tests/jobs/jobs.sh) promise: jobs side by side as the
# cores allow and queued past them, in the order AFTER asks; the first
# failure shown with its whole log and failing the run, the others stopped;
# nothing a job started left running. Each case runs the scheduler in a
# folder of its own, as if the machine had the cores it names.
#   tests/jobs/jobs_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
scheduler=$PWD/tests/jobs/jobs.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A case that fails is told, and the others still run.
case_fails() { # MESSAGE...
    echo "jobs test failed: $*" >&2
    failures=$((failures + 1))
}

# Runs the jobs that the script on standard input names, as if on CORES
# cores, in the folder FOLDER: its output in FOLDER/output, its status
# returned.
run_on() { # CORES FOLDER
    local folder=$work/$2
    mkdir -p "$folder"
    { echo "source '$scheduler'"; cat; echo run_jobs; } >"$folder/jobs"
    (cd "$folder" && CHECKS_CORES=$1 bash -eu jobs >output 2>&1)
}

# Two jobs that each wait for the other: they pass only side by side.
status=0
run_on 2 side-by-side <<'EOF' || status=$?
job a 1 "" "touch a; for _ in \$(seq 100); do [ -e b ] && exit; sleep 0.1; done; exit 1"
job b 1 "" "touch b; for _ in \$(seq 100); do [ -e a ] && exit; sleep 0.1; done; exit 1"
EOF
[ "$status" = 0 ] || case_fails "two one-core jobs on two cores did not run at once: $(cat "$work/side-by-side/output")"

# On one core, jobs of one core, and one that asks for more than there is,
# run one at a time, each to its end, and one after those that it waits
# for, though it is named first.
status=0
run_on 1 queued <<'EOF' || status=$?
job c 1 "a b" "echo c begins >>../trace; echo c ends >>../trace"
job a 1 "" "echo a begins >>../trace; sleep 0.3; echo a ends >>../trace"
job b 4 "" "echo b begins >>../trace; sleep 0.3; echo b ends >>../trace"
job d alone "" "echo d begins >>../trace; echo d ends >>../trace"
EOF
[ "$status" = 0 ] || case_fails "the queued jobs did not pass: $(cat "$work/queued/output")"
trace=$(cat "$work/trace")
[ "$(sed -n '1~2s/ begins//p' <<<"$trace")" = "$(sed -n '2~2s/ ends//p' <<<"$trace")" ] ||
    case_fails "jobs overlapped on one core: $trace"
[ "$(grep -n 'c begins' <<<"$trace" | cut -d : -f 1)" -gt "$(grep -n 'b ends' <<<"$trace" | cut -d : -f 1)" ] ||
    case_fails "c began before b, which it waits for, had ended: $trace"

# A failure: the run fails with the job's whole log, stops the job still
# running, never starts the one that waits for it, and leaves nothing
# behind, not even what a job started in a session of its own.
# Durations no other sleep has, to find them by.
daemon=sleep\ $((300 + RANDOM % 100)).$$ waiting=sleep\ $((400 + RANDOM % 100)).$$
status=0
run_on 3 failing <<EOF || status=$?
job long 1 "" "setsid $daemon & $waiting"
job bad 1 "" "echo first line; echo last line; sleep 1; exit 3"
job later 1 "bad" "echo never"
EOF
output=$(cat "$work/failing/output")
[ "$status" = 1 ] || case_fails "a failing job left the run's status $status"
grep -qx 'failed: bad (status 3, .*' <<<"$output" || case_fails "the failure is not told: $output"
{ grep -qx 'first line' <<<"$output" && grep -qx 'last line' <<<"$output"; } ||
    case_fails "the failing job's log is not shown whole: $output"
grep -q '^long .* stopped$' <<<"$output" || case_fails "the job still running is not said to be stopped: $output"
! grep -q '^later ' <<<"$output" || case_fails "a job waiting for the failed one ran: $output"
left=$(pgrep -d , -f "^($daemon|$waiting)\$" || true)
[ -z "$left" ] || {
    case_fails "processes left running: $(ps -o pid,args -p "$left")"
    pkill -f "^($daemon|$waiting)\$" || true
}

# A table of minutes ends every run.
grep -q '^all jobs, on 3 cores' <<<"$output" || case_fails "no table at the end: $output"

((failures == 0)) || exit 1
echo "jobs test passed"
