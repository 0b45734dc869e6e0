#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, then builds and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the decoders' fuzz targets for a short
# bounded time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install_deps.sh" test
jobs="$(nproc)"

run_suite() {
    local name="$1"; shift
    local dir="$root/build/$name"
    echo "=== $name build ==="
    cmake -S "$root" -B "$dir" "$@"
    cmake --build "$dir" -j"$jobs"
    echo "=== $name tests ==="
    (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

# Warnings are errors here whatever the tree: a tarball defaults to off (see CMakeLists.txt).
run_suite test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DGAME_WARNINGS_AS_ERRORS=ON
# Under the sanitizers everything runs some times slower: the soak takes a shorter walk there.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
    VORREL_SOAK_FRAMES=50000 run_suite sanitize -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DBUILD_TESTING=ON \
    -DGAME_WARNINGS_AS_ERRORS=ON

# -- Against an installed raylib --
# The stand-in (our backend packaged as an installed raylib 5.5, tools/raylib_standin), once as a
# static archive that its package declares SHARED, as raylib 5.5's own package does, and once as
# a shared library. The soak is left out here: the first build ran it. The shared stand-in has
# no Debian package, so the game's package (whose dependencies name the libraries a package
# provides) is only checked against the static one.
run_against_standin() {
    local name="$1" skip="$2"; shift 2
    local standin="$root/build/standin-$name"
    echo "=== stand-in raylib ($name) ==="
    cmake -S "$root/tools/raylib_standin" -B "$standin" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_INSTALL_PREFIX="$standin/prefix" "$@"
    cmake --build "$standin" -j"$jobs"
    cmake --install "$standin" > /dev/null
    local dir="$root/build/sys-$name"
    echo "=== game against the stand-in ($name) ==="
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
        -DGAME_RAYLIB=SYSTEM -DCMAKE_PREFIX_PATH="$standin/prefix"
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure -j"$jobs" -E "$skip")
}
run_against_standin static-declared-shared 'Soak' -DSTANDIN_DECLARE_SHARED=ON
run_against_standin shared 'Soak|install_package' -DBUILD_SHARED_LIBS=ON

# The decoders' fuzz targets (clang, libFuzzer): each runs for a short bounded time over its
# corpus and fails on any crash, hang, leak or sanitizer report.
echo "=== fuzz build ==="
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGAME_FUZZ=ON -DBUILD_TESTING=OFF -DGAME_RAYLIB=BUNDLED -DGAME_WARNINGS_AS_ERRORS=ON
cmake --build "$root/build/fuzz" --target fuzz -j"$jobs"
echo "=== fuzz tests ==="
ctest --test-dir "$root/build/fuzz/tests/fuzz" --output-on-failure -j"$jobs"

# The Debian packages: the source package in debian/ built as a distribution builds it (from a
# copy of the tree without .git, its quick tests in the build), lintian on it and on CPack's
# package from the test build, and the two packages' installed files compared.
echo "=== debian package ==="
"$root/scripts/check_packages.sh" "$root/build/test" "$root/build/debian"
