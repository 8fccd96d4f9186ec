#!/usr/bin/env bash
# Brings the tree to a new release: its entry at the top of
# debian/changelog, dated now and signed by debian/control's maintainer,
# with what changed for its users; then every place of dist/release_names.sh
# that names the release, in each of its forms, to the new version. The
# man page takes its date from that entry when it is built.
#   dist/new_version.sh VERSION CHANGE...   each CHANGE a line of the entry
set -euo pipefail
cd "$(dirname "$0")/.."

source script_helpers.sh
fail_prefix="new version"
source dist/release_names.sh

(($# >= 2)) || { echo "usage: dist/new_version.sh VERSION CHANGE..." >&2; exit 2; }
new=$1
shift
need dch:devscripts dpkg-parsechangelog:dpkg-dev
[[ $new =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$new is no version of the form X.Y.Z"
old=$(dpkg-parsechangelog -S Version)
dpkg --compare-versions "$new" gt "$old" || fail "$new does not come after $old"

maintainer=$(sed -n 's/^Maintainer: //p' debian/control)
export DEBFULLNAME=${maintainer% <*} DEBEMAIL=${maintainer##*<}
DEBEMAIL=${DEBEMAIL%>}
# dch's warnings of the distributions' names it can't know are no news.
quiet_dch() {
    dch "$@" | { grep -v 'libdistro-info-perl is not installed' || true; }
}
quiet_dch --newversion "$new" --distribution unstable -- "$1"
shift
for change in "$@"; do
    quiet_dch --append -- "$change"
done

for form in "${version_forms[@]}"; do
    sed -i -E "s|($form)${old//./\\.}([^0-9]\|\$)|\1$new\2|g" "${release_files[@]}"
done
echo "new version: $old is now $new in debian/changelog and ${release_files[*]}"
