#!/usr/bin/env bash
# The release as a Debian 12 user gets it, in clean roots
# (tests/release/debian_roots.sh), in parts:
# - each target with a root (platforms.txt's root column: native and i686,
#   the amd64 package and the i386 one, which run here without emulation):
#   piuparts installs its package with apt into a root that has nothing
#   else, runs the worked example there, removes and purges it, and finds
#   nothing left behind;
# - npm: in a root with Debian's own nodejs (18) and npm, the npm package
#   installed globally from its file, offline, gives the worked example's
#   report, and the suite's runs of the program pass against it; and the
#   page's unit tests pass under that Node;
# - node-tools: in a root with Debian's own nodejs alone, as CI starts on
#   a stock Debian 12, `.ci/run install nodejs npm` brings Debian's npm,
#   then npm ci installs the tools, from this machine's npm cache where it
#   can (a lock without the registry's addresses, with a dist-tag among its
#   packages' own ranges, sends Debian's npm 9 to the registry for those
#   packages' metadata), and they run: markdownlint and the links' check of `make lint`,
#   esbuild making the page, puppeteer-core loading.
# The apt repository has its own check, tests/release/apt_repository_check.sh.
# Uses the packages and the npm package in build/, and makes them first if
# they are missing. Needs root, as chroot and piuparts do.
# With no part named, it checks every part.
#   tests/release/debian_root_check.sh [TARGET|npm|node-tools...]
set -euo pipefail
cd "$(dirname "$0")/../.."

source script_helpers.sh
fail_prefix="Debian root check failed"

[ "$(id -u)" = 0 ] || fail "it needs root, for chroot and piuparts"
need piuparts:piuparts dpkg-parsechangelog:dpkg-dev

work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
source tests/release/debian_roots.sh

version=$(dpkg-parsechangelog -S Version)
run_logged "$work/build.log" make build
report_hash=$(printf %s "$worked_example" | build/release/personal-details | sha256sum)

# piuparts runs this in the root once the package is in.
scripts=$work/scripts
mkdir "$scripts"
cat >"$scripts/post_install_worked_example" <<EOF
#!/bin/sh
# The worked example, with the program where the package put it.
[ "\$(printf %s '$worked_example' | personal-details | sha256sum)" = "$report_hash" ]
EOF
chmod +x "$scripts/post_install_worked_example"

piuparts_passes() { # TARGET
    local target=$1 arch deb root
    arch=$(./platforms.sh "$target" debian)
    deb=build/personal-details_${version}_$arch.deb
    [ -f "$deb" ] || run_logged "$work/package.log" make package TARGET="$target"
    root=$(debian_root "$arch")
    piuparts --arch="$arch" --basetgz="$root" --distribution="$suite" --no-upgrade-test \
        --scriptsdir="$scripts" "$deb" >"$work/piuparts.log" 2>&1 ||
        fail "piuparts fails for $deb; its log ends: $(grep -E 'ERROR|FAIL' "$work/piuparts.log" | tail -n 20)"
    grep -q 'post_install_worked_example' "$work/piuparts.log" ||
        fail "piuparts did not run the worked example for $deb"
}

# The page's unit tests (`make test-web-units`) under ROOT's Node, in a
# copy of web/ with the packages they import.
web_units_pass() { # ROOT
    local root=$1 node=$work/node-in-root
    mkdir -p "$root/tmp/page/node_modules/@xterm"
    cp -r package.json web "$root/tmp/page/"
    cp -r node_modules/get-east-asian-width "$root/tmp/page/node_modules/"
    cp -r node_modules/@xterm/headless "$root/tmp/page/node_modules/@xterm/"
    printf '#!/bin/sh\nexec chroot %q env -i -C /tmp/page PATH=/usr/bin:/bin node "$@"\n' "$root" >"$node"
    chmod +x "$node"
    make test-web-units NODE="$node" >"$work/web-units.log" 2>&1 ||
        fail "the page's unit tests fail under Debian's Node $node_version; their log ends:
$(log_end "$work/web-units.log" 30)"
}

npm_package_passes() {
    local npm_package=build/dist/personal-details-$version.tgz node_root root program
    [ -f "$npm_package" ] || run_logged "$work/dist.log" make dist
    node_root=$work/node-root
    mkdir "$node_root"
    root=$(debian_root "$(./platforms.sh native debian)" nodejs,npm)
    tar -xzf "$root" -C "$node_root"
    node_version=$(chroot "$node_root" node --version)
    [[ $node_version == v18.* ]] || fail "Debian's nodejs is $node_version, not 18"
    web_units_pass "$node_root"
    cp "$npm_package" "$node_root/tmp/"
    chroot "$node_root" npm install --global --offline --no-audit --no-fund "/tmp/${npm_package##*/}" \
        >"$work/npm.log" 2>&1 || fail "npm install --global fails in the root: $(cat "$work/npm.log")"
    program=$work/personal-details-in-root
    printf '#!/bin/sh\nexec chroot %q /usr/local/bin/personal-details "$@"\n' "$node_root" >"$program"
    chmod +x "$program"
    [ "$(printf %s "$worked_example" | "$program" | sha256sum)" = "$report_hash" ] ||
        fail "the npm package's personal-details under Debian's Node does not give the worked example's report"
    make test TARGET=wasi TESTED_PROGRAM="$program" >"$work/suite.log" 2>&1 ||
        fail "the suite fails with the npm package under Debian's Node $node_version; its log ends:
$(log_end "$work/suite.log" 30)"
}

# Runs COMMAND... in ROOT's copy of the tree, with no environment of ours,
# and /proc, which npm's scripts need, mounted there for it alone.
in_root() { # ROOT COMMAND...
    # shellcheck disable=SC2016 # the inner shell's arguments
    unshare --mount sh -c 'mount -t proc proc "$1/proc" && exec chroot "$@"' sh "$1" \
        env -i -C /tmp/tree PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "${@:2}"
}

node_tools_pass() {
    local root=$work/tools-root step
    mkdir "$root"
    tar -xzf "$(debian_root "$(./platforms.sh native debian)" nodejs)" -C "$root"
    run_logged "$work/wasi.log" make build TARGET=wasi
    dist/copy_source.sh "$root/tmp/tree"
    mkdir "$root/tmp/tree/build"
    cp -r build/release-wasi "$root/tmp/tree/build/"
    cp -r "${npm_config_cache:-$HOME/.npm}" "$root/tmp/npm-cache"
    cp /etc/resolv.conf "$root/etc/resolv.conf" # for apt, in the root
    # and this machine's certificates, which npm in the root trusts as ours
    # does: where a proxy of the network's own signs what it passes on,
    # its authority is among them.
    cp "$(npm config get cafile 2>/dev/null | grep -vx null || echo /etc/ssl/certs/ca-certificates.crt)" \
        "$root/tmp/certificates.crt"
    ! in_root "$root" sh -c 'command -v npm' >/dev/null || fail "the root has an npm before .ci/run installs one"
    node_version=$(in_root "$root" node --version)
    while read -r step; do
        in_root "$root" sh -c "$step" >"$work/step.log" 2>&1 ||
            fail "under Debian's Node $node_version, $step fails; its log ends:
$(log_end "$work/step.log")"
    done <<'STEPS'
.ci/run install nodejs npm
npm ci --prefer-offline --no-audit --no-fund --cache /tmp/npm-cache --cafile /tmp/certificates.crt
npx --no-install markdownlint-cli2 README.md doc/*.md
node tests/lint/markdown_links.mjs README.md doc/*.md
node web/build_page.mjs build/release-wasi/personal-details.wasm build/release-wasi/personal-details-asyncify.wasm build/page.html
node -e 'import("puppeteer-core").then(({ default: puppeteer }) => puppeteer.launch)'
STEPS
}

mapfile -t rooted < <(for target in $(./platforms.sh targets linux); do
    [ "$(./platforms.sh "$target" root)" != yes ] || echo "$target"
done)
parts=("$@")
((${#parts[@]} > 0)) || parts=("${rooted[@]}" npm node-tools)
passed=()
for part in "${parts[@]}"; do
    if [ "$part" = npm ]; then
        npm_package_passes
        passed+=("the npm package and the page's unit tests under Debian's Node $node_version")
    elif [ "$part" = node-tools ]; then
        node_tools_pass
        passed+=("npm and CI's Node tools under Debian's Node $node_version")
    elif printf '%s\n' "${rooted[@]}" | grep -qxF -- "$part"; then
        piuparts_passes "$part"
        passed+=("piuparts for $(./platforms.sh "$part" debian)")
    else
        fail "no part $part: name ${rooted[*]}, npm or node-tools"
    fi
done
echo "Debian root check passed: $(printf '%s, ' "${passed[@]}" | sed 's/, $//')"
