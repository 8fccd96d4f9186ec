#!/usr/bin/env bash
# doc/releasing.md's checklist followed word for word, its commands run as
# they stand, in a clean clone of HEAD with a throwaway signing key in a gpg
# home of its own: the new version, its commit, the signed tag, `make dist`
# signed and the release's check (of the files, the versions and the
# signature: its parts of each archive are CI's dist jobs). The steps that
# publish are left out. Then the check again, on the release with its
# signature taken away or made by another key, which must fail, whether the
# key is given or the tag alone names it; and with no release at all. The
# check must leave the release as it found it.
#   tests/release/release_checklist_check.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

source script_helpers.sh
fail_prefix="release checklist check failed"
need gpg:gnupg gpgv:gpgv dch:devscripts

work=$(mktemp -d)
export GNUPGHOME=$work/gnupg
trap 'gpgconf --kill all 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$GNUPGHOME"

new_key() { # NAME: a throwaway key with no passphrase; its fingerprint
    gpg --batch --quiet --passphrase '' --quick-gen-key "$1 <$1@personal-details.invalid>" ed25519 sign never 2>/dev/null
    gpg --batch --with-colons --list-secret-keys "$1" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'
}
key=$(new_key maintainer)
other_key=$(new_key stranger)

clone=$work/clone
git clone --quiet . "$clone"
git -C "$clone" config user.name "personal-details maintainers"
git -C "$clone" config user.email maintainers@personal-details.invalid
old_version=$(dpkg-parsechangelog -S Version)
version=${old_version%.*}.$((${old_version##*.} + 1))

# The checklist's commands, block by block: the first sets the shell's
# variables, which are the test's own here; the release's check is asked
# for the parts that every part checks first.
mapfile -t -d '' blocks < <(awk '/^ *```sh$/ { inside = 1; next }
    inside && /^ *```$/ { inside = 0; printf "%c", 0; next }
    inside { sub(/^   /, ""); print }' doc/releasing.md)
((${#blocks[@]} == 4)) || fail "doc/releasing.md has ${#blocks[@]} blocks of commands, not the 4 this check follows"
grep -q '^export VERSION=.* SIGNING_KEY=.* GNUPGHOME=' <<<"${blocks[0]}" ||
    fail "doc/releasing.md's first block does not set VERSION, SIGNING_KEY and GNUPGHOME"
script="export VERSION=$version SIGNING_KEY=$key GNUPGHOME=$GNUPGHOME"
for block in "${blocks[@]:1}"; do
    # shellcheck disable=SC2001 # a whole line, which sed marks best
    script+=$'\n'$(sed 's|^tests/release/dist_check\.sh$|& files|' <<<"$block")
done
grep -qx 'tests/release/dist_check.sh files' <<<"$script" || fail "doc/releasing.md does not run tests/release/dist_check.sh"
(cd "$clone" && bash -euo pipefail -c "$script") >"$work/checklist.log" 2>&1 ||
    fail "the checklist's commands fail; their log ends:
$(log_end "$work/checklist.log" 30)"

dist=$clone/build/dist
[ -f "$dist/SHA256SUMS.asc" ] || fail "the checklist's release has no SHA256SUMS.asc"
[ "$(git -C "$clone" tag --points-at HEAD)" = "v$version" ] || fail "the checklist's commit is not tagged v$version"
cp "$dist/SHA256SUMS.asc" "$work/good.asc"
gpg --batch --quiet --yes --local-user "$other_key" --armor --detach-sign --output "$work/other.asc" "$dist/SHA256SUMS"
released=$(cd "$dist" && sha256sum -- *)

check() { # KEY: the release's check of the files, with SIGNING_KEY=KEY, or none
    (cd "$clone" && SIGNING_KEY=$1 tests/release/dist_check.sh files) >"$work/check.log" 2>&1
}
# signature (none: taken away) | key given (none: the tag's signer) | passes
while read -r signature given passes; do
    rm -f "$dist/SHA256SUMS.asc"
    [ "$signature" = none ] || cp "$work/$signature.asc" "$dist/SHA256SUMS.asc"
    if [ "$given" = none ]; then given=''; else given=$key; fi
    if check "$given"; then
        [ "$passes" = yes ] || fail "the check passes a release whose signature is $signature, key '${given}'"
    else
        [ "$passes" = no ] || fail "the check fails a release signed as the checklist signs it: $(cat "$work/check.log")"
    fi
done <<'CASES'
good none yes
good key yes
none none no
none key no
other none no
other key no
CASES
cp "$work/good.asc" "$dist/SHA256SUMS.asc"
[ "$(cd "$dist" && sha256sum -- *)" = "$released" ] || fail "the check changed the release it checked"

# With no release, the check fails and makes none.
rm -rf "$dist"
! (cd "$clone" && tests/release/dist_check.sh) >"$work/check.log" 2>&1 || fail "the check passes with no release"
grep -q 'make dist first' "$work/check.log" || fail "the check with no release says: $(cat "$work/check.log")"
[ ! -e "$dist" ] || fail "the check made a release of its own"
echo "release checklist check passed: v$version signed and checked, refused unsigned or signed by another key"
