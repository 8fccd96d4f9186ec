# shellcheck shell=bash
# Clean Debian 12 roots made from Debian's own packages by mmdebstrap, for
# the checks that install the release in them. Each root is a tarball in
# ~/.cache/personal-details (or XDG_CACHE_HOME's), named by what it is made
# of, and made anew when it is missing: about a minute and 170 MB for each
# base root, 400 MB for the one with Node. Sourced after
# script_helpers.sh, by a script whose $work is its own
# temporary folder.

need mmdebstrap:mmdebstrap arch-test:arch-test
suite=bookworm
cache=${XDG_CACHE_HOME:-$HOME/.cache}/personal-details
mkdir -p "$cache"

# A root of the suite's minimal system for ARCHITECTURE, with PACKAGES
# beside it: the cached tarball's path, made first if it is missing, by
# one check at a time.
# shellcheck disable=SC2154 # $work is the sourcing script's
debian_root() { # ARCHITECTURE [PACKAGES]
    local recipe="$suite minbase $1 ${2:-}" name
    name=debian-$suite-$1-$(sha256sum <<<"$recipe" | cut -c 1-16).tar.gz
    (
        flock 9
        if [ ! -f "$cache/$name" ]; then
            mmdebstrap --quiet --variant=minbase --architectures="$1" ${2:+--include="$2"} \
                "$suite" "$work/$name" >"$work/mmdebstrap.log" 2>&1 ||
                fail "mmdebstrap could not make the $recipe root: $(log_end "$work/mmdebstrap.log")"
            mv "$work/$name" "$cache/$name.new"
            mv "$cache/$name.new" "$cache/$name"
        fi
    ) 9>"$cache/$name.lock" || exit 1
    echo "$cache/$name"
}
