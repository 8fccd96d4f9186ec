# shellcheck shell=bash
# What the tree's scripts share, sourced by each: how a script fails, the
# commands it needs, how it runs a command into a log without losing it,
# and the worked example. A script sets fail_prefix, the start of its
# failures' one line ("dist", "dist check failed").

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

# The last lines of a log, for a failure that shows it: LINES, or 20.
log_end() { # LOG [LINES]
    tail -n "${2:-20}" "$1"
}

# Runs the command with its output, both streams, into LOG; if it fails,
# fails saying which command failed and showing the end of LOG.
run_logged() { # LOG COMMAND...
    local log=$1
    shift
    "$@" >"$log" 2>&1 || fail "$* failed; its log ends:
$(log_end "$log")"
}

# The page's files, a name a line, as web/page_files.txt lists them.
page_files() {
    sed -n 's/^\([^#[:space:]][^[:space:]]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/web/page_files.txt"
}

# The README's worked example: the answers typed, a line each.
# shellcheck disable=SC2034 # the scripts that source this read it
worked_example=$'7\nAnn\n20\n170\n60\n'
