#!/usr/bin/env bash
# dist/new_version.sh on a copy of the tree: every form of the release's
# version, in every file that names it, brought to the next version, so
# that lint's check of the versions passes, and the man page dated as the
# new changelog entry; then the old version left in each form, each in a
# file of its own, and lint naming every one of them in one run. Versions
# that don't come after the release, or aren't X.Y.Z, are refused.
#   tests/lint/new_version_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() {
    echo "new version test failed: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
dist/copy_source.sh "$tree"
cd "$tree"
# Lint reads the tree's files as git knows them.
git init --quiet && git add --all
old=$(dpkg-parsechangelog -S Version)
new=${old%.*}.$((${old##*.} + 1))
files=(README.md doc/platforms.md doc/web.md doc/personal-details.1.in)
places() { # VERSION: a line in each file, naming VERSION in one form each
    printf 'See personal-details-%s.tgz.\n' "$1" >>"${files[0]}"
    printf 'See download/%s/ there.\n' "$1" >>"${files[1]}"
    printf 'This is version %s.\n' "$1" >>"${files[2]}"
    printf 'Tagged v%s.\n' "$1" >>"${files[3]}"
}

for refused in "$old" 0.0.1 "$new-rc1" 1.0; do
    ! dist/new_version.sh "$refused" "A change." >"$work/refused.log" 2>&1 ||
        fail "dist/new_version.sh takes $refused after $old"
done
[ "$(dpkg-parsechangelog -S Version)" = "$old" ] || fail "a refused version changed debian/changelog"

places "$old"
dist/new_version.sh "$new" "A change." "Another." >"$work/new.log" 2>&1 ||
    fail "dist/new_version.sh $new fails: $(cat "$work/new.log")"
[ "$(dpkg-parsechangelog -S Version)" = "$new" ] || fail "debian/changelog's newest entry is not $new"
[ "$(dpkg-parsechangelog -S Changes | grep -c '^  \* ')" = 2 ] || fail "the entry has not the two changes"
tests/lint/doc_figures.sh text >"$work/lint.log" 2>&1 || fail "lint fails after the new version: $(cat "$work/lint.log")"

cmake -S . -B "$work/build" -DBUILD_TESTING=OFF >"$work/cmake.log" 2>&1 || fail "cmake fails: $(tail "$work/cmake.log")"
date=$(date -u -d "$(dpkg-parsechangelog -S Date)" +%F)
read -r _ _ _ shown _ < "$work/build/personal-details.1"
[ "$shown" = "$date" ] || fail "the man page is dated $shown, not the changelog entry's $date"

places "$old"
! tests/lint/doc_figures.sh text >"$work/lint.log" 2>&1 || fail "lint passes with $old left in each form"
for expected in "${files[0]}:.*personal-details-$old" "${files[1]}:.*download/$old" \
    "${files[2]}:.*version $old" "${files[3]}:.*v$old"; do
    grep -q "^$expected" "$work/lint.log" || fail "lint does not name $expected; it says: $(cat "$work/lint.log")"
done
echo "new version test passed: $old to $new"
