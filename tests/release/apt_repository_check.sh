#!/usr/bin/env bash
# The apt repository of `make repository` as a Debian 12 user meets it,
# in clean roots (tests/release/debian_roots.sh): signed with a key made
# for the test in a gpg home of its own, and served on 127.0.0.1 by a
# server of the test's own (tests/release/repository_server.mjs), as the
# only source of a root. `make repository` refusing without a good key, in
# one line, giving the same indexes a second time, and never replacing a
# package of its pool by other bytes. apt refusing, and installing nothing
# from, a repository whose key is missing, signed by another key, whose
# InRelease, Release or Packages changed by a byte, or with no signature,
# and a package changed by a byte; a download cut off by the server
# stopping, then done again once it is back, with nothing half installed.
# In a root of each architecture that runs here without an emulator
# (platforms.txt's root column: amd64 and i386), the key in
# /usr/share/keyrings, the source with signed-by, the package installed by
# apt and giving the worked example's report; then the next version, the
# release made again from a copy of the tree with only its version changed
# and added to the repository, its signed SHA256SUMS passing gpgv with the
# repository's key and failing once a byte of it has changed, brought by
# `apt-get upgrade`. The README's lines for apt, word for word as root, in
# bare roots of those architectures that fetch what they lack from Debian's
# mirrors, and its lines to remove it again; the README's recipe for a
# download, from an empty folder, against a copy of build/dist with a
# signed SHA256SUMS.
# The other architectures' packages, each version, downloaded by apt from
# their indexes, in the native root (amd64).
# Uses the packages and the release in build/, and makes them first if
# they are missing. Needs root, as chroot does.
#   tests/release/apt_repository_check.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

source script_helpers.sh
fail_prefix="apt repository check failed"

[ "$(id -u)" = 0 ] || fail "it needs root, for chroot"
need apt-ftparchive:apt-utils gpg:gnupg gpgv:gpgv node:nodejs dpkg-parsechangelog:dpkg-dev

work=$(mktemp -d)
server='' port=''
clean_up() {
    stop_server
    [ -z "${GNUPGHOME:-}" ] || gpgconf --kill all
    rm -rf --one-file-system "$work"
}
trap clean_up EXIT
source tests/release/debian_roots.sh

