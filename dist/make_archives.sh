#!/usr/bin/env bash
# Builds the release archives into build/dist/, each with a README of its
# own (dist/archive_readme.sh): for each Linux processor a
# .tar.gz of the statically linked program, its man page, the README and the
# licence; for Windows a .zip of the .exe, the README and the licence; for
# WASI a .tar.gz of the .wasm, its launcher for Node, the README and the
# licence, and the npm package of the same; for the browser
# a .zip of the page, the README and the licence; the source as a .tar.gz;
# the Debian package of each Debian architecture, as `make package` builds
# it; and SHA256SUMS for them all. The bytes depend only on the tree: every file in the archives has the date of the newest changelog
# entry, owner root, mode 644 or 755, and a fixed place. With SIGNING_KEY
# (dist/signing.sh), SHA256SUMS.asc beside them, its signature.
set -euo pipefail
cd "$(dirname "$0")/.."

source script_helpers.sh
fail_prefix=dist

linux=$(./platforms.sh targets linux)
cross_compilers=()
for target in $linux; do
    [ "$target" = native ] && continue
    triple=$(./platforms.sh "$target" triple)
    cross_compilers+=("$triple-g++:g++-$triple")
done
need cmake:cmake g++:g++ "${cross_compilers[@]}" \
    x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64 x86_64-w64-mingw32-windres:binutils-mingw-w64-x86-64 \
    clang:clang wasm-ld-14:lld-14 wasm-opt:binaryen node:nodejs npm:npm zip:zip dpkg-parsechangelog:dpkg-dev \
    dpkg-buildpackage:dpkg-dev dh:debhelper \
    /usr/lib/wasm32-wasi/libc.a:wasi-libc /usr/lib/llvm-14/lib/wasm32-wasi/libc++.a:libc++-14-dev-wasm32 \
    /usr/lib/llvm-14/lib/clang/14.0.6/lib/wasi/libclang_rt.builtins-wasm32.a:libclang-rt-14-dev-wasm32

# A key named to sign with is checked before anything is built.
source dist/signing.sh
[ -z "${SIGNING_KEY:-}" ] || check_signing_key

version=$(dpkg-parsechangelog -S Version)
epoch=$(dpkg-parsechangelog -S Timestamp)
dist=build/dist
stage=build/dist-stage
rm -rf "$dist" "$stage"
mkdir -p "$dist" "$stage"

# The folder's files with the release's date, and each with mode 755 if
# its owner may run it, else 644, whatever the umask was.
settle() { # FOLDER
    find "$1" \( -type d -o -type f -perm -u+x \) -exec chmod 755 {} +
    find "$1" -type f ! -perm -u+x -exec chmod 644 {} +
    find "$1" -exec touch -h -d "@$epoch" {} +
}

tar_gz() { # FOLDER: build/dist/FOLDER.tar.gz, from inside build/dist-stage
    settle "$stage/$1"
    tar -c -C "$stage" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
        --mtime="@$epoch" "$1" | gzip -9 -n > "$dist/$1.tar.gz"
}

zip_folder() { # FOLDER FILE...: build/dist/FOLDER.zip of those files, from inside build/dist-stage
    local folder=$1
    shift
    settle "$stage/$folder"
    # zip writes its times as local time; -X leaves out the owners and the
    # other times.
    (cd "$stage" && TZ=UTC zip -q -X -9 "../dist/$folder.zip" "$folder/" "${@/#/$folder/}")
}

# Every platform's program as the archives ship it, the page and the
# packages, built at once as the cores allow (JOBS, or all of them), each
# quietly with a log of its own; the first that fails stops the others.
builds() {
    local target
    for target in $(./platforms.sh targets); do
        echo "standalone TARGET=$target"
    done
    echo web
    for target in $linux; do
        [ "$(./platforms.sh "$target" debian)" = - ] || echo "package TARGET=$target"
    done
}
# What npm brings first: npm ci making node_modules/ beside the copies of
# the tree that the packages' builds take would change the tree under them.
run_logged "$stage/node-modules.log" make node_modules
# shellcheck disable=SC2016 # the command is bash -c's, which expands it itself
builds | xargs -P "${JOBS:-$(nproc)}" -I {} bash -c 'source script_helpers.sh && fail_prefix=dist
    (run_logged "$0/$(tr " =" "--" <<<"{}").log" make {} JOBS=1) || exit 255' "$stage" || exit 1

