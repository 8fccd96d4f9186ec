#!/usr/bin/env bash
# What the docs say that something else knows, against it, so that a text
# left unfinished or a figure gone stale fails a check:
#   tests/lint/doc_figures.sh text [FILE...]  no placeholder left, such as
#       (KERNELS), and every release's version and published address those
#       of debian/changelog and dist/addresses.txt, in the README, doc/, the
#       package's description and FILE (each archive's README), and the
#       tables of platforms.txt in doc/platforms.md; the source's and the
#       issues' addresses where users look; npx and Ctrl+D as they work:
#       make lint
#   tests/lint/doc_figures.sh wasm FILE       the .wasm's size where the docs give it
#   tests/lint/doc_figures.sh web ZIP         the web zip's: how many files it
#       holds, its page's size and the bytes of the files beside the page
# Sizes are given in KiB, rounded, and checked where the program or the
# page is made: the dist check's wasi and web parts. The figures that
# `make bench` measures are in doc/benchmarks.md, which it writes.
set -euo pipefail
cd "$(dirname "$0")/../.."

source script_helpers.sh
fail_prefix="doc figures"

source dist/release_names.sh
docs=("${release_files[@]}" doc/releasing.md)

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

# Every release named in FILE, in any of the forms of dist/release_names.sh,
# is this one, and every address of the project's host one that
# dist/addresses.txt gives: each place that is not, one line each, then
# the failure.
versions_and_addresses() { # FILE...
    local version file form address published stale=()
    version=$(dpkg-parsechangelog -S Version)
    mapfile -t published < <(sed -n 's/^[a-z]* //p' dist/addresses.txt)
    for file in "$@"; do
        for form in "${version_forms[@]}"; do
            [ "$file" = doc/releasing.md ] && continue
            mapfile -t -O "${#stale[@]}" stale < <(grep -noE "($form)[0-9]+\.[0-9]+\.[0-9]+" "$file" |
                grep -vE "($form)${version//./\\.}\$" | sed "s|^|$file:|")
        done
        while read -r address; do
            for prefix in "${published[@]}"; do
                [[ ${address#*:} == "$prefix"* ]] && continue 2
            done
            stale+=("$file:$address is at no address of dist/addresses.txt")
        done < <(grep -noE 'https?://personal-details\.invalid[^ `'"'"')]*' "$file" || true)
    done
    ((${#stale[@]} == 0)) && return
    printf '%s\n' "${stale[@]}" >&2
    fail "${#stale[@]} places above name another release than $version, or an address not in dist/addresses.txt"
}

# The source and the issues where each kind of user looks for them, as
# dist/addresses.txt gives them: apt show's Homepage, the man page's
# REPORTING BUGS, the README, the page's footer and FILE (each archive's
# README); and the downloads where the page can't run. npm's are the dist
# check's, which reads the package that make dist writes.
addresses_shown() { # FILE...
    local source issues downloads file address missing=()
    source=$(sed -n 's/^source //p' dist/addresses.txt)
    issues=$(sed -n 's/^issues //p' dist/addresses.txt)
    downloads=$(sed -n 's/^downloads //p' dist/addresses.txt)
    grep -qxF "Homepage: $source" debian/control || missing+=("debian/control has no Homepage: $source")
    sed -n '/^\.SH REPORTING BUGS$/,/^\.SH/p' doc/personal-details.1.in | grep -qF "$issues" ||
        missing+=("doc/personal-details.1.in has no REPORTING BUGS with $issues")
    for file in README.md doc/personal-details.1.in web/page.html "$@"; do
        for address in "$source" "$issues"; do
            grep -qF "$address" "$file" || missing+=("$file does not show $address")
        done
    done
    grep -qF "$downloads" web/page_main.js || missing+=("web/page_main.js does not show $downloads")
    ((${#missing[@]} == 0)) && return
    printf '%s\n' "${missing[@]}" >&2
    fail "the addresses of dist/addresses.txt are not where their users look, as above"
}

# What the docs tell a newcomer to type does as they say: npx runs a file
# without asking first (Ok to proceed?) only with --yes, and Ctrl+D ends
# the input only on an empty line (after text, it sends the text).
as_typed() { # FILE...
    local file findings=()
    for file in "$@"; do
        while read -r command; do
            [[ $command == *--yes* ]] || findings+=("$file: $command asks Ok to proceed? first: give --yes")
        done < <(grep -oE 'npx( --?[a-z-]+)* \./[^ `]*' "$file" || true)
        ! tr -s '\n' ' ' <"$file" | grep -qE 'Ctrl[+-]D ends the input' ||
            findings+=("$file: Ctrl+D ends the input only on an empty line")
    done
    ((${#findings[@]} == 0)) && return
    printf '%s\n' "${findings[@]}" >&2
    fail "the docs tell of commands and keys otherwise than they do, as above"
}

# The Download and Platforms tables say what platforms.txt says.
platform_tables() {
    local tables shown
    tables=$(./platforms.sh readme-tables "$(dpkg-parsechangelog -S Version)")
    shown=$(awk '/^\| computer \|/ || /^\| `TARGET` \|/ { table = 1 } table && /^$/ { table = 0; print } table' doc/platforms.md)
    diff <(echo "$tables") <(echo "$shown") >&2 ||
        fail "doc/platforms.md: the Download and Platforms tables differ from platforms.txt (<) as shown"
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
    addresses_shown "$@"
    as_typed "${docs[@]}" web/page.html "$@"
    platform_tables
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
