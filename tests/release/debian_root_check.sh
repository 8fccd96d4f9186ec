#!/usr/bin/env bash
# The release as a Debian 12 user gets it, in clean roots made from
# Debian's own packages by mmdebstrap, in parts:
# - native and i686: piuparts, for the amd64 package and for the i386 one
#   (which runs here without emulation): installs it with apt into a root
#   that has nothing else, runs the worked example there, removes and
#   purges it, and finds nothing left behind;
# - npm: in a root with Debian's own nodejs (18) and npm, the npm package
#   installed globally from its file, offline, gives the worked example's
#   report, and the suite's runs of the program pass against it; and the
#   page's unit tests pass under that Node;
# - apt: the apt repository of `make repository`, signed with a key made
#   for the test in a gpg home of its own, and served on 127.0.0.1 by a
#   server of the test's own (tests/release/repository_server.mjs), as the only
#   source of a root: in the amd64 root and the i386 root, the key in
#   /usr/share/keyrings, the source with signed-by, the package installed
#   by apt and giving the worked example's report; the README's lines for
#   apt, word for word as root, in bare amd64 and i386 roots that fetch what
#   they lack from Debian's mirrors, and its lines to remove it again; the
#   README's recipe for a download, from an empty folder, against a copy of
#   build/dist with a signed SHA256SUMS; then the next version,
#   the release made again from a copy of the tree with only its version
#   changed and added to the repository, brought by `apt-get upgrade`. The
#   other architectures' packages downloaded by apt from their indexes, in
#   the amd64 root. apt refusing, and installing nothing from, a repository
#   whose key is missing, signed by another key, whose InRelease, Release or
#   Packages changed by a byte, or with no signature, and a package changed
#   by a byte; a download cut off by the server stopping, then done again
#   once it is back, with nothing half installed. `make repository` refusing without a key, in one line, and
#   giving the same indexes a second time; the signed SHA256SUMS of
#   `make dist` passing gpgv with the repository's key, and failing once a
#   byte of it has changed.
# Each root is a tarball in ~/.cache/personal-details (or XDG_CACHE_HOME's),
# named by what it is made of, and made anew when it is missing: about a
# minute and 170 MB for each base root, 400 MB for the one with Node.
# Uses the packages, the npm package and the release in build/, and makes
# them first if they are missing. Needs root, as chroot and piuparts do.
# With no part named, it checks every part.
#   tests/release/debian_root_check.sh [native|i686|npm|apt...]
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() {
    echo "Debian root check failed: $*" >&2
    exit 1
}

[ "$(id -u)" = 0 ] || fail "it needs root, for chroot and piuparts"
for tool in mmdebstrap:mmdebstrap piuparts:piuparts arch-test:arch-test dpkg-parsechangelog:dpkg-dev; do
    command -v "${tool%%:*}" >/dev/null ||
        fail "${tool%%:*} is missing: install the Debian package ${tool##*:}"
done

suite=bookworm
version=$(dpkg-parsechangelog -S Version)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/personal-details
mkdir -p "$cache"
# The test's web server (tests/release/repository_server.mjs) for the folder
# $work/served, on $port; on a free port, the first time.
start_server() { # [STOP_AFTER]: the bytes of a .deb it sends before it stops
    rm -f "$work/port"
    node tests/release/repository_server.mjs "$work/served" "${port:-0}" ${1:+"$1"} >"$work/port" 2>"$work/server.log" &
    server=$!
    until [ -s "$work/port" ]; do
        kill -0 "$server" 2>/dev/null || fail "the repository's server did not start: $(cat "$work/server.log")"
        sleep 0.1
    done
    port=$(cat "$work/port")
}

stop_server() {
    [ -n "$server" ] || return 0
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=
}

work=$(mktemp -d)
server='' port=''
clean_up() {
    stop_server
    [ -z "${GNUPGHOME:-}" ] || gpgconf --kill all
    rm -rf --one-file-system "$work"
}
trap clean_up EXIT

