#!/usr/bin/env bash
# Checks the release archives that `make dist` leaves in build/dist/: exactly
# the files expected, SHA256SUMS that `sha256sum -c` accepts, each archive
# holding one folder with exactly its files; the Linux programs statically
# linked (a static PIE, bound at once, where there is one), with read-only
# relocations, and stripped, giving the worked example's report in an
# empty root (x86-64) or under qemu with no -L, and passing the whole test
# suite as shipped; the Windows program hardened, versioned, with no link
# time, stripped, and the same under wine; the .wasm the same under Node,
# by the archive's own launcher, and passing the suite there; the npm
# package installed offline and by npx, the same and passing the suite; the page passing the browser test; the
# source building and passing its tests with no .git; and a second `make dist` from a copy of the tree at
# another path, later and under another umask, giving the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
    echo "dist check failed: $*" >&2
    exit 1
}

make build dist >/dev/null 2>&1 || fail "make build dist did not succeed"
make build TARGET=windows >/dev/null 2>&1 || fail "make build TARGET=windows did not succeed"
version=$(dpkg-parsechangelog -S Version)
dist=build/dist
linux=$(dist/platforms.sh targets linux)
mapfile -t archives < <(dist/platforms.sh downloads "$version")

[ "$(ls "$dist")" = "$(printf '%s\n' SHA256SUMS "${archives[@]}" | LC_ALL=C sort)" ] ||
    fail "build/dist holds $(ls "$dist" | tr '\n' ' ')"
