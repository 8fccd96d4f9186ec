#!/usr/bin/env bash
# What the docs say that something else knows, against it, so that a text
# left unfinished or a figure gone stale fails a check:
#   tests/lint/doc_figures.sh text [FILE...]  no placeholder left, such as
#       (KERNELS), and every release's version and published address those
#       of debian/changelog and dist/addresses.txt, in the README, doc/, the
#       package's description and FILE (each archive's README): make lint
#   tests/lint/doc_figures.sh wasm FILE       the .wasm's size where the docs give it
#   tests/lint/doc_figures.sh web ZIP         the web zip's: how many files it
#       holds, its page's size and the bytes of the files beside the page
# Sizes are given in KiB, rounded, and checked where the program or the
# page is made: the dist check's wasi and web parts. The figures that
# `make bench` measures are in doc/benchmarks.md, which it writes.
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() {
    echo "doc figures: $*" >&2
    exit 1
}

docs=(README.md doc/*.md doc/personal-details.1.in debian/control)

# A word in capitals in parentheses is a placeholder where it names
# nothing: no file, and no word of the code, the tests or the scripts.
placeholders() { # FILE...
    local file word
    for file in "$@"; do
        { grep -o '([A-Z][A-Z0-9_]*)' "$file" || true; } | tr -d '()' | sort -u | while read -r word; do
            [ -e "$word" ] || git grep -qw -- "$word" -- ':!*.md' ':!doc/' ':!debian/control' ||
                fail "$file: the placeholder ($word) is left in it"
        done
        ! grep -nwE 'TODO|FIXME|XXX' "$file" || fail "$file: a note is left in it"
    done
}

# Every release named in FILE is this one, and every address of the
# project's host one that dist/addresses.txt gives.
versions_and_addresses() { # FILE...
    local version file found address published
    version=$(dpkg-parsechangelog -S Version)
    mapfile -t published < <(sed -n 's/^[a-z]* //p' dist/addresses.txt)
    for file in "$@"; do
        # The release checklist's example is the next release.
        found=''
        [ "$file" = doc/releasing.md ] ||
            found=$(grep -oE 'personal-details[-_][0-9]+\.[0-9]+\.[0-9]+' "$file" | grep -v "[-_]$version\$" || true)
        [ -z "$found" ] || fail "$file names another release than $version: $(sort -u <<<"$found" | tr '\n' ' ')"
        { grep -oE 'https?://personal-details\.invalid[^ `'"'"')]*' "$file" || true; } | while read -r address; do
            for prefix in "${published[@]}"; do
                [[ $address == "$prefix"* ]] && continue 2
            done
            fail "$file: $address is at no address of dist/addresses.txt"
        done
        { grep -oE "$(sed -n 's/^downloads //p' dist/addresses.txt)/[^/ ]*" "$file" || true; } | sort -u | while read -r address; do
            [ "$address" = "$(sed -n 's/^downloads //p' dist/addresses.txt)/$version" ] ||
                fail "$file: $address is not the downloads' folder of $version"
        done
    done
}

# What follows WORDS in DOC, whatever line breaks are between them, as
# far as the awk pattern PATTERN matches it.
shown_after() { # DOC WORDS PATTERN
    tr '\n' ' ' <"$1" | awk -v words="$2 " -v pattern="$3" '{
        at = index($0, words)
        if (at && match(substr($0, at + length(words)), pattern))
            print substr($0, at + length(words), RLENGTH)
    }'
}

# The figure in KiB after WORDS in DOC is BYTES, rounded: the size of WHAT.
kib_is() { # BYTES WHAT DOC WORDS
    local shown kib
    shown=$(shown_after "$3" "$4" '^[0-9,]+ KiB' | sed 's/ KiB$//' | tr -d ,)
    [ -n "$shown" ] || fail "$3 does not say \"$4 N KiB\""
    kib=$((($1 + 512) / 1024))
    [ "$shown" = "$kib" ] || fail "$3 gives $shown KiB after \"$4\"; $2 is $1 bytes, $kib KiB"
}

# The figure in bytes after WORDS in DOC, commas and all, is BYTES.
bytes_is() { # BYTES WHAT DOC WORDS
    local shown
    shown=$(shown_after "$3" "$4" '^[0-9,]+ bytes' | sed 's/ bytes$//' | tr -d ,)
    [ -n "$shown" ] || fail "$3 does not say \"$4 N bytes\""
    [ "$shown" = "$1" ] || fail "$3 gives $shown bytes after \"$4\"; $2: $1 bytes"
}

size_is() { # FILE DOC WORDS
    kib_is "$(stat -c %s "$1")" "$1" "$2" "$3"
}

# The number in words after WORDS in DOC is COUNT.
count_is() { # COUNT WHAT DOC WORDS
    local names=(none one two three four five six seven eight nine ten eleven twelve) shown
    shown=$(shown_after "$3" "$4" '^[a-z]+')
    [ -n "$shown" ] || fail "$3 does not say \"$4\" and a number"
    [ "$shown" = "${names[$1]:-$1}" ] || fail "$3 says \"$4 $shown\"; $2 is ${names[$1]:-$1}"
}

# The web zip's page and the files beside it, and how many it holds.
web_zip() { # ZIP
    local zip=$1 folder files beside=0 file
    folder=$(mktemp -d)
    unzip -q -d "$folder" "$zip"
    mapfile -t files < <(unzip -Z1 "$zip" | grep -v '/$')
    count_is "${#files[@]}" "the number of files in ${zip##*/}" doc/web.md 'The web zip holds'
    size_is "$folder"/*/personal-details.html doc/performance.md 'the page is some'
    for file in personal-details.webmanifest personal-details.svg service-worker.js; do
        beside=$((beside + $(stat -c %s "$folder"/*/"$file")))
    done
    bytes_is "$beside" "the manifest, icon and service worker" doc/performance.md 'service worker beside it are'
    rm -rf "$folder"
}

case ${1:-} in
text)
    shift
    placeholders "${docs[@]}" "$@"
    versions_and_addresses "${docs[@]}" "$@"
    ;;
wasm)
    size_is "$2" doc/web.md 'optimised and stripped, some'
    size_is "$2" doc/performance.md "The \`.wasm\` is some"
    ;;
web)
    web_zip "$2"
    ;;
*) fail "usage: tests/lint/doc_figures.sh text [FILE...] | wasm FILE | web ZIP" ;;
esac
