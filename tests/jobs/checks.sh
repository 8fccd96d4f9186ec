#!/usr/bin/env bash
# The checks, as jobs side by side (tests/jobs/jobs.sh), in one of two sets:
# - quick, for `make check`: the loop of development, the few jobs below
#   that doc/building.md names (its lint sees to it);
# - ci, for .ci/run: every check. Each platform's suite; the end-to-end
#   runs against the release program; sanitize, fuzz and lint; the
#   archives made once, then each checked as shipped, its platform's runs
#   of the program against it; the packages, each built and checked on its
#   own; the clean Debian roots, with the apt repository; the benchmark
#   last, alone.
# PHASE=SECONDS, for a phase that ran before (the installs), goes into the
# table at the end.
#   tests/jobs/checks.sh quick|ci [PHASE=SECONDS...]
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/jobs/jobs.sh

set_name=${1:-}
shift || true
for phase in "$@"; do
    note_phase "${phase%%=*}" "${phase#*=}"
done

# The end-to-end runs against the hardened release program too, which the
# release checks take as their oracle: a write past an array can kill it
# and leave the dev build unharmed.
release_runs="make test TESTED_PROGRAM=build/release/personal-details"
# The README's sessions and the man page's example, as the release program
# runs them.
doc_sessions="tests/program/doc_sessions.sh build/release/personal-details"

if [ "$set_name" = quick ]; then
    job test-native 4 "" "make test"
    job test-wasi 2 "" "make test TARGET=wasi"
    job test-release 2 "" "make build && $release_runs"
    job doc-sessions 1 "test-release" "$doc_sessions"
    job web-units 1 "" "make test-web-units"
    job jobs-test 1 "" "tests/jobs/jobs_test.sh"
    job new-version-test 1 "" "tests/lint/new_version_test.sh"
    job lint 4 "test-native" "make lint"
    run_jobs
    exit
fi
[ "$set_name" = ci ] || { echo "usage: tests/jobs/checks.sh quick|ci [PHASE=SECONDS...]" >&2; exit 2; }

targets=$(./platforms.sh targets)
linux=$(./platforms.sh targets linux)
# Each platform's suite on the cores of its row's suite column, those
# marked first before the others: the suites under an emulator that read
# ten billion zeros on a 32-bit processor without SIMD, and what most
# checks wait for.
suites_in_order() {
    local target
    for target in $targets; do
        [[ $(./platforms.sh "$target" suite) != *first ]] || echo "$target"
    done
    for target in $targets; do
        [[ $(./platforms.sh "$target" suite) == *first ]] || echo "$target"
    done
}
job build 2 "" "make build && make build TARGET=windows"
job dist 4 "" "make dist"
for target in $(suites_in_order); do
    suite=$(./platforms.sh "$target" suite)
    job "test-$target" "${suite%% *}" "" "make test TARGET=$target"
done
for target in $linux; do
    [ "$(./platforms.sh "$target" debian)" = - ] || job "package-$target" 2 build "tests/release/package_check.sh $target"
done
job test-release 2 "build test-native" "$release_runs"
job doc-sessions 1 build "$doc_sessions"
job sanitize 2 "" "make sanitize"
job fuzz 1 "" "make fuzz FUZZ_SECONDS=60"
job web-units 1 "" "make test-web-units"
job jobs-test 1 "" "tests/jobs/jobs_test.sh"
job lint 4 "test-native test-windows" "make lint"
job new-version-test 1 "" "tests/lint/new_version_test.sh"
# The release checklist, on a clone of its own, with its own make dist.
job release-checklist 4 "" "tests/release/release_checklist_check.sh"

# Each archive as shipped, with the runs of its platform's suite.
for target in $targets; do
    job "dist-$target" 2 "build dist test-$target" "tests/release/dist_check.sh $target"
done
# The npm package's runs share the WASI runs' build with dist-wasi and
# debian-root-npm: one at a time.
job dist-npm 2 "dist-wasi" "tests/release/dist_check.sh npm"
job dist-web 2 "build dist" "tests/release/dist_check.sh web"
job dist-source 2 "dist" "tests/release/dist_check.sh source"
job dist-reproducible 4 "build dist" "tests/release/dist_check.sh reproducible"
for target in $linux; do
    [ "$(./platforms.sh "$target" root)" != yes ] ||
        job "debian-root-$target" 1 "package-$target" "tests/release/debian_root_check.sh $target"
done
job debian-root-npm 2 "dist-npm" "tests/release/debian_root_check.sh npm"
job debian-root-node-tools 2 "" "tests/release/debian_root_check.sh node-tools"
# The release's packages through apt; the next version's release is made
# with its cores.
job debian-root-apt 4 "build dist" "tests/release/apt_repository_check.sh"

# It times itself against its floors: with the machine to itself.
# The page's heap over 300 runs, its target's measure, is part of it.
job bench alone "${job_names[*]}" "make bench BENCH_SIZE=16M"
run_jobs