(cd "$dist" && sha256sum --quiet --strict -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails"
[ "$(wc -l < "$dist/SHA256SUMS")" = "${#archives[@]}" ] || fail "SHA256SUMS has not one line per archive"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
worked_example=$'7\nAnn\n20\n170\n60\n'
report=$(printf %s "$worked_example" | build/release/personal-details)

holds() { # LISTING FOLDER FILE...: the listing is the folder and exactly those files
    local listing=$1 folder=$2
    shift 2
    [ "$listing" = "$(printf '%s\n' "$folder/" "${@/#/$folder/}")" ] ||
        fail "$folder's archive holds: $(tr '\n' ' ' <<<"$listing")"
}

# The test suite, built for the platform, run against the archive's program.
suite_passes() { # TARGET PROGRAM
    make test TARGET="$1" TEST_DIR="build/dist-check/dev-$1" TESTED_PROGRAM="$2" >"$work/$1.log" 2>&1 ||
        fail "the test suite fails with $2; its log ends:
$(tail -n 30 "$work/$1.log")"
}

for target in $linux; do
    folder=$(dist/platforms.sh folder "$target" "$version")
    tar -xzf "$dist/$folder.tar.gz" -C "$work"
    holds "$(tar -tzf "$dist/$folder.tar.gz")" "$folder" LICENSE README.md personal-details personal-details.1
    program=$work/$folder/personal-details
    headers=$(readelf -lSdW "$program")
    ! grep -q INTERP <<<"$headers" || fail "$folder's program is not statically linked"
    ! grep -q '\.symtab' <<<"$headers" || fail "$folder's program is not stripped"
    grep -q GNU_RELRO <<<"$headers" || fail "$folder's program has no read-only relocations"
    if [ "$(dist/platforms.sh "$target" download)" = static-pie ]; then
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
        read -ra emulator <<<"$(dist/platforms.sh emulator "$target")"
        shown=$(printf %s "$worked_example" | "${emulator[@]}" "$program")
    fi
    [ "$shown" = "$report" ] || fail "$folder's program does not give the worked example's report"
    suite_passes "$target" "$program"
done

folder=$(dist/platforms.sh folder windows "$version")
(cd "$work" && unzip -q "$OLDPWD/$dist/$folder.zip")
holds "$(unzip -Z1 "$dist/$folder.zip")" "$folder" LICENSE README.md personal-details.exe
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
suite_passes windows "$program"
shown=$(printf %s "$worked_example" | cmake/wine.sh "$PWD/build/dist-check/dev-windows/wine-prefix" "$program" |
    tr -d '\r')
[ "$shown" = "$report" ] || fail "$folder's program does not give the worked example's report under wine"

folder=$(dist/platforms.sh folder wasi "$version")
tar -xzf "$dist/$folder.tar.gz" -C "$work"
holds "$(tar -tzf "$dist/$folder.tar.gz")" "$folder" LICENSE README.md personal-details.wasm wasi-run.mjs
program=$work/$folder/personal-details.wasm
# Stripped: no custom section "name" with the functions' names.
! LC_ALL=C grep -qaF $'\x04name' "$program" || fail "$folder's program is not stripped"
[ "$(printf %s "$worked_example" | node "$work/$folder/wasi-run.mjs" "$program")" = "$report" ] ||
    fail "$folder's program does not give the worked example's report under Node, by its own launcher"
suite_passes wasi "$program"

# The npm package, installed as its users install it, from the file alone:
# no registry, an empty cache, a prefix of its own.
npm_package=$dist/${archives[-1]} # the last of the release's files
[ "$(tar -tzf "$npm_package" | sort)" = "$(printf 'package/%s\n' LICENSE README.md package.json \
    personal-details.mjs personal-details.wasm wasi-run.mjs)" ] ||
    fail "the npm package holds: $(tar -tzf "$npm_package" | tr '\n' ' ')"
tar -xzOf "$npm_package" package/package.json | node -e '
const json = JSON.parse(require("fs").readFileSync(0, "utf8"));
const expected = { name: "personal-details", version: process.argv[1], license: "MIT",
    bin: JSON.stringify({ "personal-details": "personal-details.mjs" }), engines: JSON.stringify({ node: ">=18" }) };
for (const [key, value] of Object.entries(expected)) {
    const shown = typeof json[key] === "object" ? JSON.stringify(json[key]) : json[key];
    if (shown !== value) throw new Error(`package.json has ${key} ${shown}, not ${value}`);
}
if (json.dependencies !== undefined) throw new Error("package.json has dependencies");
' "$version" || fail "the npm package's package.json is not as released"
npm install --global --offline --no-audit --no-fund --cache "$work/npm-cache" --prefix "$work/npm" \
    "$npm_package" >"$work/npm.log" 2>&1 || fail "npm install --global fails with the npm package: $(cat "$work/npm.log")"
[ "$(printf %s "$worked_example" | "$work/npm/bin/personal-details")" = "$report" ] ||
    fail "the npm package's personal-details does not give the worked example's report"
# npx takes a relative path from the project around it, if any: so from a
# folder of its own, as in a user's downloads.
mkdir "$work/downloads"
cp "$npm_package" "$work/downloads/"
[ "$(cd "$work/downloads" && printf %s "$worked_example" | npx --offline --yes --cache "$work/npx-cache" \
    "./${npm_package##*/}")" = "$report" ] || fail "npx does not run the npm package"
suite_passes wasi "$work/npm/bin/personal-details"

folder=$(dist/platforms.sh folder web "$version")
(cd "$work" && unzip -q "$OLDPWD/$dist/$folder.zip")
holds "$(unzip -Z1 "$dist/$folder.zip")" "$folder" LICENSE README.md personal-details.html
PAGE=$work/$folder/personal-details.html node --test --test-concurrency=1 web/page_test.mjs >"$work/web.log" 2>&1 ||
    fail "the browser test fails with $folder's page; its log ends:
$(tail -n 30 "$work/web.log")"

folder=$(dist/platforms.sh folder source "$version")
tar -xzf "$dist/$folder.tar.gz" -C "$work"
[ ! -e "$work/$folder/.git" ] || fail "the source archive holds .git"
make -C "$work/$folder" test >"$work/source.log" 2>&1 ||
    fail "make test fails in the unpacked source; its log ends:
$(tail -n 30 "$work/source.log")"

dist/copy_source.sh "$work/elsewhere/source"
(umask 077 && make -C "$work/elsewhere/source" dist build TARGET=windows) >/dev/null 2>&1 ||
    fail "the second make dist did not succeed"
for file in "${archives[@]/#/$dist/}" $dist/SHA256SUMS build/release-windows/personal-details.exe; do
    cmp "$file" "$work/elsewhere/source/$file" || fail "$file is not reproducible"
done
echo "dist check passed: ${archives[*]}"
