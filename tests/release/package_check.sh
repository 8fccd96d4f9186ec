#!/usr/bin/env bash
# Checks the release as Debian would, for each platform named (a target of
# platforms.txt with a Debian architecture; native alone by default). With
# native, for the tree's own build: the man page renders without warnings,
# `make install` puts the program and the page in place, and the program is
# hardened. For each: the .deb carries them with dependencies that
# dpkg-shlibdeps computed, lintian (pedantic) finds nothing, the packaged program is hardened and
# gives the worked example's report (under qemu-user for another
# processor, with that processor's Debian C library), and a second build of
# every package from a copy of the tree at another path, later and under
# another umask, gives the same bytes. With CI=true it also installs the
# native .deb with dpkg and removes it again. Each processor's package is
# built in a folder of its own, so that several checks may run at once.
#   tests/release/package_check.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/../.."
targets=("${@:-native}")

source script_helpers.sh
fail_prefix="package check failed"

with_native=false
[[ " ${targets[*]} " == *" native "* ]] && with_native=true

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run_logged "$work/build.log" make build
if $with_native; then
    warnings=$(man --warnings -l build/release/personal-details.1 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page warnings: $warnings"
    run_logged "$work/install.log" make install PREFIX="$work/prefix"
    test -x "$work/prefix/bin/personal-details" || fail "make install left no program"
    test -f "$work/prefix/share/man/man1/personal-details.1" || fail "make install left no man page"
    hardening-check --quiet --nocfprotection build/release/personal-details ||
        fail "the program of make build is not hardened"
fi

report=$(printf %s "$worked_example" | build/release/personal-details)
version=$(dpkg-parsechangelog -S Version)

# The preinst of package DEB of TARGET, whose row refuses the processors of
# another (armhf refuses armel's), as dpkg runs it for an install: under
# qemu on each row's processor model, by the sh of Debian's static busybox
# for the refused row's architecture, which runs on both, it lets TARGET's
# model install and refuses the other's, naming that row's download; and,
# by this machine's sh with each `uname -m` of the two rows, which qemu's
# models don't all give (an ARMv8's armv8l), the same. The busybox package
# is kept in ~/.cache/personal-details.
preinst_refuses_processors() { # DEB TARGET
    local deb=$1 target=$2 refused cache busybox arch row emulator machine status said
    refused=$(./platforms.sh "$target" refuses)
    arch=$(./platforms.sh "$refused" debian)
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/personal-details
    mkdir -p "$cache"
    busybox=$(find "$cache" -name "busybox-static_*_$arch.deb" | head -n 1)
    if [ -z "$busybox" ]; then
        (cd "$cache" && apt-get download "busybox-static:$arch") >"$work/busybox.log" 2>&1 ||
            fail "apt-get download busybox-static:$arch fails (dpkg --add-architecture $arch, apt-get update): $(cat "$work/busybox.log")"
        busybox=$(find "$cache" -name "busybox-static_*_$arch.deb" | head -n 1)
    fi
    dpkg-deb -x "$busybox" "$work/busybox"
    dpkg-deb -e "$deb" "$work/control-$target"
    mkdir -p "$work/uname"
    for row in "$target" "$refused"; do
        read -ra emulator <<<"$(./platforms.sh emulator "$row")"
        status=0
        said=$("${emulator[@]}" "$work/busybox/bin/busybox" sh "$work/control-$target/preinst" install 2>&1) || status=$?
        preinst_said "$target" "$row" "$status" "$said" "under ${emulator[*]}"
        for machine in $(./platforms.sh "$row" uname | tr , ' '); do
            printf '#!/bin/sh\necho %s\n' "$machine" >"$work/uname/uname"
            chmod +x "$work/uname/uname"
            status=0
            said=$(PATH=$work/uname:$PATH sh "$work/control-$target/preinst" install 2>&1) || status=$?
            preinst_said "$target" "$row" "$status" "$said" "where uname -m says $machine"
        done
    done
}

# Fails unless TARGET's preinst, run on ROW's processor, let the package
# install, saying nothing, where ROW is TARGET, and refused it, naming ROW's
# download, where not.
preinst_said() { # TARGET ROW STATUS SAID WHERE
    local target=$1 row=$2 status=$3 said=$4 where=$5
    if [ "$row" = "$target" ]; then
        [ "$status" = 0 ] || fail "the $target package's preinst refuses $where: $said"
        [ -z "$said" ] || fail "the $target package's preinst says $where: $said"
    else
        [ "$status" != 0 ] || fail "the $target package's preinst lets it install $where"
        [[ $said == *"$(./platforms.sh folder "$row" "$version").tar.gz from $(sed -n 's/^downloads //p' dist/addresses.txt)/$version/"* ]] ||
            fail "the $target package's preinst does not name the $row download $where: $said"
    fi
}

debs=()
for target in "${targets[@]}"; do
    arch=$(./platforms.sh "$target" debian) || fail "no TARGET=$target in platforms.txt"
    [ "$arch" != - ] || fail "no package for TARGET=$target: Debian has no architecture for it"
    emulator=()
    if [ "$target" = native ]; then
        arch=$(dpkg --print-architecture)
    else
        read -ra emulator <<<"$(./platforms.sh emulator "$target")"
    fi
    run_logged "$work/package-$arch.log" make package TARGET="$target"
    pair=("personal-details_${version}_$arch.deb" "personal-details-dbgsym_${version}_$arch.deb")
    debs+=("${pair[@]}")
    deb=build/${pair[0]}

    contents=$(dpkg-deb --contents "$deb")
    for path in usr/bin/personal-details usr/share/man/man1/personal-details.1.gz \
        usr/share/doc/personal-details/copyright usr/share/doc/personal-details/changelog.gz; do
        grep -q " \./$path\$" <<<"$contents" || fail "$deb holds no $path"
    done
    [ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
    [ "$(dpkg-deb --field "$deb" Architecture)" = "$arch" ] || fail "$deb is not for $arch"
    # dpkg-shlibdeps writes the version of the C library's symbols in use.
    grep -qE '^libc6 \(>= [0-9.]+\)' <<<"$(dpkg-deb --field "$deb" Depends)" ||
        fail "$deb does not depend on a version of libc6"

    # Every tag counts, down to the pedantic ones; overrides say why they are there.
    lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" "build/${pair[1]}" \
        2> >(grep -v 'running with root privileges' >&2) || fail "lintian has tags for $deb"

    # hardening-check can't see -fcf-protection in a program this small (nor
    # -fstack-clash-protection, which it only reports on).
    unpacked=$work/unpacked-$arch
    dpkg-deb -x "$deb" "$unpacked"
    hardening-check --quiet --nocfprotection "$unpacked/usr/bin/personal-details" ||
        fail "the program in $deb is not hardened"
    [ "$(printf %s "$worked_example" | "${emulator[@]}" "$unpacked/usr/bin/personal-details")" = "$report" ] ||
        fail "the program in $deb does not give the worked example's report"
    [ "$(./platforms.sh "$target" refuses)" = - ] || preinst_refuses_processors "$deb" "$target"
done

dist/copy_source.sh "$work/elsewhere/source"
for target in "${targets[@]}"; do
    (umask 077 && make -C "$work/elsewhere/source" package TARGET="$target") >"$work/elsewhere.log" 2>&1 ||
        fail "the second build of the package for TARGET=$target did not succeed; its log ends:
$(log_end "$work/elsewhere.log")"
done
for file in "${debs[@]}"; do
    cmp "build/$file" "$work/elsewhere/source/build/$file" || fail "$file is not reproducible"
done

if [ "${CI:-}" = true ] && $with_native; then
    deb=build/personal-details_${version}_$(dpkg --print-architecture).deb
    dpkg -i "$deb" >/dev/null
    [ "$(printf %s "$worked_example" | /usr/bin/personal-details)" = "$report" ]
    [ "$(man -w personal-details)" = /usr/share/man/man1/personal-details.1.gz ]
    dpkg -r personal-details >/dev/null
fi
echo "package check passed: ${debs[*]}"
