#!/usr/bin/env bash
# The apt repository in FOLDER (build/repository by default): the release's
# Debian packages from build/dist/ (make dist) added to its pool, beside
# those of earlier releases already there, and then for all of them:
#   dists/stable/main/binary-ARCH/Packages(.gz), for each Debian architecture
#   dists/stable/Release, and InRelease and Release.gpg, its signatures
#   personal-details-archive-keyring.gpg, the public key that apt checks them with
# apt-ftparchive writes the indexes. Signed with SIGNING_KEY (dist/signing.sh):
# without one it refuses before it writes anything. The same packages give
# the same indexes; Release has the date of the newest changelog entry.
# A package already in the pool is never replaced by other bytes.
#   dist/make_repository.sh [FOLDER]
set -euo pipefail
repository=$(realpath -m "${1:-build/repository}")
cd "$(dirname "$0")/.."

source script_helpers.sh
fail_prefix=repository

source dist/signing.sh
check_signing_key
need apt-ftparchive:apt-utils dpkg-parsechangelog:dpkg-dev

version=$(dpkg-parsechangelog -S Version)
date=$(LC_ALL=C date -u -d "@$(dpkg-parsechangelog -S Timestamp)" '+%a, %d %b %Y %H:%M:%S UTC')
mapfile -t packages < <(./platforms.sh packages "$version")
for package in "${packages[@]}"; do
    [ -f "build/dist/$package" ] || fail "build/dist/$package is missing: make dist first"
done

umask 022
pool=pool/main/p/personal-details
mkdir -p "$repository/$pool"
for package in "${packages[@]}"; do
    if [ -e "$repository/$pool/$package" ]; then
        cmp -s "build/dist/$package" "$repository/$pool/$package" ||
            fail "$repository/$pool/$package is there with other bytes: a new package takes a new version"
    else
        cp "build/dist/$package" "$repository/$pool/"
    fi
done

# The indexes are made beside the ones they replace, which go only once
# the new ones are signed.
staged=$repository/dists.new
rm -rf "$staged"
trap 'rm -rf "$staged" "$repository/Release.new"' EXIT
architectures=()
for package in "${packages[@]}"; do
    arch=${package##*_}
    arch=${arch%.deb}
    architectures+=("$arch")
    index=$staged/stable/main/binary-$arch
    mkdir -p "$index"
    # One package at a time, in the order of their names: a scan of the
    # folder would list them in the order the file system keeps them.
    (cd "$repository" && for deb in "$pool"/*_"$arch".deb; do apt-ftparchive packages "$deb"; done) >"$index/Packages"
    gzip -9 -n -k "$index/Packages"
done

release=(Origin=personal-details Label=personal-details Suite=stable Codename=stable
    "Architectures=${architectures[*]}" Components=main "Date=$date"
    "Description=personal-details, a small console program that asks for five details")
apt-ftparchive "${release[@]/#/-o=APT::FTPArchive::Release::}" release "$staged/stable" >"$repository/Release.new"
mv "$repository/Release.new" "$staged/stable/Release"
sign_inline "$staged/stable/Release" "$staged/stable/InRelease"
sign_detached "$staged/stable/Release" "$staged/stable/Release.gpg"
export_public_key "$repository/personal-details-archive-keyring.gpg"
rm -rf "$repository/dists"
mv "$staged" "$repository/dists"
pooled=("$repository/$pool"/*.deb)
echo "repository: $repository, with ${#pooled[@]} packages, signed by $SIGNING_KEY"
