#!/usr/bin/env bash
# Checks the release as Debian would: the man page renders without warnings,
# `make install` puts the program and the page in place, the .deb carries
# them with computed dependencies, lintian (pedantic) finds nothing, the
# program is hardened in the build and in the package, and a second build of
# the package from a copy of the tree at another path, later and under
# another umask, gives the same bytes. With CI=true it also installs the .deb
# with dpkg and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
    echo "package check failed: $*" >&2
    exit 1
}

make build package >/dev/null 2>&1 || fail "make build package did not succeed"
warnings=$(man --warnings -l build/release/personal-details.1 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man page warnings: $warnings"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make install PREFIX="$work/prefix" >/dev/null
test -x "$work/prefix/bin/personal-details" || fail "make install left no program"
test -f "$work/prefix/share/man/man1/personal-details.1" || fail "make install left no man page"

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
debs=("personal-details_${version}_$arch.deb" "personal-details-dbgsym_${version}_$arch.deb")
deb=build/${debs[0]}
contents=$(dpkg-deb --contents "$deb")
for path in usr/bin/personal-details usr/share/man/man1/personal-details.1.gz \
    usr/share/doc/personal-details/copyright usr/share/doc/personal-details/changelog.gz; do
    grep -q " \./$path\$" <<<"$contents" || fail "$deb holds no $path"
done
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
grep -q '^libc6 ' <<<"$(dpkg-deb --field "$deb" Depends)" || fail "$deb does not depend on libc6"

# Every tag counts, down to the pedantic ones; overrides say why they are there.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "build/${debs[0]}" \
    "build/${debs[1]}" 2> >(grep -v 'running with root privileges' >&2) ||
    fail "lintian has tags for the package"

# hardening-check can't see -fcf-protection in a program this small (nor
# -fstack-clash-protection, which it only reports on).
dpkg-deb -x "$deb" "$work/unpacked"
hardening-check --quiet --nocfprotection build/release/personal-details \
    "$work/unpacked/usr/bin/personal-details" || fail "the program is not hardened"

mkdir -p "$work/elsewhere/source"
tar -c --exclude=./build --exclude=./.git . | tar -x -C "$work/elsewhere/source"
(umask 077 && make -C "$work/elsewhere/source" package) >/dev/null 2>&1 ||
    fail "the second build of the package did not succeed"
for file in "${debs[@]}"; do
    cmp "build/$file" "$work/elsewhere/source/build/$file" || fail "$file is not reproducible"
done

if [ "${CI:-}" = true ]; then
    dpkg -i "$deb" >/dev/null
    [ "$(printf '7 Ann 20 170 60' | /usr/bin/personal-details | tail -c 20)" = "--------------------" ]
    [ "$(man -w personal-details)" = /usr/share/man/man1/personal-details.1.gz ]
    dpkg -r personal-details >/dev/null
fi
echo "package check passed: $deb"
