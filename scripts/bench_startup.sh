#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start to first frame and resident memory at the first frame of the shipped program, for one
# build or two measured alternately (start by start), medians printed. Frames are noted by the
# swap counter (bench/swap_counter.c), so any build counts alike, ours or one against an
# installed raylib.
#
# Usage: scripts/bench_startup.sh [build dir] [second build dir]   (default build/t)
# Environment: STARTS (starts per build, default 15), BENCH_DISPLAY (a running X server to use
# instead of an Xvfb of our own), AUDIO_DRIVER (as in scripts/bench.sh; SDL's silent one unless
# set).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/bench_display.sh"
. "$root/scripts/bench_stats.sh"
builds=("$(realpath "${1:-$root/build/t}")")
[ -n "${2:-}" ] && builds+=("$(realpath "$2")")
starts="${STARTS:-15}"
swap_counter="${builds[0]}/bench/libbench_swap_counter.so"
[ -f "$swap_counter" ] || { echo "no $swap_counter (cmake --build ${builds[0]} --target bench_swap_counter)"; exit 1; }
work="$(mktemp -d)"
game_pid=""
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; stop_bench_display; rm -rf "$work"' EXIT
start_bench_display "$work"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy
if [ -n "${AUDIO_DRIVER+set}" ]; then
    if [ -n "$AUDIO_DRIVER" ]; then export SDL_AUDIODRIVER="$AUDIO_DRIVER"; else unset SDL_AUDIODRIVER; fi
fi
for i in "${!builds[@]}"; do
    mkdir -p "$work/game$i"
    cp "${builds[$i]}/src/main_release/vorrel" "$work/game$i/vorrel"
    cp -r "${builds[$i]}/src/main_release/assets" "$work/game$i/assets"
done

# One start of build $1: "milliseconds to the first frame, KiB resident then" into results_$1.
one_start() {
    local dir="$work/game$1" log="$work/swaps.log" start shown _
    : >"$log"
    start="$(date +%s%N)"
    BENCH_SWAP_LOG="$log" LD_PRELOAD="$swap_counter" "$dir/vorrel" >/dev/null 2>&1 &
    game_pid=$!
    for _ in $(seq 1000); do
        grep -q '^frame 1 ' "$log" && break
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.005
    done
    local rss
    rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null || echo 0)"
    shown="$(awk '$1 == "frame" && $2 == 1 {print $3}' "$log")"
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    [ -n "$shown" ] && echo "$(((shown - start) / 1000)) $rss" >>"$work/results_$1"
}

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$starts"); do
    for i in "${!builds[@]}"; do one_start "$i"; done
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| build | starts | start to first frame (ms) | resident at first frame (MiB) |"
echo "|---|---|---|---|"
for i in "${!builds[@]}"; do
    f="$work/results_$i"
    [ -s "$f" ] || { echo "| ${builds[$i]} | 0 | - | - |"; continue; }
    ms="$(awk '{print $1 / 1000}' "$f" | median)"
    mib="$(awk '{print $2 / 1024}' "$f" | median)"
    printf '| %s | %s | %.1f | %.1f |\n' "${builds[$i]}" "$(wc -l <"$f")" "$ms" "$mib"
done
