#!/usr/bin/env bash
# Checks the release that `make dist` leaves in build/dist/, in parts, each
# as it is shipped. Every part first checks that build/dist holds exactly
# the files expected, the archives and the Debian packages, with SHA256SUMS
# that `sha256sum -c` accepts, and that the release has one version, that
# of debian/changelog: in the files' names, in each package, in the npm
# package's package.json, and in HEAD's release tag where it has one
# (vVERSION). Then:
# - TARGET (a Linux row of platforms.txt): its archive holds one folder
#   with exactly its files; the program is statically linked (a static PIE,
#   bound at once, where there is one), with read-only relocations, and
#   stripped, and needs the kernel of its row; it gives the worked example's report in an empty root
#   (x86-64) or under qemu with no -L, and the tests that run the program,
#   those of `make test TARGET=...`, pass against it;
# - windows: the same for the .zip, the program hardened, versioned, with
#   no link time and stripped, and the same under wine;
# - wasi: the same for the .wasm under Node, by the archive's own launcher,
#   and its size as the docs give it;
# - npm: the npm package installed offline and by npx, the same and
#   passing the same tests;
# - web: the page passing the browser test, and its size as the docs give it;
# - source: the source building and passing its tests with no .git;
# - reproducible: a second `make dist` from a copy of the tree at another
#   path, later and under another umask, giving the same bytes;
# - files: nothing more than what every part checks first.
# With no part named, it checks every part. It never makes, removes or
# replaces the release it checks: `make dist` comes first. A release, that
# is HEAD with a release tag or a key given (SIGNING_KEY, in GNUPGHOME's
# home), passes only with SHA256SUMS.asc, a good signature of SHA256SUMS by
# that key, or by the key that signed the tag.
#   tests/release/dist_check.sh [PART...]
set -euo pipefail
cd "$(dirname "$0")/../.."

source script_helpers.sh
fail_prefix="dist check failed"

