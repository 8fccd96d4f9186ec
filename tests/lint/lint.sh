#!/usr/bin/env bash
# Formatting and static analysis of the code and the tests; fails on any
# finding. Needs the compile_commands.json of the dev build and, for the
# Windows files, of the dev-windows build.
set -euo pipefail
cd "$(dirname "$0")/../.."

sources=(src/*.cpp src/*.hpp tests/unit/*.cpp tests/program/*.cpp tests/program/*.hpp tests/fuzz/*.cpp)
clang-format --dry-run --Werror "${sources[@]}"

# clang-tidy counts the warnings it leaves out of system headers; only
# findings matter. The fuzz target is built by another preset, so it gets
# its flags here. The Windows files are read as mingw-w64 compiles them,
# with its C++ headers; winerror.h writes its codes with a lower-case l.
mingw_headers=/usr/lib/gcc/x86_64-w64-mingw32/$(x86_64-w64-mingw32-g++-posix -dumpversion)/include/c++
{
    printf '%s\n' src/*.cpp tests/unit/*.cpp tests/program/*.cpp | grep -v '_windows' |
        xargs -P "${JOBS:-$(nproc)}" -n 1 clang-tidy -p build/dev --quiet
    clang-tidy --quiet tests/fuzz/dialogue_fuzzer.cpp -- -std=c++20 -Isrc
    printf '%s\n' src/*_windows.cpp tests/program/*_windows*.cpp |
        xargs -P "${JOBS:-$(nproc)}" -n 1 clang-tidy -p build/dev-windows --quiet \
            --extra-arg-before=--target=x86_64-w64-mingw32 \
            "--extra-arg=-isystem$mingw_headers" "--extra-arg=-isystem$mingw_headers/x86_64-w64-mingw32" \
            --checks=-readability-uppercase-literal-suffix,-cert-dcl16-c
} 2>&1 | sed '/^[0-9]* warnings generated\.$/d'

# Every shell script of the tree, found by its name or its first line, and
# what each sources, with the paths as the scripts give them.
# shellcheck disable=SC2016 # awk's program, not the shell's
mapfile -t scripts < <(git ls-files -z | xargs -0 awk 'FNR == 1 {
    if (FILENAME ~ /\.sh$/ || $0 ~ /^#!.*[\/ ](ba|da)?sh([ \t]|$)/) print FILENAME
    nextfile
}')
shellcheck --external-sources --source-path=SCRIPTDIR "${scripts[@]}"

# doc/building.md's table of CI's jobs says what the scheduler runs.
tests/lint/jobs_table.sh

# The Markdown, as .markdownlint-cli2.jsonc says, and every relative link
# and image in it: the tree's, and each archive's README, beside the
# licence, the one file of its archive that it links to.
archives=$(mktemp -d)
trap 'rm -rf "$archives"' EXIT
for kind in $(./platforms.sh targets) web npm; do
    mkdir "$archives/$kind"
    dist/archive_readme.sh "$kind" "$(dpkg-parsechangelog -S Version)" > "$archives/$kind/README.md"
    cp LICENSE "$archives/$kind/"
done
# No placeholder left, the release's version and addresses throughout, and
# the Download and Platforms tables those of platforms.txt; the tools to
# install those of .ci/run.
tests/lint/doc_figures.sh text "$archives"/*/README.md
tests/lint/install_commands.sh "$archives"/*/README.md
markdown=(README.md doc/*.md)
npx --no-install markdownlint-cli2 "${markdown[@]}" "$archives"/*/README.md
node tests/lint/markdown_links.mjs "${markdown[@]}" "$archives"/*/README.md
