#!/usr/bin/env bash
# Copies the tree as its source archive holds it, without build/, .git and
# node_modules/ (which `npm ci` makes from package-lock.json),
# into DEST, which is made anew: for the package build, the source archive
# and the checks that build a second time elsewhere.
#   dist/copy_source.sh DEST
set -euo pipefail
dest=$(realpath -m "$1")
cd "$(dirname "$0")/.."
rm -rf "$dest"
mkdir -p "$dest"
tar -c --exclude=./build --exclude=./.git --exclude=./node_modules . | tar -x -C "$dest"
