#!/usr/bin/env bash
# Builds the release archives into build/dist/: for each Linux processor a
# .tar.gz of the statically linked program, its man page, the README and the
# licence; for Windows a .zip of the .exe, the README and the licence; the
# source as a .tar.gz; and SHA256SUMS for them all. The bytes depend only on
# the tree: every file in the archives has the date of the newest changelog
# entry, owner root, mode 644 or 755, and a fixed place.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
    echo "dist: $*" >&2
    exit 1
}

for tool in cmake:cmake g++:g++ aarch64-linux-gnu-g++:g++-aarch64-linux-gnu \
    arm-linux-gnueabihf-g++:g++-arm-linux-gnueabihf s390x-linux-gnu-g++:g++-s390x-linux-gnu \
    x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64 x86_64-w64-mingw32-windres:binutils-mingw-w64-x86-64 \
    zip:zip dpkg-parsechangelog:dpkg-dev; do
    command -v "${tool%%:*}" >/dev/null ||
        fail "${tool%%:*} is missing: install the Debian package ${tool##*:}"
done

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

built() { # PRESET: builds it quietly, or fails with the end of its log
    local log=$stage/$1.log
    { cmake --preset "$1" && cmake --build --preset "$1" -j; } >"$log" 2>&1 ||
        fail "the $1 build failed; its log ends:
$(tail -n 20 "$log")"
}

for platform in x86_64: aarch64:-aarch64 armhf:-armhf s390x:-s390x; do
    preset=standalone${platform#*:}
    folder=personal-details-$version-linux-${platform%%:*}
    built "$preset"
    mkdir "$stage/$folder"
    cp build/$preset/personal-details build/$preset/personal-details.1 README.md LICENSE "$stage/$folder/"
    tar_gz "$folder"
done

built standalone-windows
folder=personal-details-$version-windows-x86_64
mkdir "$stage/$folder"
cp build/standalone-windows/personal-details.exe README.md LICENSE "$stage/$folder/"
settle "$stage/$folder"
# zip writes its times as local time; -X leaves out the owners and the
# other times.
(cd "$stage" && TZ=UTC zip -q -X -9 "../dist/$folder.zip" "$folder/" \
    "$folder/LICENSE" "$folder/README.md" "$folder/personal-details.exe")

folder=personal-details-$version
mkdir "$stage/$folder"
tar -c --exclude=./build --exclude=./.git . | tar -x -C "$stage/$folder"
tar_gz "$folder"

(cd "$dist" && sha256sum -- *.tar.gz *.zip > SHA256SUMS)
rm -rf "$stage"
ls "$dist"
