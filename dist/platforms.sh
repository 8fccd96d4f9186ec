#!/usr/bin/env bash
# Answers from platforms.txt, for the Makefile, CMake and the scripts:
#   platforms.sh targets [SYSTEM]       the targets, in the table's order
#   platforms.sh TARGET COLUMN          one fact of a row; fails if there is none
#   platforms.sh readme-tables VERSION  the README's Download and Platforms tables
set -euo pipefail
table=$(dirname "${BASH_SOURCE[0]}")/../platforms.txt

# The rows as tab-separated fields, the header first, comments left out.
rows() {
    sed -e '/^#/d' -e '/^[[:space:]]*$/d' -e 's/[[:space:]]*|[[:space:]]*/\t/g' "$table"
}

fact() { # TARGET COLUMN
    rows | awk -F'\t' -v target="$1" -v column="$2" '
        NR == 1 { for (i = 1; i <= NF; i++) place[$i] = i; next }
        $1 == target && place[column] { print $place[column]; found = 1 }
        END { exit !found }'
}

targets() { # [SYSTEM]
    rows | awk -F'\t' -v wanted="${1:-}" 'NR > 1 && (wanted == "" || $2 == wanted) { print $1 }'
}

readme_tables() { # VERSION
    local target system triple debian qemu cpu uname platform computers archive compiler tested
    echo '| computer | `uname -m` | archive |'
    echo '|---|---|---|'
    for target in $(targets); do
        archive=personal-details-$1-$(fact "$target" archive)
        uname=" $(fact "$target" uname) "
        [ "$(fact "$target" system)" = windows ] && archive=$archive.zip || archive=$archive.tar.gz
        echo "| $(fact "$target" computers) |${uname/# - / }| \`$archive\` |"
    done
    echo "| a web browser: the page, opened from disk or served (see In a web browser) | | \`personal-details-$1-web.zip\` |"
    echo "| the source, to build yourself | | \`personal-details-$1.tar.gz\` |"
    echo
    echo '| `TARGET` | platform | Debian architecture | built by | tested |'
    echo '|---|---|---|---|---|'
    for target in $(targets); do
        system=$(fact "$target" system) triple=$(fact "$target" triple) debian=$(fact "$target" debian)
        qemu=$(fact "$target" qemu) cpu=$(fact "$target" cpu)
        if [ "$target" = native ]; then
            compiler=g++ tested='natively: every check below'
        elif [ "$system" = windows ]; then
            compiler=g++-mingw-w64-x86-64 tested='under wine: the tests that apply to Windows (see Windows)'
        elif [ "$system" = wasi ]; then
            compiler=clang tested='the units under Node, the runs natively against the .wasm (see WebAssembly)'
        else
            compiler=g++-$triple
            [ "$cpu" = - ] && tested="the whole test suite under \`$qemu\`" ||
                tested="the whole test suite under \`$qemu -cpu $cpu\`"
        fi
        echo "| \`$target\` | $(fact "$target" platform) | ${debian/#-/none} | \`$compiler\` | $tested |"
    done
}

case ${1:-} in
targets) targets "${2:-}" ;;
readme-tables) readme_tables "$2" ;;
'') echo "usage: $0 targets [SYSTEM] | TARGET COLUMN | readme-tables VERSION" >&2 && exit 2 ;;
*) fact "$1" "$2" ;;
esac
