#!/usr/bin/env bash
# Formatting and static analysis of the code and the tests; fails on any
# finding. Needs the dev build's compile_commands.json.
set -euo pipefail
cd "$(dirname "$0")/.."

sources=(src/*.cpp src/*.hpp tests/*.cpp tests/*.hpp tests/fuzz/*.cpp)
clang-format --dry-run --Werror "${sources[@]}"

# clang-tidy counts the warnings it leaves out of system headers; only
# findings matter. The fuzz target is built by another preset, so it gets
# its flags here.
{
    printf '%s\n' src/*.cpp tests/*.cpp |
        xargs -P "$(nproc)" -n 1 clang-tidy -p build/dev --quiet
    clang-tidy --quiet tests/fuzz/dialogue_fuzzer.cpp -- -std=c++20 -Isrc
} 2>&1 | sed '/^[0-9]* warnings generated\.$/d'
