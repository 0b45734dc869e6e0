#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install_deps.sh"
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

run_suite test -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite sanitize -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON
