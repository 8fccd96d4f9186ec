#!/usr/bin/env bash
# The sessions that the README shows (its console blocks) and the man
# page's example, against PROGRAM, byte for byte, each two ways: on a
# terminal, a shell in tmux whose screen must be the block, answers typed
# as their prompts show where the command reads the terminal; and with its
# output on a pipe, which must be the block's bytes less what the terminal
# echoed. A block is `$ COMMAND`, then the screen, whose last line ends
# with the shell's next `$`, the report having no line break of its own.
#   tests/program/doc_sessions.sh PROGRAM
set -euo pipefail
top=$(realpath "$(dirname "$0")/../..")
source "$top/script_helpers.sh"
fail_prefix="doc sessions"
need tmux:tmux
if [ $# != 1 ] || [ ! -x "$1" ]; then fail "usage: tests/program/doc_sessions.sh PROGRAM"; fi
program=$(realpath "$1")

work=$(mktemp -d)
# A tmux server of its own for each session, each stopped after it.
server=
stop_server() {
    [ -z "$server" ] || tmux -L "$server" kill-server 2>/dev/null || true
    server=
}
trap 'stop_server; rm -rf "$work"' EXIT
# The commands name the program as the README does, from the clone's top,
# and as the man page does, on the PATH.
mkdir -p "$work/build/release" "$work/bin"
ln -s "$program" "$work/build/release/personal-details"
ln -s "$program" "$work/bin/personal-details"

# The README's console blocks, each into a file of its own.
readme_blocks() {
    awk -v out="$work/readme-" '
        /^```console$/ { n++; file = out n; printf "" > file; inside = 1; next }
        /^```$/ { inside = 0 }
        inside { print > file }
    ' "$top/README.md"
}

# The man page's examples between .EX and .EE, their escapes undone.
man_blocks() {
    awk -v out="$work/man-" '
        /^\.EX$/ { n++; file = out n; printf "" > file; inside = 1; next }
        /^\.EE$/ { inside = 0 }
        inside { print > file }
    ' "$top/doc/personal-details.1.in"
    local block
    for block in "$work"/man-*; do
        ! sed 's/[\][-e&]//g' "$block" | grep -q '[\]' ||
            fail "the man page's example has an escape this check does not know: $(grep '[\]' "$block")"
        sed -i -e 's/\\-/-/g' -e 's/\\&//g' -e 's/\\e/\\/g' "$block"
    done
}

# What the program writes to a pipe for the screen FILE shows: each
# answer typed after its prompt, with the line break it echoed, taken
# away, and the shell's last `$`.
piped_output() { # FILE TYPED
    awk -v typed="$2" '
        function flush() { if (NR > 1) printf "%s%s", held, (answered ? "" : "\n") }
        { flush(); answered = 0; held = $0 }
        typed && /^Input [^:]*:./ { sub(/:.*/, ":", held); answered = 1 }
        END { sub(/\$$/, "", held); printf "%s", held }
    ' "$1"
}

# The answers typed on the terminal, one a line: what follows each prompt.
typed_answers() { # FILE
    sed -n 's/^Input [^:]*:\(..*\)$/\1/p' "$1"
}

# The pane's screen, trailing blank lines left out.
screen() {
    tmux -L "$server" capture-pane -p -t doc | awk '{ lines[NR] = $0 } NF { last = NR } END { for (i = 1; i <= last; i++) print lines[i] }'
}

# Waits until the screen is FILE's text, or fails after half a minute,
# showing both.
wait_for_screen() { # FILE WHAT
    local tries
    for ((tries = 0; tries < 600; tries++)); do
        [ "$(screen)" != "$(cat "$1")" ] || return 0
        sleep 0.05
    done
    fail "$2: the terminal shows
$(screen)
where the block shows
$(cat "$1")"
}

on_terminal() { # BLOCK WHAT
    local command answers answer count=0
    command=$(head -n 1 "$1" | sed 's/^\$ //')
    server=doc-sessions-$$-${1##*/}
    tmux -L "$server" -f /dev/null new-session -d -s doc -x 100 -y 50 -c "$work" \
        env -i PATH="$work/bin:/usr/bin:/bin" TERM=screen PS1='$ ' bash --norc --noprofile
    echo '$' > "$work/expected"
    wait_for_screen "$work/expected" "$2, before the command"
    tmux -L "$server" send-keys -t doc -l "$command"
    tmux -L "$server" send-keys -t doc Enter
    mapfile -t answers < <([[ $command == *"|"* ]] || typed_answers "$1")
    for answer in "${answers[@]}"; do
        # The screen up to the prompt that waits for this answer.
        awk -v k=$((count + 1)) '
            /^Input [^:]*:./ && ++seen == k { sub(/:.*/, ":"); print; exit }
            { print }
        ' "$1" > "$work/expected"
        wait_for_screen "$work/expected" "$2, at the prompt for $answer"
        tmux -L "$server" send-keys -t doc -l "$answer"
        tmux -L "$server" send-keys -t doc Enter
        count=$((count + 1))
    done
    wait_for_screen "$1" "$2, on a terminal"
    stop_server
}

on_pipe() { # BLOCK WHAT
    local command typed=
    command=$(head -n 1 "$1" | sed 's/^\$ //')
    tail -n +2 "$1" > "$work/screen"
    if [[ $command != *"|"* ]]; then
        typed=yes
        command+=" < $work/answers"
        typed_answers "$1" > "$work/answers"
    fi
    piped_output "$work/screen" "$typed" > "$work/expected"
    (cd "$work" && PATH="$work/bin:$PATH" bash -c "$command" > "$work/output") ||
        fail "$2: \`$command\` fails"
    cmp -s "$work/output" "$work/expected" || fail "$2: on a pipe the program writes
$(od -c "$work/output" | head -n 20)
where the block shows
$(od -c "$work/expected" | head -n 20)"
}

readme_blocks
man_blocks
checked=0
for block in "$work"/readme-* "$work"/man-*; do
    [[ $(head -n 1 "$block") == '$ '* ]] || continue
    [[ $(tail -n 1 "$block") == *'$' ]] || fail "${block##*/}: its last line does not end with the shell's \$"
    on_pipe "$block" "${block##*/}"
    on_terminal "$block" "${block##*/}"
    checked=$((checked + 1))
done
[ "$checked" -ge 3 ] || fail "only $checked sessions found: the README's two and the man page's example are the three"
echo "doc sessions: $checked sessions as the program runs them, on a terminal and on a pipe"
