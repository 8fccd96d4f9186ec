# shellcheck shell=bash
# Sourced by the bench scripts that check targets: each target is one
# line, met or missed, and the script fails at its end if any was missed,
# once every figure is printed.

missed_targets=0

# The target that FIGURE is at most BOUND, both numbers; UNIT follows each.
at_most() { # WHAT FIGURE BOUND [UNIT]
    local verdict
    verdict=$(awk -v a="$2" -v b="$3" 'BEGIN { print (a + 0 <= b + 0 ? "met" : "missed") }')
    [ "$verdict" = met ] || missed_targets=$((missed_targets + 1))
    echo "$verdict: $1: $2${4:-} (target: at most $3${4:-})"
}

# The script's exit: 1 if a target was missed.
exit_with_targets() {
    [ "$missed_targets" = 0 ] || {
        echo "${fail_prefix:?}: $missed_targets target(s) missed" >&2
        exit 1
    }
}