version=$(dpkg-parsechangelog -S Version)
native_arch=$(./platforms.sh native debian)
mapfile -t root_archs < <(for target in $(./platforms.sh targets linux); do
    [ "$(./platforms.sh "$target" root)" != yes ] || ./platforms.sh "$target" debian
done)
declare -A roots=() # each architecture's root
run_logged "$work/build.log" make build
report_hash=$(printf %s "$worked_example" | build/release/personal-details | sha256sum)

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
readme_apt_lines_run() { # ARCHITECTURE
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
        fail "the README's apt lines fail in the bare $1 root: $(log_end "$work/readme.log")"
    installed "$root" "$version"
    lines=$(served_here "$(readme_block 'apt-get purge personal-details')")
    [ -n "$lines" ] || fail "the README has no lines that remove personal-details"
    in_root "$root" sh -e -c "${lines//sudo /}" < <(yes) >"$work/readme.log" 2>&1 ||
        fail "the README's lines to remove it fail in the bare $1 root: $(log_end "$work/readme.log")"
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
readme_download_recipe_runs() { # KEY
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
        fail "the README's recipe for a download fails: $(log_end "$work/recipe.log")"
    grep -q 'Good signature' "$work/recipe.log" || fail "gpgv says no good signature in the README's recipe"
    [ "$(tail -c "$(printf %s "$worked_example" | build/release/personal-details | wc -c)" "$work/recipe.out" | sha256sum)" = "$report_hash" ] ||
        fail "the program of the README's recipe for a download does not give the worked example's report"
}

# The scenarios, in the order they run: each leaves what the next uses.

# build/dist's packages, and the test's keys: the repository's and another.
release_and_keys() {
    local package
    mapfile -t packages < <(./platforms.sh packages "$version")
    for package in "${packages[@]}"; do
        [ -f "build/dist/$package" ] || run_logged "$work/dist.log" make dist
    done
    export GNUPGHOME=$work/gnupg
    mkdir -m 700 "$GNUPGHOME"
    key=$(throwaway_key "personal-details test")
    other_key=$(throwaway_key "another key")
    served=$work/served
}

refused_without_a_good_key() {
    local refused
    for refused in "" personal-details 0000000000000000000000000000000000000000; do
        ! make --no-print-directory repository SIGNING_KEY="$refused" REPOSITORY="$work/refused" \
            >/dev/null 2>"$work/refusal.log" || fail "make repository signs with SIGNING_KEY='$refused'"
        refuses repository "make repository with SIGNING_KEY='$refused'" "$work/refusal.log"
        [ ! -e "$work/refused" ] || fail "make repository with SIGNING_KEY='$refused' writes the repository"
    done
}

# Again, with the same packages, a second later: the same bytes, but for
# the signatures' time.
same_packages_same_indexes() {
    make_repository "$key" "$served/repository"
    well_made "$served/repository" "$key"
    cp -a "$served/repository" "$work/first"
    sleep 1
    make_repository "$key" "$served/repository"
    well_made "$served/repository" "$key"
    diff -r --exclude=InRelease --exclude=Release.gpg "$work/first" "$served/repository" >&2 ||
        fail "a second make repository with the same packages gives other indexes"
}

pool_never_replaced() {
    cp -a "$served/repository" "$work/changed"
    change_byte "$work/changed/pool/main/p/personal-details/${packages[0]}"
    ! make --no-print-directory repository SIGNING_KEY="$key" REPOSITORY="$work/changed" >/dev/null 2>"$work/refusal.log" ||
        fail "make repository replaces a package of its pool by other bytes"
    refuses repository "make repository over a package of other bytes" "$work/refusal.log"
    diff -r "$served/repository/dists" "$work/changed/dists" >&2 || fail "a refused make repository changes the indexes"
}

# The repositories apt refuses: each is the good one, changed. Then the
# source, what apt says of it, and what the root has of the key.
apt_refuses_bad_repositories() {
    local folder entry message key_state arch
    make_repository "$other_key" "$served/other-key"
    for folder in inrelease-changed release-changed packages-changed unsigned package-changed; do
        cp -a "$served/repository" "$served/$folder"
    done
    change_byte "$served/inrelease-changed/dists/stable/InRelease" \
        "$(grep -bo '^Origin: ' "$served/inrelease-changed/dists/stable/InRelease" | cut -d : -f 1)"
    rm "$served/release-changed/dists/stable/InRelease"
    change_byte "$served/release-changed/dists/stable/Release"
    change_byte "$served/packages-changed/dists/stable/main/binary-$native_arch/Packages"
    change_byte "$served/packages-changed/dists/stable/main/binary-$native_arch/Packages.gz"
    rm "$served/unsigned/dists/stable/InRelease" "$served/unsigned/dists/stable/Release.gpg"
    change_byte "$served/package-changed/pool/main/p/personal-details/personal-details_${version}_$native_arch.deb"

    start_server
    for arch in "${root_archs[@]}"; do
        roots[$arch]=$(unpacked_root "$arch")
    done
    native_root=${roots[$native_arch]}
    for entry in "repository|NO_PUBKEY|no key" "other-key|NO_PUBKEY" "inrelease-changed|BADSIG" \
        "release-changed|BADSIG" "unsigned|is not signed" "packages-changed|Hash Sum mismatch"; do
        IFS='|' read -r folder message key_state <<<"$entry"
        [ "$key_state" = "no key" ] || [ -f "$native_root$keyring" ] || add_key "$native_root"
        add_source "$native_root" "$folder"
        ! apt_in "$native_root" update >"$work/update.log" 2>&1 ||
            fail "apt-get update takes the repository of $folder: $(cat "$work/update.log")"
        grep -q "$message" "$work/update.log" ||
            fail "apt-get update does not say $message for $folder: $(cat "$work/update.log")"
        ! apt_in "$native_root" install -y personal-details >"$work/install.log" 2>&1 ||
            fail "apt-get install installs from the repository of $folder"
        not_installed "$native_root" "from the repository of $folder"
        ! compgen -G "$native_root/var/lib/apt/lists/127.0.0.1*" >/dev/null ||
            fail "apt keeps the indexes of $folder"
    done
}

# The indexes intact, the package changed by a byte.
apt_refuses_a_changed_package() {
    add_source "$native_root" package-changed
    apt_in "$native_root" update >"$work/update.log" 2>&1 || fail "apt-get update fails: $(cat "$work/update.log")"
    ! apt_in "$native_root" install -y personal-details >"$work/install.log" 2>&1 ||
        fail "apt-get install installs a package changed by a byte"
    grep -q 'Hash Sum mismatch' "$work/install.log" ||
        fail "apt-get install does not say Hash Sum mismatch for a package changed by a byte: $(cat "$work/install.log")"
    not_installed "$native_root" "changed by a byte"
    apt_in "$native_root" clean
}

# The download cut off in the middle by the server stopping, then done
# again once the server is back.
download_cut_off_then_done() {
    local deb size
    add_source "$native_root" repository
    apt_in "$native_root" update >"$work/update.log" 2>&1 || fail "apt-get update fails: $(cat "$work/update.log")"
    deb=$served/repository/pool/main/p/personal-details/personal-details_${version}_$native_arch.deb
    stop_server
    start_server $(($(stat -c %s "$deb") / 2))
    ! apt_in "$native_root" install -y personal-details >"$work/install.log" 2>&1 ||
        fail "apt-get install succeeds with the download cut off: $(cat "$work/install.log")"
    stop_server
    size=$(stat -c %s "$native_root/var/cache/apt/archives/partial/${deb##*/}" 2>/dev/null || echo 0)
    ((size > 0 && size < $(stat -c %s "$deb"))) || fail "apt did not fetch part of ${deb##*/} before the server stopped"
    not_installed "$native_root" "from a download cut off"
    start_server
    apt_in "$native_root" install -y personal-details >"$work/install.log" 2>&1 ||
        fail "apt-get install fails once the server is back: $(cat "$work/install.log")"
    installed "$native_root" "$version"
}

installed_in_the_other_roots() {
    local arch root
    for arch in "${root_archs[@]}"; do
        [ "$arch" != "$native_arch" ] || continue
        root=${roots[$arch]}
        add_key "$root"
        add_source "$root" repository
        { apt_in "$root" update && apt_in "$root" install -y personal-details; } >"$work/install.log" 2>&1 ||
            fail "apt-get install fails in the $arch root: $(cat "$work/install.log")"
        installed "$root" "$version"
    done
}

# The README's lines for apt in a bare root of each architecture, and its
# recipe for a download.
readme_commands_run() {
    local arch
    for arch in "${root_archs[@]}"; do
        readme_apt_lines_run "$arch"
    done
    readme_download_recipe_runs "$key"
}

# The next version: the release made from a copy of the tree with only its
# version changed, signed, and added to the repository.
next_version_released() {
    next_version=${version%.*}.$((${version##*.} + 1))
    next=$work/next/source
    dist/copy_source.sh "$next"
    sed -i "1s/^personal-details ([^)]*)/personal-details ($next_version)/" "$next/debian/changelog"
    ! make --no-print-directory -C "$next" dist SIGNING_KEY=personal-details >/dev/null 2>"$work/refusal.log" ||
        fail "make dist signs with SIGNING_KEY=personal-details"
    refuses dist "make dist with SIGNING_KEY=personal-details" "$work/refusal.log"
    [ ! -e "$next/build/dist" ] || fail "make dist with SIGNING_KEY=personal-details makes the release"
    run_logged "$work/next.log" make -C "$next" dist SIGNING_KEY="$key"
    [ -f "$next/build/dist/SHA256SUMS.asc" ] || fail "make dist with SIGNING_KEY writes no SHA256SUMS.asc"
    make_repository "$key" "$served/repository" "$next"
}

# Its SHA256SUMS, checked as the README has it, with the repository's key.
signed_sums_checked() {
    mkdir "$work/sums"
    cp "$next/build/dist/SHA256SUMS" "$next/build/dist/SHA256SUMS.asc" "$served/repository/${keyring##*/}" "$work/sums/"
    (cd "$work/sums" && gpgv --keyring "./${keyring##*/}" SHA256SUMS.asc SHA256SUMS) >"$work/gpgv.log" 2>&1 ||
        fail "gpgv does not accept the SHA256SUMS of make dist: $(cat "$work/gpgv.log")"
    [ "$(signed_by "$work/sums/${keyring##*/}" "$work/sums/SHA256SUMS.asc" "$work/sums/SHA256SUMS")" = "$key" ] ||
        fail "SHA256SUMS.asc is not a signature by $key"
    change_byte "$work/sums/SHA256SUMS"
    ! (cd "$work/sums" && gpgv --keyring "./${keyring##*/}" SHA256SUMS.asc SHA256SUMS) >/dev/null 2>&1 ||
        fail "gpgv accepts a SHA256SUMS changed by a byte"
}

upgraded_to_the_next_version() {
    local root
    for root in "${roots[@]}"; do
        { apt_in "$root" update && apt_in "$root" upgrade -y; } >"$work/upgrade.log" 2>&1 ||
            fail "apt-get upgrade fails: $(cat "$work/upgrade.log")"
        installed "$root" "$next_version"
    done
}

# The other architectures' packages, each version, as apt downloads them.
other_architectures_downloaded() {
    local package arch deb foreign=()
    for package in "${packages[@]}"; do
        arch=${package##*_}
        arch=${arch%.deb}
        [ -n "${roots[$arch]:-}" ] || foreign+=("$arch")
    done
    for arch in "${foreign[@]}"; do
        in_root "$native_root" dpkg --add-architecture "$arch"
    done
    mkdir "$native_root/tmp/downloads"
    { apt_in "$native_root" update && for arch in "${foreign[@]}"; do
        in_root "$native_root" sh -c "cd /tmp/downloads && apt-get download \
            personal-details:$arch=$version personal-details:$arch=$next_version"
    done; } >"$work/download.log" 2>&1 || fail "apt-get download fails: $(cat "$work/download.log")"
    for arch in "${foreign[@]}"; do
        for deb in "build/dist/personal-details_${version}_$arch.deb" \
            "$next/build/dist/personal-details_${next_version}_$arch.deb"; do
            cmp "$deb" "$native_root/tmp/downloads/${deb##*/}" || fail "apt downloads another ${deb##*/}"
        done
    done
}

release_and_keys
refused_without_a_good_key
same_packages_same_indexes
pool_never_replaced
apt_refuses_bad_repositories
apt_refuses_a_changed_package
download_cut_off_then_done
installed_in_the_other_roots
readme_commands_run
next_version_released
signed_sums_checked
upgraded_to_the_next_version
other_architectures_downloaded
stop_server
echo "apt repository check passed: the apt repository in the $(printf '%s and ' "${root_archs[@]}" | sed 's/ and $//') roots, $version and then $next_version"
