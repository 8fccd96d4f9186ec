#!/usr/bin/env bash
# The page as commit COMMIT's web/ made it, from the same program: the page
# that bench/wasm.sh times the first prompt of beside the page of now;
# none where the tree has no such commit.
#   bench/page_at.sh COMMIT PLAIN.wasm ASYNCIFIED.wasm PAGE
set -euo pipefail
top=$(realpath "$(dirname "$0")/..")
commit=$1
plain=$(realpath "$2")
asyncified=$(realpath "$3")
page=$(realpath -m "$4")
mkdir -p "$(dirname "$page")"
if ! git -C "$top" cat-file -e "$commit^{commit}" 2>/dev/null; then
    echo "bench: no commit $commit in this tree's history (a shallow clone, the source archive): no earlier page" >&2
    rm -f "$page"
    exit 0
fi
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
git -C "$top" archive "$commit" web | tar -x -C "$tree"
ln -s "$top/node_modules" "$tree/node_modules"
node "$tree/web/build_page.mjs" "$plain" "$asyncified" "$page"
