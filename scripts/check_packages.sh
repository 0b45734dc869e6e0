#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from debian/ with dpkg-buildpackage (in a copy of the tree's files,
# as a release tarball would give them), makes CPack's .deb from a configured build, runs lintian
# on both and compares the files they install. Fails on any lintian error or warning and on any
# difference in the file lists (paths, modes and link targets).
#
# Usage: check_packages.sh <cmake build dir> <work dir>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
work="$2"
version=$(sed -n '1s/^vorrel (\([^)]*\)).*/\1/p' "$root/debian/changelog")
arch=$(dpkg --print-architecture)

rm -rf "$work"
mkdir -p "$work/src/vorrel-${version%-*}"
tree="$work/src/vorrel-${version%-*}"
# Tracked and new files, not what .gitignore leaves out (build folders).
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 cp --parents -t "$tree")
echo "dpkg-buildpackage -b in $tree"
(cd "$tree" && DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}" dpkg-buildpackage -b -us -uc) \
    >"$work/dpkg-buildpackage.log" 2>&1 || { tail -n 60 "$work/dpkg-buildpackage.log"; exit 1; }
debian_deb="$work/src/vorrel_${version}_${arch}.deb"
changes="$work/src/vorrel_${version}_${arch}.changes"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
# Its version is the build's (after a tag, say 1.1.0+git3.gabc1234-1), so any name.
cpack_deb=$(ls "$work"/cpack/vorrel_*_"$arch".deb)

failed=0
for package in "$changes" "$cpack_deb"; do
    echo "lintian ${package##*/}:"
    lintian --fail-on error,warning --info "$package" ||
        failed=1
done

# Each package's files as "mode path [-> target]", directories included.
# The archive's top folder ./ is there in one kind and not the other: left out.
list() { dpkg-deb --fsys-tarfile "$1" | tar -tv | awk '$6 != "./" { $2 = $3 = $4 = $5 = ""; print }' |
    sed -E 's/ +/ /g; s| \./| /|; s|/$||' | sort; }
list "$debian_deb" >"$work/files.debian"
list "$cpack_deb" >"$work/files.cpack"
if diff -u "$work/files.debian" "$work/files.cpack"; then
    echo "both packages install the same $(wc -l <"$work/files.debian") files and folders"
else
    echo "FAIL: the packages' files differ (- dpkg-buildpackage, + CPack)"
    failed=1
fi
exit $failed
