#!/usr/bin/env bash
# The README that an archive ships: for its users, what is in it and how to
# run it there, with no developer's sections and no link to a file that the
# archive does not hold.
#   dist/archive_readme.sh KIND VERSION    KIND: a target of platforms.txt, web or npm
set -euo pipefail
kind=$1 version=$2
here=$(dirname "${BASH_SOURCE[0]}")

if [ "$kind" = web ]; then
    platform="a web browser"
elif [ "$kind" = npm ]; then
    platform="Node.js 18 or later"
else
    platform=$("$here/../platforms.sh" "$kind" platform)
    system=$("$here/../platforms.sh" "$kind" system)
    kernel=$("$here/../platforms.sh" "$kind" kernel)
fi

cat <<EOF
# personal-details $version, for $platform

A small console program. It asks for five details, one prompt after
another: an identifying number, a name, an age, a height and a weight. Then
it prints them back in a fixed report and ends.

EOF

case $kind in
web)
    cat <<'EOF'
This archive holds the program as a web page, `personal-details.html`, with
this README and the licence, and beside the page its manifest, its icon and
its service worker. Open the page in a current Firefox, Chrome, Edge or
Safari, from disk or from any static web server: it needs no code on the
server and asks the network for nothing but those files. Over http(s) it
is an app to install, which runs with no network after the first visit.
Serve the files as they are: the service worker keeps only the bytes that
the release built, so an error, a deploy caught halfway or a page changed
on the server never replaces the kept page, and a server that rewrites
the files gives no app to run offline.
Type each answer in the terminal on the page and press Enter; when the
report is out, the page offers to run the program again, and to copy the
report or save it as a text file.

The terminal takes text from any keyboard, input method or paste. Left,
Right, Home, End, Backspace and Delete edit the line being typed; Ctrl+D on
an empty line ends the input (after text, it sends the text), and Ctrl+C
stops the program; Tab leaves the terminal. On a phone it takes the
screen's width, and a touch opens the keyboard.
EOF
    ;;
npm)
    cat <<EOF
This package holds the program as WebAssembly, \`personal-details.wasm\`,
with its launcher for Node, \`wasi-run.mjs\`, and the \`personal-details\`
command that runs them. It needs Node.js 18 or later and nothing else; npm
installs it, or runs it by npx (on Debian 12: \`sudo apt-get update &&
sudo apt-get install nodejs npm\`). Install it from its file:

\`\`\`sh
sudo npm install --global ./personal-details-$version.tgz
personal-details
\`\`\`

or run it without installing: \`npx --yes ./personal-details-$version.tgz\`
(without \`--yes\`, npx first asks \`Ok to proceed? (y)\` on a terminal).
EOF
    ;;
*)
    case $system in
    linux)
        cat <<EOF
This archive holds, for $platform:

- \`personal-details\`, the program, statically linked: it needs nothing
  installed and runs on any Linux for its processor with kernel $kernel or
  later;
- \`personal-details.1\`, its manual page;
- this README and the licence.

In this folder:

\`\`\`sh
./personal-details
man ./personal-details.1
\`\`\`

To install it, copy \`personal-details\` into a folder on your PATH, such as
\`/usr/local/bin\`, and \`personal-details.1\` into \`/usr/local/share/man/man1\`.
EOF
        ;;
    windows)
        cat <<'EOF'
This archive holds the program, `personal-details.exe`, with this README
and the licence. It needs nothing installed. Run it in a console (Command
Prompt, PowerShell or Windows Terminal):

```text
personal-details.exe
```

Started by a double click, its window closes as soon as the report is out.
At the console, a line typed as Ctrl-Z and Enter ends the input.
EOF
        ;;
    wasi)
        cat <<'EOF'
This archive holds the program as WebAssembly for WASI (preview1),
`personal-details.wasm`, with its launcher for Node.js 18 or later,
`wasi-run.mjs`, this README and the licence. Node is all it needs (on
Debian 12: `sudo apt-get update && sudo apt-get install nodejs`, without
npm). In this folder:

```sh
node wasi-run.mjs personal-details.wasm
```

Another WASI runtime can run the `.wasm` if it gives a program preview1,
WebAssembly's SIMD and its three standard streams; the program needs no
file, no directory and no environment.
EOF
        ;;
    esac
    ;;
esac

# How the answers come from a pipe, in EXAMPLES, and what the exit status
# says, with NOTE on a pipe whose reader has gone.
answers_and_status() { # EXAMPLES NOTE
    cat <<EOF

The answers may as well come from a file or a pipe$1
Answers are separated by white space; the name is one word of at most 31
bytes; number and age are whole numbers, height and weight decimal ones.
The exit status is 0, or 1 when the output could not be written, which the
program then says on standard error.
$2
EOF
}

fence='```'
sigpipe='A pipe whose reader has gone ends it by SIGPIPE, as it ends other programs.'
case $kind in
web) ;;
npm | wasi)
    command='personal-details'
    [ "$kind" = npm ] || command='node wasi-run.mjs personal-details.wasm'
    answers_and_status ":

${fence}sh
printf '7 Ann 20 170 60' | $command
$fence
" "$sigpipe
Node opens a closed standard output on \`/dev/null\` before the program
starts, so that nothing is written there and the status is 0."
    ;;
*)
    if [ "$system" = windows ]; then
        answers_and_status ". In Command Prompt:

${fence}bat
echo 7 Ann 20 170 60 | personal-details.exe
$fence

In PowerShell:

${fence}powershell
'7 Ann 20 170 60' | .\\personal-details.exe
$fence
" "A pipe whose reader has gone is such an error too."
    else
        answers_and_status ":

${fence}sh
printf '7 Ann 20 170 60' | ./personal-details
$fence
" "$sigpipe"
    fi
    ;;
esac

cat <<EOF

A bug: report it at <$(sed -n 's/^issues //p' "$here/addresses.txt")>. The source is at
<$(sed -n 's/^source //p' "$here/addresses.txt")>.

personal-details is free software under the MIT (Expat) licence: see
[LICENSE](LICENSE).
EOF