standalone() { # TARGET: the standalone build's folder
    if [ "$1" = native ]; then echo build/standalone; else echo "build/standalone-$1"; fi
}

for target in $linux; do
    folder=$(./platforms.sh folder "$target" "$version")
    build=$(standalone "$target")
    mkdir "$stage/$folder"
    cp "$build/personal-details" "$build/personal-details.1" LICENSE "$stage/$folder/"
    dist/archive_readme.sh "$target" "$version" > "$stage/$folder/README.md"
    tar_gz "$folder"
done

build=$(standalone windows)
folder=$(./platforms.sh folder windows "$version")
mkdir "$stage/$folder"
cp "$build/personal-details.exe" LICENSE "$stage/$folder/"
dist/archive_readme.sh windows "$version" > "$stage/$folder/README.md"
zip_folder "$folder" LICENSE README.md personal-details.exe

build=$(standalone wasi)
folder=$(./platforms.sh folder wasi "$version")
mkdir "$stage/$folder"
cp "$build/personal-details.wasm" src/wasi-run.mjs LICENSE "$stage/$folder/"
dist/archive_readme.sh wasi "$version" > "$stage/$folder/README.md"
tar_gz "$folder"

# The npm package: the .wasm, its launcher and the command that runs them,
# for Node 18 and later, with no dependencies. npm pack gives every file
# the same date and keeps the modes, which settle has made the same.
package=$stage/npm-package
mkdir "$package"
cp "$build/personal-details.wasm" src/wasi-run.mjs dist/npm/personal-details.mjs LICENSE "$package/"
dist/archive_readme.sh npm "$version" > "$package/README.md"
# Its home, source and issues are dist/addresses.txt's, for npm view and npm bugs.
node -e '
const [version, description, source, issues] = process.argv.slice(1);
process.stdout.write(JSON.stringify({
    name: "personal-details",
    version,
    description,
    license: "MIT",
    homepage: source,
    repository: { type: "git", url: source },
    bugs: { url: issues },
    bin: { "personal-details": "personal-details.mjs" },
    files: ["personal-details.mjs", "personal-details.wasm", "wasi-run.mjs"],
    engines: { node: ">=18" },
}, null, 2) + "\n");
' "$version" "$(sed -n 's/^ *DESCRIPTION "\(.*\)"$/\1/p' CMakeLists.txt)" \
    "$(sed -n 's/^source //p' dist/addresses.txt)" "$(sed -n 's/^issues //p' dist/addresses.txt)" > "$package/package.json"
settle "$package"
npm pack --silent --pack-destination "$dist" "./$package" > /dev/null

folder=$(./platforms.sh folder web "$version")
mkdir "$stage/$folder"
mapfile -t web_files < <(page_files)
cp "${web_files[@]/#/build/web/}" LICENSE "$stage/$folder/"
dist/archive_readme.sh web "$version" > "$stage/$folder/README.md"
zip_folder "$folder" LICENSE README.md "${web_files[@]}"

folder=$(./platforms.sh folder source "$version")
dist/copy_source.sh "$stage/$folder"
tar_gz "$folder"

for package in $(./platforms.sh packages "$version"); do
    cp "build/$package" "$dist/"
done

(cd "$dist" && sha256sum -- *.tar.gz *.tgz *.zip *.deb > SHA256SUMS)
rm -rf "$stage"
if [ -n "${SIGNING_KEY:-}" ]; then
    sign_detached "$dist/SHA256SUMS" "$dist/SHA256SUMS.asc"
else
    echo "dist: SHA256SUMS is not signed: set SIGNING_KEY=<fingerprint> to sign it" >&2
fi
ls "$dist"
