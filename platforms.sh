#!/usr/bin/env bash
# Answers from platforms.txt, for the Makefile, CMake and the scripts:
#   platforms.sh targets [SYSTEM]       the targets, in the table's order
#   platforms.sh TARGET COLUMN...       facts of a row, one a line; fails if one is missing
#   platforms.sh emulator TARGET        the command that runs the target's Linux programs
#                                       here: qemu-user on its processor model; empty for native
#   platforms.sh folder KIND VERSION    the folder that an archive unpacks to: KIND is a
#                                       target, web (the page) or source
#   platforms.sh downloads VERSION      every archive of a release, in the Download table's order
#   platforms.sh packages VERSION       the release's Debian packages, one for each Linux
#                                       target with a Debian architecture
#   platforms.sh debian-target ARCH     the target whose Debian architecture ARCH is
#   platforms.sh readme-tables VERSION  the Download and Platforms tables of doc/platforms.md
set -euo pipefail
table=$(dirname "${BASH_SOURCE[0]}")/platforms.txt

# The rows as tab-separated fields, the header first, comments left out.
rows() {
    sed -e '/^#/d' -e '/^[[:space:]]*$/d' -e 's/[[:space:]]*|[[:space:]]*/\t/g' "$table"
}

fact() { # TARGET COLUMN...
    local target=$1
    shift
    rows | awk -F'\t' -v target="$target" -v columns="$*" '
        NR == 1 { for (i = 1; i <= NF; i++) place[$i] = i; next }
        $1 == target {
            n = split(columns, wanted, " ")
            for (i = 1; i <= n; i++) {
                if (!place[wanted[i]]) exit 1
                print $place[wanted[i]]
            }
            found = 1
        }
        END { exit !found }'
}

emulator() { # TARGET
    local qemu cpu
    { read -r qemu && read -r cpu; } < <(fact "$1" qemu cpu)
    [ "$qemu" = - ] && return
    [ "$cpu" = - ] && echo "$qemu" || echo "$qemu -cpu $cpu"
}

folder() { # KIND VERSION
    case $1 in
    web) echo "personal-details-$2-web" ;;
    source) echo "personal-details-$2" ;;
    *) echo "personal-details-$2-$(fact "$1" archive)" ;;
    esac
}

downloads() { # VERSION
    local target
    for target in $(targets); do
        [ "$(fact "$target" system)" = windows ] && echo "$(folder "$target" "$1").zip" ||
            echo "$(folder "$target" "$1").tar.gz"
    done
    echo "$(folder web "$1").zip"
    echo "$(folder source "$1").tar.gz"
    echo "personal-details-$1.tgz" # the npm package, named as npm pack names it
}

packages() { # VERSION
    local target arch
    for target in $(targets linux); do
        arch=$(fact "$target" debian)
        [ "$arch" = - ] || echo "personal-details_$1_$arch.deb"
    done
}

debian_target() { # ARCH
    rows | awk -F'\t' -v arch="$1" '
        NR == 1 { for (i = 1; i <= NF; i++) place[$i] = i; next }
        $place["debian"] == arch { print $1; found = 1 }
        END { exit !found }'
}

targets() { # [SYSTEM]
    rows | awk -F'\t' -v wanted="${1:-}" 'NR > 1 && (wanted == "" || $2 == wanted) { print $1 }'
}

readme_tables() { # VERSION
    local target system triple debian qemu cpu uname kernel compiler tested
    # shellcheck disable=SC2016 # Markdown's backticks
    echo '| computer | `uname -m` | Linux kernel | archive |'
    echo '|---|---|---|---|'
    local files
    mapfile -t files < <(downloads "$1")
    local i=0
    for target in $(targets); do
        uname=" $(fact "$target" uname) "
        kernel=$(fact "$target" kernel)
        [ "$kernel" = - ] && kernel=' ' || kernel=" $kernel or later "
        echo "| $(fact "$target" computers) |${uname/# - / }|$kernel| \`${files[i++]}\` |"
    done
    echo "| a web browser: the page, opened from disk or served (see [the page](web.md)) | | | \`${files[i++]}\` |"
    echo "| the source, to build yourself | | | \`${files[i++]}\` |"
    echo "| Node.js 18 or later, as an npm package (see [WebAssembly](web.md#webassembly)) | | | \`${files[i++]}\` |"
    echo
    # shellcheck disable=SC2016 # Markdown's backticks
    echo '| `TARGET` | platform | Debian architecture | built by | tested |'
    echo '|---|---|---|---|---|'
    for target in $(targets); do
        { read -r system && read -r triple && read -r debian && read -r qemu && read -r cpu; } \
            < <(fact "$target" system triple debian qemu cpu)
        if [ "$target" = native ]; then
            compiler=g++ tested='natively: every check (see [Reliability](reliability.md))'
        elif [ "$system" = windows ]; then
            compiler=g++-mingw-w64-x86-64 tested='under wine: the tests that apply to Windows (see [Windows](#windows))'
        elif [ "$system" = wasi ]; then
            compiler=clang tested='the units under Node, the runs natively against the .wasm (see [WebAssembly](web.md#webassembly))'
        else
            compiler=g++-$triple
            tested="the whole test suite under \`$(emulator "$target")\`"
        fi
        echo "| \`$target\` | $(fact "$target" platform) | ${debian/#-/none} | \`$compiler\` | $tested |"
    done
}

case ${1:-} in
targets) targets "${2:-}" ;;
emulator) emulator "$2" ;;
folder) folder "$2" "$3" ;;
downloads) downloads "$2" ;;
packages) packages "$2" ;;
debian-target) debian_target "$2" ;;
readme-tables) readme_tables "$2" ;;
'' | -*) echo "usage: $0 targets [SYSTEM] | TARGET COLUMN... | emulator TARGET | folder KIND VERSION | downloads VERSION | packages VERSION | debian-target ARCH | readme-tables VERSION" >&2 && exit 2 ;;
*) fact "$@" ;;
esac
