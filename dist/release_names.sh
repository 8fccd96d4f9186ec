# shellcheck shell=bash
# Where the tree names its release, and how: the files, and each form a
# version takes in them, as an extended regular expression before the
# version. dist/new_version.sh brings each to a new version, and
# tests/lint/doc_figures.sh names each one left behind. The release
# checklist's examples are of the next release, and stay as they are.

# shellcheck disable=SC2034 # the scripts that source this read them
release_files=(README.md)
for release_file in doc/*.md; do
    [ "$release_file" = doc/releasing.md ] || release_files+=("$release_file")
done
release_files+=(doc/personal-details.1.in debian/control)
# shellcheck disable=SC2034
version_forms=(
    'personal-details[-_ ]'  # an archive, a package, a folder: personal-details-1.0.0-web.zip
    'download/'              # the downloads' folder of a release
    '[Vv]ersion '            # version 1.0.0
    '\bv'                    # the tag, v1.0.0
)
