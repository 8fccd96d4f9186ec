#!/usr/bin/env bash
# Checks what an installed program and its Debian package carry: the man
# page renders without warnings, `make install` and the .deb put the program
# and the page in place, and the package's dependencies were computed.
# With CI=true it also installs the .deb with dpkg and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."

make build package >/dev/null
warnings=$(man --warnings -l build/release/personal-details.1 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "man page warnings: $warnings"; exit 1; }

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
make install PREFIX="$prefix" >/dev/null
test -x "$prefix/bin/personal-details"
test -f "$prefix/share/man/man1/personal-details.1"

version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
deb=build/release/personal-details_${version}_$(dpkg --print-architecture).deb
contents=$(dpkg-deb --contents "$deb")
grep -q ' \./usr/bin/personal-details$' <<<"$contents"
grep -q ' \./usr/share/man/man1/personal-details\.1$' <<<"$contents"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ]
grep -q '^libc6 ' <<<"$(dpkg-deb --field "$deb" Depends)"

if [ "${CI:-}" = true ]; then
    dpkg -i "$deb" >/dev/null
    [ "$(printf '7 Ann 20 170 60' | /usr/bin/personal-details | tail -c 20)" = "--------------------" ]
    [ "$(man -w personal-details)" = /usr/share/man/man1/personal-details.1 ]
    dpkg -r personal-details >/dev/null
fi
echo "package check passed: $deb"
