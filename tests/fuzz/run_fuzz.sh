#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A longer fuzzing session by hand: builds the fuzz targets with clang and runs each chosen one
# for the given time, one after the other (one core each).
#
# Usage: tests/fuzz/run_fuzz.sh [seconds per target, default 900] [png] [wav] [font] [save]
#   FUZZ_BUILD_DIR  build directory (default build/fuzz)
#   FUZZ_JOBS       parallel build jobs (default 2)
#
# New inputs go to $FUZZ_BUILD_DIR/tests/fuzz/work/<kind>/corpus, crashes, leaks, timeouts and
# out-of-memory inputs to .../work/<kind>/artifacts/. The committed corpus is only read; copy a
# minimised crasher into tests/fuzz/corpus/<kind>/ once it is fixed:
#   <build>/tests/fuzz/fuzz_<kind> -minimize_crash=1 -max_total_time=60 <crash file>
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
seconds="${1:-900}"
shift || true
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(png wav font save)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGAME_FUZZ=ON -DBUILD_TESTING=OFF -DGAME_RAYLIB=BUNDLED >/dev/null
cmake --build "$build" --target fuzz -j"${FUZZ_JOBS:-2}"

# The save's seeds are written by the build (tests/fuzz/CMakeLists.txt) with the version 2
# fixtures beside them; the other kinds' are committed.
seeds() {
    if [ "$1" = save ]; then
        echo "$build/tests/fuzz/seeds/save $root/tests/fixtures/save_v2"
    else
        echo "$root/tests/fuzz/corpus/$1"
    fi
}

status=0
for kind in "${kinds[@]}"; do
    work="$build/tests/fuzz/work/$kind"
    mkdir -p "$work/corpus" "$work/artifacts"
    echo "=== fuzz_$kind for $seconds s ==="
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/tests/fuzz/fuzz_$kind" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$root/tests/fuzz/$kind.dict" -artifact_prefix="$work/artifacts/" \
        "$work/corpus" $(seeds "$kind") 2>&1 | tee "$work/last_run.log" |
        grep -E "^#[0-9]+ +(INITED|DONE)|ERROR|SUMMARY|Test unit written|stat::" || true
    if grep -q "Test unit written" "$work/last_run.log"; then status=1; fi
done
exit $status
