#!/usr/bin/env bash
# The tools to install, against the one list of them, .ci/run's packages:
# every Debian package that the docs' `apt-get install` commands and the
# scripts' `need` name is on it (or is a cross compiler or C library that
# .ci/run adds for platforms.txt's rows), and doc/building.md's first
# command installs the whole list. Every `apt-get install` of packages by
# name has `apt-get update` before it, in its command or its block, as a
# fresh system needs. Each place that is not, a line each, then the failure.
#   tests/lint/install_commands.sh [FILE...]   FILE: each archive's README too
set -euo pipefail
cd "$(dirname "$0")/../.."

# What users install, not the tools: the program, and what a minimal
# system lacks for its download.
users_own="personal-details ca-certificates wget"
# In every Debian system (apt checks its indexes with gpgv), and in the
# clone that CI runs in.
systems_own="gpgv git"

listed() { # .ci/run's packages, a line each
    awk '/^packages=\($/ { inside = 1; next } inside && /^\)$/ { exit }
        inside { sub(/#.*/, ""); print }' .ci/run | tr -s ' \t' '\n' | grep -v '^"\|^$'
}
added() { # what .ci/run adds for platforms.txt's Linux rows
    local target arch
    for target in $(./platforms.sh targets linux); do
        [ "$target" = native ] && continue
        echo "g++-$(./platforms.sh "$target" triple)"
        arch=$(./platforms.sh "$target" debian)
        [ "$arch" = - ] || echo "libc6:$arch"
    done
}
known=$(listed; added; tr ' ' '\n' <<<"$users_own $systems_own")

# FILE's commands that run apt-get install, a line each, as
# LINE:UPDATED:COMMAND: each line of a code block with its continuations,
# or a code span of the prose, which may run over lines; UPDATED 1 where
# apt-get update comes first, in the command or earlier in its block, or
# where a span tells of the command rather than gives it to type.
commands() { # FILE
    awk '
    function spans(text, at) {
        while (match(text, /`[^`]*apt-get install[^`]*`/)) {
            span = substr(text, RSTART + 1, RLENGTH - 2)
            # One to type starts with sudo; the others tell of one.
            print at ":" (span !~ /^sudo / || span ~ /apt-get update.*apt-get install/) ":" span
            text = substr(text, RSTART + RLENGTH)
        }
    }
    /^ *```/ {
        if (block) block = 0
        else { block = 1; updated = 0; spans(paragraph, start); paragraph = "" }
        next
    }
    block {
        if (!first) first = FNR
        line = line $0
        if (sub(/\\$/, "", line)) next
        if (line ~ /apt-get install/) print first ":" (updated || line ~ /apt-get update.*apt-get install/) ":" line
        if (line ~ /apt-get update/) updated = 1
        line = ""; first = 0; next
    }
    /^ *$/ { spans(paragraph, start); paragraph = ""; next }
    { if (paragraph == "") start = FNR; paragraph = paragraph " " $0 }
    END { spans(paragraph, start) }' "$1"
}

# The packages that COMMAND's apt-get install names, a line each, without
# its options, versions or files.
packages() { # COMMAND
    # shellcheck disable=SC2016 # $( ) as the docs write it, not the shell's
    sed 's/.*apt-get install//; s/\$([^)]*)//g; s/[;&|#].*//' <<<"$1" | tr ' ' '\n' | tr -d '"' |
        sed 's/=.*//' | grep -v '^-\|^\.\{0,1\}/\|^$' || true
}

findings=()
for file in README.md doc/*.md "$@"; do
    while IFS=: read -r line updated command; do
        named=$(packages "$command")
        [ -n "$named" ] || continue
        ((updated)) || findings+=("$file:$line: apt-get install with no apt-get update before it")
        for package in $named; do
            grep -qxF -- "$package" <<<"$known" || findings+=("$file:$line: $package is not on .ci/run's list")
        done
    done < <(commands "$file")
done

# The scripts' need COMMAND:PACKAGE, each PACKAGE on the list.
while IFS=: read -r file line package; do
    grep -qxF -- "$package" <<<"$known" || findings+=("$file:$line: needs $package, which is not on .ci/run's list")
done < <(git grep -nE '^ *need [^(]' -- '*.sh' | while IFS=: read -r file line text; do
    for needed in $text; do
        [[ $needed == *:* ]] && echo "$file:$line:${needed##*:}"
    done
done)

# doc/building.md's first command installs the whole list, no more.
first=$(commands doc/building.md | head -n 1)
drift=$(diff <(listed | sort -u) <(packages "${first#*:*:}" | sort -u) | sed -n 's/^< /lacks /p; s/^> /has /p' |
    paste -sd ' ' || true)
[ -z "$drift" ] || findings+=("doc/building.md:${first%%:*}: the command to install the tools $drift, against .ci/run's list")

# What npm brings runs on Debian 12's own Node, 18: no package of
# package-lock.json asks for a later one.
# shellcheck disable=SC2016 # node's script, not the shell's
while read -r package; do
    findings+=("package-lock.json: $package, which Debian 12's Node 18 can't run")
done < <(node -e '
const { packages } = JSON.parse(require("fs").readFileSync("package-lock.json", "utf8"));
for (const [path, { version, engines }] of Object.entries(packages)) {
    const range = engines?.node;
    if (range === undefined) continue;
    const runs = range.split("||").some((either) => !/>=?\s*v?(\d+)/.test(either) || Number(RegExp.$1) <= 18);
    if (!runs) console.log(`${path.replace(/.*node_modules\//, "")} ${version} wants Node ${range}`);
}')

((${#findings[@]} == 0)) && exit
printf '%s\n' "${findings[@]}" >&2
echo "install commands: ${#findings[@]} places above are not as .ci/run installs" >&2
exit 1
