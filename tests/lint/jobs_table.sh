#!/usr/bin/env bash
# doc/building.md's table of CI's jobs names the jobs that
# `tests/jobs/checks.sh ci` runs, each with the jobs it waits for: the jobs
# of each target as one row, NAME-TARGET, waiting for jobs of its target;
# the last as waiting for "every other job"; and its paragraph on
# `make check` names the jobs of `tests/jobs/checks.sh quick`. Fails on any
# difference.
#   tests/lint/jobs_table.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

# Both sides as lines of NAME|WAITS, WAITS sorted and separated by spaces.
sorted_words() { # WORDS...: each argument a word or words between spaces
    tr ' ' '\n' <<<"$*" | sed '/^$/d' | sort | paste -sd ' '
}

scheduled() {
    local name after previous=() target generic
    local -A targets=()
    for target in $(./platforms.sh targets); do
        targets[$target]=1
    done
    while IFS='|' read -r name after; do
        if ((${#previous[@]} > 1)) && [ "$(sorted_words "$after")" = "$(sorted_words "${previous[@]}")" ]; then
            echo "$name|every other job"
            continue
        fi
        previous+=("$name")
        target=${name##*-}
        generic=$name
        if [ -n "${targets[$target]:-}" ] && [ "$name" != "$target" ]; then
            generic=${name%-"$target"}-TARGET
            after=$(sed -E "s/(^| )([a-z-]+)-$target( |$)/\1\2-TARGET\3/g" <<<"$after")
        fi
        echo "$generic|$(sorted_words "$after")"
    done < <(CHECKS_LIST=1 tests/jobs/checks.sh ci) | sort -u
}

documented() {
    awk -F'|' '
        /^\| job \| what it runs \| waits for \|$/ { table = 1; next }
        table && !/^\|/ { exit }
        table && !/^\|---/ {
            waits = ""
            rest = $4
            while (match(rest, /`[^`]+`/)) {
                waits = waits " " substr(rest, RSTART + 1, RLENGTH - 2)
                rest = substr(rest, RSTART + RLENGTH)
            }
            if ($4 ~ /every other job/) waits = " every other job"
            names = $2
            while (match(names, /`[^`]+`/)) {
                print substr(names, RSTART + 1, RLENGTH - 2) "|" waits
                names = substr(names, RSTART + RLENGTH)
            }
        }' doc/building.md |
        while IFS='|' read -r name waits; do
            if [ "$waits" = " every other job" ]; then
                echo "$name|every other job"
            else
                echo "$name|$(sorted_words "$waits")"
            fi
        done | sort -u
}

diff <(scheduled) <(documented) >&2 ||
    { echo "doc/building.md: the table of CI's jobs differs from tests/jobs/checks.sh ci (<) as shown" >&2; exit 1; }

# The jobs named in backquotes in the paragraph that begins "`make check`".
quick_documented() {
    awk '/^`make check` is/ { paragraph = 1 } paragraph && /^$/ { exit } paragraph' doc/building.md |
        grep -oE "\`[a-z]+(-[a-z]+)*\`" | tr -d "\`" | sort -u
}
diff <(CHECKS_LIST=1 tests/jobs/checks.sh quick | cut -d '|' -f 1 | sort) <(quick_documented) >&2 ||
    { echo "doc/building.md: the jobs of make check differ from tests/jobs/checks.sh quick (<) as shown" >&2; exit 1; }
