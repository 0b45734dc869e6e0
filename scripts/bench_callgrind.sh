#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions of the main thread, counted by callgrind, for each phase of bench_first_frames:
# the way to the first frame, the menu frames, the first new run of the process (the old record
# released and game_init done), its first playing frame, a later new run and walking frames.
# Instruction counts hardly move with the machine's load, where wall times on a shared machine
# do.
#
# Usage: scripts/bench_callgrind.sh [build dir]   (default build/t; built with -DBUILD_TESTING=ON,
#        target bench_first_frames; against our backend or an installed raylib alike)
# Environment: BENCH_DISPLAY (use this running X server instead of an Xvfb of our own),
# SHADER_CACHE=cold (Mesa's shader cache off, so every shader is compiled; by default it is
# warmed by a first run under valgrind, as a player's is after the first start), KEEP_DIR (copy
# callgrind's files there, for callgrind_annotate).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/bench_display.sh"
build="$(realpath "${1:-$root/build/t}")"
bench="$build/bench/bench_first_frames"
[ -x "$bench" ] || { echo "no $bench (cmake --build $build --target bench_first_frames)"; exit 1; }
work="$(mktemp -d)"
trap 'stop_bench_display; rm -rf "$work"' EXIT
start_bench_display "$work"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER-dummy}"
mkdir -p "$work/game"
cp -r "$root/assets" "$work/game/assets"
if [ "${SHADER_CACHE:-warm}" = cold ]; then
    export MESA_SHADER_CACHE_DISABLE=true
else
    # valgrind's CPU is not the host's, so Mesa keys its cache apart: warm it under valgrind.
    valgrind --tool=none --smc-check=all-non-file "$bench" "$work/game" >/dev/null 2>&1
fi
(cd "$work" && valgrind --tool=callgrind --separate-threads=yes --smc-check=all-non-file \
    --callgrind-out-file="$work/cg.out" "$bench" "$work/game" >"$work/stdout.txt" 2>"$work/valgrind.txt")
[ -n "${KEEP_DIR:-}" ] && mkdir -p "$KEEP_DIR" && cp "$work"/cg.out* "$KEEP_DIR"/
echo "main thread, instructions by phase (callgrind; shader cache ${SHADER_CACHE:-warm})"
echo "| phase | count | instructions (M) | per count (M) |"
echo "|---|---|---|---|"
for f in "$work"/cg.out.*-01; do
    name="$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")"
    [ -n "$name" ] || continue
    ir="$(awk '$1 == "summary:" {print $2}' "$f")"
    count="$(awk -v n="$name" '$1 == n && $4 ~ /^\(/ {gsub(/[(,]/, "", $4); print $4}' "$work/stdout.txt")"
    count="${count:-1}"
    printf '%s|%s|%s|%s\n' "$(sed -n 's/^part: //p' "$f")" "$name" "$count" "$ir"
done | sort -n | awk -F'|' '{printf "| %s | %s | %.3f | %.3f |\n", $2, $3, $4 / 1e6, $4 / 1e6 / $3}'
echo
echo "wall times under valgrind (not comparable with a native run):"
cat "$work/stdout.txt"