# A root of the suite's minimal system for ARCHITECTURE, with PACKAGES
# beside it: the cached tarball's path, made first if it is missing, by
# one check at a time.
debian_root() { # ARCHITECTURE [PACKAGES]
    local recipe="$suite minbase $1 ${2:-}" name
    name=debian-$suite-$1-$(sha256sum <<<"$recipe" | cut -c 1-16).tar.gz
    (
        flock 9
        if [ ! -f "$cache/$name" ]; then
            mmdebstrap --quiet --variant=minbase --architectures="$1" ${2:+--include="$2"} \
                "$suite" "$work/$name" >"$work/mmdebstrap.log" 2>&1 ||
                fail "mmdebstrap could not make the $recipe root: $(tail -n 20 "$work/mmdebstrap.log")"
            mv "$work/$name" "$cache/$name.new"
            mv "$cache/$name.new" "$cache/$name"
        fi
    ) 9>"$cache/$name.lock" || exit 1
    echo "$cache/$name"
}

worked_example=$'7\nAnn\n20\n170\n60\n'
make build >/dev/null 2>&1 || fail "make build did not succeed"
report_hash=$(printf %s "$worked_example" | build/release/personal-details | sha256sum)

# piuparts runs this in the root once the package is in.
scripts=$work/scripts
mkdir "$scripts"
cat >"$scripts/post_install_worked_example" <<EOF
#!/bin/sh
# The worked example, with the program where the package put it.
[ "\$(printf '7\nAnn\n20\n170\n60\n' | personal-details | sha256sum)" = "$report_hash" ]
EOF
chmod +x "$scripts/post_install_worked_example"

piuparts_passes() { # TARGET
    local target=$1 arch deb root
    arch=$(./platforms.sh "$target" debian)
    deb=build/personal-details_${version}_$arch.deb
    [ -f "$deb" ] || make package TARGET="$target" >"$work/package.log" 2>&1 ||
        fail "make package TARGET=$target did not succeed: $(tail -n 20 "$work/package.log")"
    root=$(debian_root "$arch")
    piuparts --arch="$arch" --basetgz="$root" --distribution="$suite" --no-upgrade-test \
        --scriptsdir="$scripts" "$deb" >"$work/piuparts.log" 2>&1 ||
        fail "piuparts fails for $deb; its log ends: $(grep -E 'ERROR|FAIL' "$work/piuparts.log" | tail -n 20)"
    grep -q 'post_install_worked_example' "$work/piuparts.log" ||
        fail "piuparts did not run the worked example for $deb"
}

# The page's unit tests (`make test-web-units`) under ROOT's Node, in a
# copy of web/ with the packages they import.
web_units_pass() { # ROOT
    local root=$1 node=$work/node-in-root
    mkdir -p "$root/tmp/page/node_modules/@xterm"
    cp -r package.json web "$root/tmp/page/"
    cp -r node_modules/get-east-asian-width "$root/tmp/page/node_modules/"
    cp -r node_modules/@xterm/headless "$root/tmp/page/node_modules/@xterm/"
    printf '#!/bin/sh\nexec chroot %q env -i -C /tmp/page PATH=/usr/bin:/bin node "$@"\n' "$root" >"$node"
    chmod +x "$node"
    make test-web-units NODE="$node" >"$work/web-units.log" 2>&1 ||
        fail "the page's unit tests fail under Debian's Node $node_version; their log ends:
$(tail -n 30 "$work/web-units.log")"
}