version=$(dpkg-parsechangelog -S Version)
dist=build/dist
linux=$(./platforms.sh targets linux)
parts=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ((${#parts[@]} == 0)); then
    mapfile -t parts < <(./platforms.sh targets)
    parts+=(npm web source reproducible)
fi
[ -f "$dist/SHA256SUMS" ] || fail "no release in $dist: make dist first"
mapfile -t archives < <(./platforms.sh downloads "$version")
mapfile -t packages < <(./platforms.sh packages "$version")

# SHA256SUMS.asc is there once the release is signed (SIGNING_KEY).
[ "$(LC_ALL=C ls --ignore=SHA256SUMS.asc "$dist")" = "$(printf '%s\n' SHA256SUMS "${archives[@]}" "${packages[@]}" | LC_ALL=C sort)" ] ||
    fail "build/dist holds $(cd "$dist" && echo *)"
(cd "$dist" && sha256sum --quiet --strict -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails"
[ "$(wc -l < "$dist/SHA256SUMS")" = "$((${#archives[@]} + ${#packages[@]}))" ] ||
    fail "SHA256SUMS has not one line per archive and package"
for package in "${packages[@]}"; do
    shown=$(dpkg-deb -f "$dist/$package" Version)
    [ "$shown" = "$version" ] || fail "$package has the version $shown, not debian/changelog's $version"
done
shown=$(tar -xzOf "$dist/${archives[-1]}" package/package.json | node -p 'JSON.parse(require("fs").readFileSync(0)).version')
[ "$shown" = "$version" ] || fail "the npm package's package.json has the version $shown, not debian/changelog's $version"
tags=()
if git rev-parse --git-dir >/dev/null 2>&1; then
    mapfile -t tags < <(git tag --points-at HEAD --list 'v[0-9]*')
    for tag in "${tags[@]}"; do
        [ "$tag" = "v$version" ] || fail "HEAD's release tag $tag is not v$version, debian/changelog's version"
    done
fi

# The key a release is signed with: SIGNING_KEY, or else the tag's signer.
signer=${SIGNING_KEY:-}
if [ -z "$signer" ] && ((${#tags[@]} > 0)); then
    signer=$(git verify-tag --raw "${tags[0]}" 2>&1 | awk '$2 == "VALIDSIG" { print $NF }') || true
    [ -n "$signer" ] || fail "HEAD's release tag ${tags[0]} has no good signature"
fi
if [ -n "$signer" ]; then
    [ -f "$dist/SHA256SUMS.asc" ] || fail "the release is not signed: $dist has no SHA256SUMS.asc; make dist SIGNING_KEY=$signer"
    gpg --batch --quiet --export --output "$work/signer.gpg" -- "$signer" 2>/dev/null || true
    [ -s "$work/signer.gpg" ] || fail "no public key $signer in the gpg home ${GNUPGHOME:-~/.gnupg}"
    gpgv --keyring "$work/signer.gpg" "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS" >"$work/gpgv.log" 2>&1 ||
        fail "SHA256SUMS.asc is no good signature of SHA256SUMS by $signer: $(log_end "$work/gpgv.log" 3)"
fi
run_logged "$work/build.log" make build
report=$(printf %s "$worked_example" | build/release/personal-details)

holds() { # LISTING FOLDER FILE...: the listing is the folder and exactly those files
    local listing=$1 folder=$2
    shift 2
    [ "$listing" = "$(printf '%s\n' "$folder/" "${@/#/$folder/}")" ] ||
        fail "$folder's archive holds: $(tr '\n' ' ' <<<"$listing")"
}

# The tests of the platform's build that run the program, against PROGRAM.
runs_pass() { # TARGET PROGRAM
    make test TARGET="$1" TESTED_PROGRAM="$2" >"$work/$1.log" 2>&1 ||
        fail "the runs of the program fail with $2; what the failed ones said:
$(grep -A 40 -F '***Failed' "$work/$1.log" | head -n 200)
their log ends:
$(log_end "$work/$1.log" 30)"
}

linux_archive() { # TARGET
    local target=$1 folder program headers root shown
    folder=$(./platforms.sh folder "$target" "$version")
    tar -xzf "$dist/$folder.tar.gz" -C "$work"
    holds "$(tar -tzf "$dist/$folder.tar.gz")" "$folder" LICENSE README.md personal-details personal-details.1
    program=$work/$folder/personal-details
    headers=$(readelf -lSdW "$program")
    ! grep -q INTERP <<<"$headers" || fail "$folder's program is not statically linked"
    ! grep -q '\.symtab' <<<"$headers" || fail "$folder's program is not stripped"
    grep -q GNU_RELRO <<<"$headers" || fail "$folder's program has no read-only relocations"
    # The kernel that its C library needs, in its note, is the table's.
    [ "$(readelf -n "$program" | sed -n 's/^ *OS: Linux, ABI: \(.*\)\.0$/\1/p')" = "$(./platforms.sh "$target" kernel)" ] ||
        fail "$folder's program needs kernel $(readelf -n "$program" | sed -n 's/^ *OS: Linux, ABI: //p'), not platforms.txt's $(./platforms.sh "$target" kernel)"
    if [ "$(./platforms.sh "$target" download)" = static-pie ]; then
        grep -q 'Type: *DYN' <<<"$(readelf -h "$program")" || fail "$folder's program is no static PIE"
        grep -q 'BIND_NOW' <<<"$headers" || fail "$folder's program is not bound immediately"
    fi
    if [ "$target" = native ]; then
        # In an empty root, where the program is the only file.
        root=$work/empty-root
        mkdir "$root"
        cp "$program" "$root/"
        if [ "$(id -u)" = 0 ]; then
            shown=$(printf %s "$worked_example" | chroot "$root" /personal-details)
        else
            shown=$(printf %s "$worked_example" | unshare -r chroot "$root" /personal-details)
        fi
    else
        # qemu with no -L, on the processor model of the platform.
        local emulator
        read -ra emulator <<<"$(./platforms.sh emulator "$target")"
        shown=$(printf %s "$worked_example" | "${emulator[@]}" "$program")
    fi
    [ "$shown" = "$report" ] || fail "$folder's program does not give the worked example's report"
    runs_pass "$target" "$program"
}

# Hardened, versioned and with no link time, as `make build TARGET=windows`
# makes it too; stripped in the zip only.
windows_program_is_released() { # PROGRAM
    local headers resource value
    headers=$(x86_64-w64-mingw32-objdump -p "$1")
    for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
        grep -q "^[[:space:]]*$flag\$" <<<"$headers" || fail "$1 lacks $flag"
    done
    grep -q '^Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970$' <<<"$headers" || fail "$1 has a link time"
    [ "$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | sort | tr '\n' ' ')" = \
        "ADVAPI32.dll KERNEL32.dll msvcrt.dll " ] || fail "$1 imports more than Windows' own DLLs"
    resource=$(x86_64-w64-mingw32-windres -i "$1" -O rc)
    for value in "FileVersion\", \"$version" "ProductVersion\", \"$version" 'ProductName", "personal-details' \
        'FileDescription", "' "LegalCopyright\", \"$(grep -m 1 '^Copyright ' LICENSE)" \
        'OriginalFilename", "personal-details.exe'; do
        grep -qF "VALUE \"$value" <<<"$resource" || fail "$1 has no version value $value"
    done
}

windows_archive() {
    local folder program symbols check shown
    run_logged "$work/build-windows.log" make build TARGET=windows
    folder=$(./platforms.sh folder windows "$version")
    (cd "$work" && unzip -q "$OLDPWD/$dist/$folder.zip")
    holds "$(unzip -Z1 "$dist/$folder.zip")" "$folder" LICENSE README.md personal-details.exe
    program=$work/$folder/personal-details.exe
    windows_program_is_released "$program"
    windows_program_is_released build/release-windows/personal-details.exe
    grep -q '^[[:space:]]*symbols stripped$' <<<"$(x86_64-w64-mingw32-objdump -p "$program")" ||
        fail "$folder's program is not stripped"
    # The unstripped build shows that libssp's checks are linked in.
    symbols=$(x86_64-w64-mingw32-nm build/release-windows/personal-details.exe)
    for check in __stack_chk_fail __memmove_chk; do
        grep -q " T $check\$" <<<"$symbols" || fail "the Windows program has no $check: not hardened"
    done
    runs_pass windows "$program"
    shown=$(printf %s "$worked_example" | cmake/wine.sh "$PWD/build/dev-windows/wine-prefix" "$program" |
        tr -d '\r')
    [ "$shown" = "$report" ] || fail "$folder's program does not give the worked example's report under wine"
}

wasi_archive() {
    local folder program
    folder=$(./platforms.sh folder wasi "$version")
    tar -xzf "$dist/$folder.tar.gz" -C "$work"
    holds "$(tar -tzf "$dist/$folder.tar.gz")" "$folder" LICENSE README.md personal-details.wasm wasi-run.mjs
    program=$work/$folder/personal-details.wasm
    # Stripped: no custom section "name" with the functions' names.
    ! LC_ALL=C grep -qaF $'\x04name' "$program" || fail "$folder's program is not stripped"
    [ "$(printf %s "$worked_example" | node "$work/$folder/wasi-run.mjs" "$program")" = "$report" ] ||
        fail "$folder's program does not give the worked example's report under Node, by its own launcher"
    # The runs start the .wasm with the tree's launcher, which is the archive's.
    cmp "$work/$folder/wasi-run.mjs" src/wasi-run.mjs || fail "$folder's launcher is not the tree's"
    tests/lint/doc_figures.sh wasm "$program" || fail "the docs give another size for the .wasm"
    runs_pass wasi "$program"
}

# The npm package, installed as its users install it, from the file alone:
# no registry, an empty cache, a prefix of its own.
npm_package() {
    local package=$dist/${archives[-1]} # the last of the release's files
    [ "$(tar -tzf "$package" | sort)" = "$(printf 'package/%s\n' LICENSE README.md package.json \
        personal-details.mjs personal-details.wasm wasi-run.mjs)" ] ||
        fail "the npm package holds: $(tar -tzf "$package" | tr '\n' ' ')"
    # shellcheck disable=SC2016 # node's script, not the shell's
    tar -xzOf "$package" package/package.json | node -e '
const json = JSON.parse(require("fs").readFileSync(0, "utf8"));
const [version, source, issues] = process.argv.slice(1);
const expected = { name: "personal-details", version, license: "MIT",
    bin: JSON.stringify({ "personal-details": "personal-details.mjs" }), engines: JSON.stringify({ node: ">=18" }),
    homepage: source, repository: JSON.stringify({ type: "git", url: source }), bugs: JSON.stringify({ url: issues }) };
for (const [key, value] of Object.entries(expected)) {
    const shown = typeof json[key] === "object" ? JSON.stringify(json[key]) : json[key];
    if (shown !== value) throw new Error(`package.json has ${key} ${shown}, not ${value}`);
}
if (json.dependencies !== undefined) throw new Error("package.json has dependencies");
' "$version" "$(sed -n 's/^source //p' dist/addresses.txt)" "$(sed -n 's/^issues //p' dist/addresses.txt)" || fail "the npm package's package.json is not as released"
    npm install --global --offline --no-audit --no-fund --cache "$work/npm-cache" --prefix "$work/npm" \
        "$package" >"$work/npm.log" 2>&1 || fail "npm install --global fails with the npm package: $(cat "$work/npm.log")"
    [ "$(printf %s "$worked_example" | "$work/npm/bin/personal-details")" = "$report" ] ||
        fail "the npm package's personal-details does not give the worked example's report"
    # npx takes a relative path from the project around it, if any: so from a
    # folder of its own, as in a user's downloads.
    mkdir "$work/downloads"
    cp "$package" "$work/downloads/"
    [ "$(cd "$work/downloads" && printf %s "$worked_example" | npx --offline --yes --cache "$work/npx-cache" \
        "./${package##*/}")" = "$report" ] || fail "npx does not run the npm package"
    runs_pass wasi "$work/npm/bin/personal-details"
}

web_archive() {
    local folder web_files
    folder=$(./platforms.sh folder web "$version")
    (cd "$work" && unzip -q "$OLDPWD/$dist/$folder.zip")
    mapfile -t web_files < <(page_files)
    holds "$(unzip -Z1 "$dist/$folder.zip")" "$folder" LICENSE README.md "${web_files[@]}"
    tests/lint/doc_figures.sh web "$dist/$folder.zip" || fail "the docs give other figures for the web zip"
    PAGE=$work/$folder/personal-details.html node --test --test-concurrency=2 web/browser_tests/*_test.mjs >"$work/web.log" 2>&1 ||
        fail "the browser test fails with $folder's page; what failed:
$(grep -A 40 '^ *not ok' "$work/web.log")"
}

source_archive() {
    local folder
    folder=$(./platforms.sh folder source "$version")
    tar -xzf "$dist/$folder.tar.gz" -C "$work"
    [ ! -e "$work/$folder/.git" ] || fail "the source archive holds .git"
    make -C "$work/$folder" test >"$work/source.log" 2>&1 ||
        fail "make test fails in the unpacked source; its log ends:
$(log_end "$work/source.log" 30)"
}

reproducible() {
    local file
    run_logged "$work/build-windows.log" make build TARGET=windows
    dist/copy_source.sh "$work/elsewhere/source"
    (umask 077 && make -C "$work/elsewhere/source" dist build TARGET=windows) >"$work/elsewhere.log" 2>&1 ||
        fail "the second make dist did not succeed; its log ends:
$(log_end "$work/elsewhere.log" 30)"
    for file in "${archives[@]/#/$dist/}" "${packages[@]/#/$dist/}" $dist/SHA256SUMS \
        build/release-windows/personal-details.exe; do
        cmp "$file" "$work/elsewhere/source/$file" || fail "$file is not reproducible"
    done
}

for part in "${parts[@]}"; do
    case $part in
    windows) windows_archive ;;
    wasi) wasi_archive ;;
    npm) npm_package ;;
    web) web_archive ;;
    source) source_archive ;;
    reproducible) reproducible ;;
    files) ;;
    *)
        grep -qxF -- "$part" <<<"$linux" || fail "no part $part: name a Linux target, windows, wasi, npm, web, source, reproducible or files"
        linux_archive "$part"
        ;;
    esac
done
echo "dist check passed: ${parts[*]}"
