# shellcheck shell=bash
# Sourced by the tree's scripts for what each of them would otherwise write
# again: fail, need and the worked example. A script sets fail_prefix, the
# start of its failures' one line ("dist", "dist check failed").

fail() { # MESSAGE...
    echo "${fail_prefix:?}: $*" >&2
    exit 1
}

# Fails unless each command, or each file given by its path, is there,
# naming the Debian package that has it.
need() { # COMMAND:PACKAGE|/PATH:PACKAGE...
    local needed
    for needed in "$@"; do
        if [[ ${needed%%:*} == /* ]]; then
            [ -e "${needed%%:*}" ]
        else
            command -v "${needed%%:*}" >/dev/null
        fi || fail "${needed%%:*} is missing: install the Debian package ${needed##*:}"
    done
}

# The README's worked example: the answers typed, a line each.
# shellcheck disable=SC2034 # the scripts that source this read it
worked_example=$'7\nAnn\n20\n170\n60\n'