npm_package_passes() {
    local npm_package=build/dist/personal-details-$version.tgz node_root root program
    [ -f "$npm_package" ] || make dist >"$work/dist.log" 2>&1 ||
        fail "make dist did not succeed: $(tail -n 20 "$work/dist.log")"
    node_root=$work/node-root
    mkdir "$node_root"
    root=$(debian_root amd64 nodejs,npm)
    tar -xzf "$root" -C "$node_root"
    node_version=$(chroot "$node_root" node --version)
    [[ $node_version == v18.* ]] || fail "Debian's nodejs is $node_version, not 18"
    web_units_pass "$node_root"
    cp "$npm_package" "$node_root/tmp/"
    chroot "$node_root" npm install --global --offline --no-audit --no-fund "/tmp/${npm_package##*/}" \
        >"$work/npm.log" 2>&1 || fail "npm install --global fails in the root: $(cat "$work/npm.log")"
    program=$work/personal-details-in-root
    printf '#!/bin/sh\nexec chroot %q /usr/local/bin/personal-details "$@"\n' "$node_root" >"$program"
    chmod +x "$program"
    [ "$(printf %s "$worked_example" | "$program" | sha256sum)" = "$report_hash" ] ||
        fail "the npm package's personal-details under Debian's Node does not give the worked example's report"
    make test TARGET=wasi TESTED_PROGRAM="$program" >"$work/suite.log" 2>&1 ||
        fail "the suite fails with the npm package under Debian's Node $node_version; its log ends:
$(tail -n 30 "$work/suite.log")"
}

# A command in ROOT, with a root shell's environment and nothing of ours.
in_root() { # ROOT COMMAND...
    local root=$1
    shift
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"
}

apt_in() { # ROOT APT-GET-ARGUMENTS...
    in_root "$1" apt-get -o Dpkg::Use-Pty=false "${@:2}"
}

# ARCHITECTURE's clean root, unpacked in $work/root-ARCHITECTURE, with no
# source of packages: Debian's own mirrors are left out, so that the
# repository's packages are all that apt can see, and nothing is fetched
# from the network.
unpacked_root() { # ARCHITECTURE
    local root=$work/root-$1
    mkdir "$root"
    tar -xzf "$(debian_root "$1")" -C "$root"
    rm -f "$root/etc/apt/sources.list" "$root/etc/apt/sources.list.d/"*
    echo "$root"
}

keyring=/usr/share/keyrings/personal-details-archive-keyring.gpg

# The source entry of the README, for the repository in $work/served/FOLDER.
add_source() { # ROOT FOLDER
    echo "deb [signed-by=$keyring] http://127.0.0.1:$port/$2 stable main" \
        >"$1/etc/apt/sources.list.d/personal-details.list"
}

# The key, as the README has it fetched, from the server.
add_key() { # ROOT
    in_root "$1" /usr/lib/apt/apt-helper download-file "http://127.0.0.1:$port/repository/${keyring##*/}" \
        "$keyring" >"$work/key.log" 2>&1 || fail "the key could not be fetched: $(cat "$work/key.log")"
}

not_installed() { # ROOT WHY
    ! in_root "$1" dpkg -s personal-details >/dev/null 2>&1 || fail "personal-details is installed, $2"
    [ -z "$(in_root "$1" dpkg --audit)" ] || fail "dpkg --audit finds a package half installed, $2"
}

# VERSION is installed, whole, and gives the worked example's report.
installed() { # ROOT VERSION
    local status
    status=$(in_root "$1" dpkg -s personal-details) || fail "personal-details is not installed in $1"
    grep -qx "Version: $2" <<<"$status" || fail "dpkg -s shows $(grep '^Version' <<<"$status"), not $2"
    grep -qx 'Status: install ok installed' <<<"$status" || fail "dpkg -s shows $(grep '^Status' <<<"$status")"
    [ -z "$(in_root "$1" dpkg --audit)" ] || fail "dpkg --audit finds a package half installed in $1"
    [ "$(printf %s "$worked_example" | in_root "$1" personal-details | sha256sum)" = "$report_hash" ] ||
        fail "personal-details $2 from the repository does not give the worked example's report"
}

# Where dist/addresses.txt says the release is published.
published() { # repository|downloads
    sed -n "s/^$1 //p" dist/addresses.txt
}

