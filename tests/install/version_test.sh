#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every place that names the release names the same one: the VERSION file, the newest release in
# CHANGELOG.md, the AppStream metainfo's newest release, debian/changelog's newest entry and the
# manual page's date, and the program's version as this build has it (GAME_VERSION, from the tag
# or the file) starts with it. A release bumped in one place and forgotten in another fails here.
#
# Usage: version_test.sh <source dir> <build dir> <GAME_VERSION>
set -euo pipefail
src="$1"
build="$2"
game_version="$3"
failed=0
same() {
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1 is '$3', expected '$2'"
        failed=1
    fi
}

version=$(head -n 1 "$src/VERSION")
# "## 1.1.0 - 2027-01-02", the first heading with a version (an "Unreleased" heading may be above).
heading=$(grep -m 1 -E '^## [0-9]+\.[0-9]+(\.[0-9]+)? - [0-9]{4}-[0-9]{2}-[0-9]{2}$' "$src/CHANGELOG.md" || true)
date=${heading##* - }
same "CHANGELOG.md's newest release" "$version" "$(sed -E 's/^## ([^ ]+) .*/\1/' <<<"$heading")"
release=$(grep -m 1 '<release ' "$src/packaging/io.github.vorrel.Vorrel.metainfo.xml")
same "the metainfo's newest release" "$version" "$(sed -E 's/.*version="([^"]*)".*/\1/' <<<"$release")"
same "the metainfo's release date" "$date" "$(sed -E 's/.*date="([^"]*)".*/\1/' <<<"$release")"
debian=$(head -n 1 "$src/debian/changelog")
same "debian/changelog's upstream version" "$version" "$(sed -E 's/^vorrel \(([^-)]*)-[^)]*\).*/\1/' <<<"$debian")"
same "the manual page's date" "$date" "$(sed -n -E 's/^\.TH VORREL 6 "([^"]*)".*/\1/p' "$src/packaging/vorrel.6.in")"
same "the manual page's version" "vorrel $game_version" \
    "$(sed -n -E 's/^\.TH VORREL 6 "[^"]*" "([^"]*)".*/\1/p' "$build/packaging/vorrel.6")"
same "the launcher's --version" "vorrel $game_version" "$(sh "$build/packaging/vorrel" --version)"
case $game_version in
"$version" | "$version"+git*) ;;
*) echo "FAIL: the build's version $game_version is not VERSION's $version or after it"; failed=1 ;;
esac
exit $failed