# The README's block of commands (```sh) that holds TEXT, as a user copies it.
readme_block() { # TEXT
    awk -v text="$1" '/^ *```sh$/ { inside = 1; block = ""; next }
        inside && /^ *```$/ { inside = 0; if (index(block, text)) printf "%s", block; next }
        inside { sub(/^ +/, ""); block = block $0 "\n" }' README.md
}

# COMMANDS with the published addresses turned into the test's server's.
served_here() { # COMMANDS
    local commands=$1
    commands=${commands//"$(published repository)"/http://127.0.0.1:$port/repository}
    echo "${commands//"$(published downloads)"/http://127.0.0.1:$port/download}"
}

# The README's lines for apt, word for word but for the addresses and, as
# root where there is no sudo, the word sudo: in ARCHITECTURE's minimal
# root, which has nothing else, with Debian's mirrors as its sources for
# what it lacks (ca-certificates, wget); the program installed, then the
# README's lines to remove it, which leave nothing of it or its repository.
readme_apt_lines_pass() { # ARCHITECTURE
    local root=$work/bare-root-$1 lines
    mkdir "$root"
    tar -xzf "$(debian_root "$1")" -C "$root"
    # A chroot has no /dev/pts, which a container or a system has, for dpkg's
    # log of the install.
    echo 'Dpkg::Use-Pty "false";' >"$root/etc/apt/apt.conf.d/90no-pty"
    lines=$(served_here "$(readme_block 'apt-get install personal-details')")
    [ -n "$lines" ] || fail "the README has no lines that install personal-details with apt"
    # apt-get asks before it installs what ca-certificates and wget need,
    # and before it removes: yes.
    in_root "$root" sh -e -c "${lines//sudo /}" < <(yes) >"$work/readme.log" 2>&1 ||
        fail "the README's apt lines fail in the bare $1 root: $(tail -n 20 "$work/readme.log")"
    installed "$root" "$version"
    lines=$(served_here "$(readme_block 'apt-get purge personal-details')")
    [ -n "$lines" ] || fail "the README has no lines that remove personal-details"
    in_root "$root" sh -e -c "${lines//sudo /}" < <(yes) >"$work/readme.log" 2>&1 ||
        fail "the README's lines to remove it fail in the bare $1 root: $(tail -n 20 "$work/readme.log")"
    not_installed "$root" "after the README's lines to remove it"
    if [ -e "$root/etc/apt/sources.list.d/personal-details.list" ] || [ -e "$root$keyring" ]; then
        fail "the README's lines to remove it leave the source or the key in the $1 root"
    fi
    ! compgen -G "$root/var/lib/apt/lists/127.0.0.1*" >/dev/null ||
        fail "the README's lines to remove it leave the repository's indexes in the $1 root"
}

# The README's recipe for a download, word for word but for the addresses,
# from an empty folder, against a copy of build/dist served with a
# SHA256SUMS signed by KEY: it fetches, checks and unpacks what it runs,
# and the program gives the worked example's report.
readme_download_recipe_passes() { # KEY
    local recipe folder=$work/empty-folder
    mkdir -p "$work/served/download" "$folder"
    cp -r build/dist "$work/served/download/$version"
    rm -f "$work/served/download/$version/SHA256SUMS.asc"
    # shellcheck disable=SC1091 # dist/signing.sh is checked on its own
    (export SIGNING_KEY=$1 && source dist/signing.sh && sign_detached "$work/served/download/$version/SHA256SUMS" \
        "$work/served/download/$version/SHA256SUMS.asc")
    recipe=$(served_here "$(readme_block 'gpgv --keyring')")
    [ -n "$recipe" ] || fail "the README has no recipe for a download"
    (cd "$folder" && printf %s "$worked_example" | bash -e -c "$recipe") >"$work/recipe.out" 2>"$work/recipe.log" ||
        fail "the README's recipe for a download fails: $(tail -n 20 "$work/recipe.log")"
    grep -q 'Good signature' "$work/recipe.log" || fail "gpgv says no good signature in the README's recipe"
    [ "$(tail -c "$(printf %s "$worked_example" | build/release/personal-details | wc -c)" "$work/recipe.out" | sha256sum)" = "$report_hash" ] ||
        fail "the program of the README's recipe for a download does not give the worked example's report"
}

# A throwaway key in the test's gpg home: its fingerprint.
throwaway_key() { # NAME
    gpg --batch --passphrase '' --status-fd 1 --quick-generate-key "$1 <test@personal-details.invalid>" \
        ed25519 sign never 2>/dev/null | awk '$2 == "KEY_CREATED" { print $4 }'
}

# The fingerprint of the key that made the good signature SIGNATURE (of
# FILE, if it is detached), as gpgv sees it with KEYRING; nothing if none.
signed_by() { # KEYRING SIGNATURE [FILE]
    gpgv --status-fd 1 --keyring "$1" "${@:2}" 2>/dev/null | awk '$2 == "VALIDSIG" { print $NF }' || true
}

# FILE with one byte changed, that at OFFSET (its middle by default).
change_byte() { # FILE [OFFSET]
    local offset=${2:-$(($(stat -c %s "$1") / 2))} byte
    byte=$(od -An -tu1 -j "$offset" -N 1 "$1")
    printf '%b' "\\$(printf %03o $((byte ^ 1)))" | dd of="$1" bs=1 seek="$offset" conv=notrunc status=none
}

make_repository() { # KEY FOLDER [TREE]
    make --no-print-directory -C "${3:-.}" repository SIGNING_KEY="$1" REPOSITORY="$2" >"$work/repository.log" 2>&1 ||
        fail "make repository did not succeed: $(cat "$work/repository.log")"
}

# What make says on standard error, but for its own last line, is the one
# line of a refusal that starts with PREFIX.
refuses() { # PREFIX WHAT LOG
    local said
    said=$(grep -v '^make: \*\*\*' "$3")
    [[ $said == "$1: "* && $said != *$'\n'* ]] || fail "$2 does not refuse in one line: $(cat "$3")"
}

# The repository in FOLDER: exactly its files, the packages those of
# build/dist, and the indexes signed by KEY, whose public key alone is
# the keyring.
well_made() { # FOLDER KEY
    local folder=$1 key=$2 expected package arch pool=pool/main/p/personal-details
    expected=$(
        printf '%s\n' dists/stable/InRelease dists/stable/Release dists/stable/Release.gpg "${keyring##*/}"
        for package in "${packages[@]}"; do
            arch=${package##*_}
            echo "$pool/$package" "dists/stable/main/binary-${arch%.deb}/Packages" \
                "dists/stable/main/binary-${arch%.deb}/Packages.gz"
        done | tr ' ' '\n'
    )
    [ "$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" = "$(LC_ALL=C sort <<<"$expected")" ] ||
        fail "the repository holds: $(cd "$folder" && find . -type f | tr '\n' ' ')"
    for package in "${packages[@]}"; do
        cmp "build/dist/$package" "$folder/$pool/$package" || fail "the repository's $package is not that of build/dist"
    done
    [ "$(gpg --show-keys --with-colons "$folder/${keyring##*/}" | awk -F: '$1 == "fpr" { print $10 }')" = "$key" ] ||
        fail "the repository's keyring is not the key $key alone"
    ! gpg --list-packets "$folder/${keyring##*/}" | grep -q 'secret' || fail "the repository's keyring holds a secret key"
    [ "$(signed_by "$folder/${keyring##*/}" "$folder/dists/stable/InRelease")" = "$key" ] ||
        fail "InRelease has no good signature by $key"
    [ "$(signed_by "$folder/${keyring##*/}" "$folder/dists/stable/Release.gpg" "$folder/dists/stable/Release")" = "$key" ] ||
        fail "Release.gpg is not a good signature of Release by $key"
    gpgv --quiet --keyring "$folder/${keyring##*/}" --output - "$folder/dists/stable/InRelease" 2>/dev/null |
        cmp -s - "$folder/dists/stable/Release" || fail "InRelease does not hold Release"
}

apt_repository_passes() {
    local tool package served=$work/served key other_key next refused entry folder message key_state \
        root amd64_root i386_root arch deb size foreign=()
    for tool in apt-ftparchive:apt-utils gpg:gnupg gpgv:gpgv node:nodejs; do
        command -v "${tool%%:*}" >/dev/null ||
            fail "${tool%%:*} is missing: install the Debian package ${tool##*:}"
    done
    mapfile -t packages < <(./platforms.sh packages "$version")
    for package in "${packages[@]}"; do
        [ -f "build/dist/$package" ] || make dist >"$work/dist.log" 2>&1 ||
            fail "make dist did not succeed: $(tail -n 20 "$work/dist.log")"
    done
    export GNUPGHOME=$work/gnupg
    mkdir -m 700 "$GNUPGHOME"
    key=$(throwaway_key "personal-details test")
    other_key=$(throwaway_key "another key")

    for refused in "" personal-details 0000000000000000000000000000000000000000; do
        ! make --no-print-directory repository SIGNING_KEY="$refused" REPOSITORY="$work/refused" \
            >/dev/null 2>"$work/refusal.log" || fail "make repository signs with SIGNING_KEY='$refused'"
        refuses repository "make repository with SIGNING_KEY='$refused'" "$work/refusal.log"
        [ ! -e "$work/refused" ] || fail "make repository with SIGNING_KEY='$refused' writes the repository"
    done

    make_repository "$key" "$served/repository"
    well_made "$served/repository" "$key"
    # Again, with the same packages, a second later: the same bytes, but
    # for the signatures' time.
    cp -a "$served/repository" "$work/first"
    sleep 1
    make_repository "$key" "$served/repository"
    well_made "$served/repository" "$key"
    diff -r --exclude=InRelease --exclude=Release.gpg "$work/first" "$served/repository" >&2 ||
        fail "a second make repository with the same packages gives other indexes"
    # A package of the pool is never replaced by other bytes.
    cp -a "$served/repository" "$work/changed"
    change_byte "$work/changed/pool/main/p/personal-details/${packages[0]}"
    ! make --no-print-directory repository SIGNING_KEY="$key" REPOSITORY="$work/changed" >/dev/null 2>"$work/refusal.log" ||
        fail "make repository replaces a package of its pool by other bytes"
    refuses repository "make repository over a package of other bytes" "$work/refusal.log"
    diff -r "$served/repository/dists" "$work/changed/dists" >&2 || fail "a refused make repository changes the indexes"

    # The repositories apt refuses: each is the good one, changed.
    make_repository "$other_key" "$served/other-key"
    for folder in inrelease-changed release-changed packages-changed unsigned package-changed; do
        cp -a "$served/repository" "$served/$folder"
    done
    change_byte "$served/inrelease-changed/dists/stable/InRelease" \
        "$(grep -bo '^Origin: ' "$served/inrelease-changed/dists/stable/InRelease" | cut -d : -f 1)"
    rm "$served/release-changed/dists/stable/InRelease"
    change_byte "$served/release-changed/dists/stable/Release"
    change_byte "$served/packages-changed/dists/stable/main/binary-amd64/Packages"
    change_byte "$served/packages-changed/dists/stable/main/binary-amd64/Packages.gz"
    rm "$served/unsigned/dists/stable/InRelease" "$served/unsigned/dists/stable/Release.gpg"
    change_byte "$served/package-changed/pool/main/p/personal-details/personal-details_${version}_amd64.deb"

    start_server
    amd64_root=$(unpacked_root amd64)
    i386_root=$(unpacked_root i386)
    # The source, what apt says of it, and what the root has of the key.
    for entry in "repository|NO_PUBKEY|no key" "other-key|NO_PUBKEY" "inrelease-changed|BADSIG" \
        "release-changed|BADSIG" "unsigned|is not signed" "packages-changed|Hash Sum mismatch"; do
        IFS='|' read -r folder message key_state <<<"$entry"
        [ "$key_state" = "no key" ] || [ -f "$amd64_root$keyring" ] || add_key "$amd64_root"
        add_source "$amd64_root" "$folder"
        ! apt_in "$amd64_root" update >"$work/update.log" 2>&1 ||
            fail "apt-get update takes the repository of $folder: $(cat "$work/update.log")"
        grep -q "$message" "$work/update.log" ||
            fail "apt-get update does not say $message for $folder: $(cat "$work/update.log")"
        ! apt_in "$amd64_root" install -y personal-details >"$work/install.log" 2>&1 ||
            fail "apt-get install installs from the repository of $folder"
        not_installed "$amd64_root" "from the repository of $folder"
        ! compgen -G "$amd64_root/var/lib/apt/lists/127.0.0.1*" >/dev/null ||
            fail "apt keeps the indexes of $folder"
    done

    # The indexes intact, the package changed by a byte.
    add_source "$amd64_root" package-changed
    apt_in "$amd64_root" update >"$work/update.log" 2>&1 || fail "apt-get update fails: $(cat "$work/update.log")"
    ! apt_in "$amd64_root" install -y personal-details >"$work/install.log" 2>&1 ||
        fail "apt-get install installs a package changed by a byte"
    grep -q 'Hash Sum mismatch' "$work/install.log" ||
        fail "apt-get install does not say Hash Sum mismatch for a package changed by a byte: $(cat "$work/install.log")"
    not_installed "$amd64_root" "changed by a byte"
    apt_in "$amd64_root" clean

    # The download cut off in the middle by the server stopping, then done
    # again once the server is back.
    add_source "$amd64_root" repository
    apt_in "$amd64_root" update >"$work/update.log" 2>&1 || fail "apt-get update fails: $(cat "$work/update.log")"
    deb=$served/repository/pool/main/p/personal-details/personal-details_${version}_amd64.deb
    stop_server
    start_server $(($(stat -c %s "$deb") / 2))
    ! apt_in "$amd64_root" install -y personal-details >"$work/install.log" 2>&1 ||
        fail "apt-get install succeeds with the download cut off: $(cat "$work/install.log")"
    stop_server
    size=$(stat -c %s "$amd64_root/var/cache/apt/archives/partial/${deb##*/}" 2>/dev/null || echo 0)
    ((size > 0 && size < $(stat -c %s "$deb"))) || fail "apt did not fetch part of ${deb##*/} before the server stopped"
    not_installed "$amd64_root" "from a download cut off"
    start_server
    apt_in "$amd64_root" install -y personal-details >"$work/install.log" 2>&1 ||
        fail "apt-get install fails once the server is back: $(cat "$work/install.log")"
    installed "$amd64_root" "$version"

    add_key "$i386_root"
    add_source "$i386_root" repository
    { apt_in "$i386_root" update && apt_in "$i386_root" install -y personal-details; } >"$work/install.log" 2>&1 ||
        fail "apt-get install fails in the i386 root: $(cat "$work/install.log")"
    installed "$i386_root" "$version"
    readme_apt_lines_pass amd64
    readme_apt_lines_pass i386
    readme_download_recipe_passes "$key"

    # The next version: the release made from a copy of the tree with only
    # its version changed, signed, and added to the repository.
    next_version=${version%.*}.$((${version##*.} + 1))
    next=$work/next/source
    dist/copy_source.sh "$next"
    sed -i "1s/^personal-details ([^)]*)/personal-details ($next_version)/" "$next/debian/changelog"
    ! make --no-print-directory -C "$next" dist SIGNING_KEY=personal-details >/dev/null 2>"$work/refusal.log" ||
        fail "make dist signs with SIGNING_KEY=personal-details"
    refuses dist "make dist with SIGNING_KEY=personal-details" "$work/refusal.log"
    [ ! -e "$next/build/dist" ] || fail "make dist with SIGNING_KEY=personal-details makes the release"
    make -C "$next" dist SIGNING_KEY="$key" >"$work/next.log" 2>&1 ||
        fail "make dist of $next_version did not succeed: $(tail -n 20 "$work/next.log")"
    [ -f "$next/build/dist/SHA256SUMS.asc" ] || fail "make dist with SIGNING_KEY writes no SHA256SUMS.asc"
    make_repository "$key" "$served/repository" "$next"

    # Its SHA256SUMS, checked as the README has it, with the repository's key.
    mkdir "$work/sums"
    cp "$next/build/dist/SHA256SUMS" "$next/build/dist/SHA256SUMS.asc" "$served/repository/${keyring##*/}" "$work/sums/"
    (cd "$work/sums" && gpgv --keyring "./${keyring##*/}" SHA256SUMS.asc SHA256SUMS) >"$work/gpgv.log" 2>&1 ||
        fail "gpgv does not accept the SHA256SUMS of make dist: $(cat "$work/gpgv.log")"
    [ "$(signed_by "$work/sums/${keyring##*/}" "$work/sums/SHA256SUMS.asc" "$work/sums/SHA256SUMS")" = "$key" ] ||
        fail "SHA256SUMS.asc is not a signature by $key"
    change_byte "$work/sums/SHA256SUMS"
    ! (cd "$work/sums" && gpgv --keyring "./${keyring##*/}" SHA256SUMS.asc SHA256SUMS) >/dev/null 2>&1 ||
        fail "gpgv accepts a SHA256SUMS changed by a byte"

    for root in "$amd64_root" "$i386_root"; do
        { apt_in "$root" update && apt_in "$root" upgrade -y; } >"$work/upgrade.log" 2>&1 ||
            fail "apt-get upgrade fails: $(cat "$work/upgrade.log")"
        installed "$root" "$next_version"
    done

    # The other architectures' packages, each version, as apt downloads them.
    for package in "${packages[@]}"; do
        arch=${package##*_}
        arch=${arch%.deb}
        [ "$arch" = amd64 ] || [ "$arch" = i386 ] || foreign+=("$arch")
    done
    for arch in "${foreign[@]}"; do
        in_root "$amd64_root" dpkg --add-architecture "$arch"
    done
    mkdir "$amd64_root/tmp/downloads"
    { apt_in "$amd64_root" update && for arch in "${foreign[@]}"; do
        in_root "$amd64_root" sh -c "cd /tmp/downloads && apt-get download \
            personal-details:$arch=$version personal-details:$arch=$next_version"
    done; } >"$work/download.log" 2>&1 || fail "apt-get download fails: $(cat "$work/download.log")"
    for arch in "${foreign[@]}"; do
        for deb in "build/dist/personal-details_${version}_$arch.deb" \
            "$next/build/dist/personal-details_${next_version}_$arch.deb"; do
            cmp "$deb" "$amd64_root/tmp/downloads/${deb##*/}" || fail "apt downloads another ${deb##*/}"
        done
    done
    stop_server
}

parts=("$@")
((${#parts[@]} > 0)) || parts=(native i686 npm apt)
passed=()
for part in "${parts[@]}"; do
    case $part in
    native | i686)
        piuparts_passes "$part"
        passed+=("piuparts for $(./platforms.sh "$part" debian)")
        ;;
    npm)
        npm_package_passes
        passed+=("the npm package and the page's unit tests under Debian's Node $node_version")
        ;;
    apt)
        apt_repository_passes
        passed+=("the apt repository in the amd64 and i386 roots, $version and then $next_version")
        ;;
    *) fail "no part $part: name native, i686, npm or apt" ;;
    esac
done
echo "Debian root check passed: $(printf '%s, ' "${passed[@]}" | sed 's/, $//')"
