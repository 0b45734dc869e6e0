#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a platform costs before the first frame, on its own: bench/platform_probes/first_swap.c
# built for SDL 2 (as the backend starts it), GLFW 3 (GLX and EGL) and Xlib + GLX directly, each
# started alternately, start by start; the time from just before the start to the return of the
# first swap and the resident memory then, medians, and each stack's difference from SDL's taken
# start by start (median and quartiles), which the machine's load moves far less than the times.
#
# Usage: scripts/bench_platforms.sh
# Environment: STARTS (starts per program, default 31), PROBE_DRAW=1 (one textured quad drawn
# before the swap, as a real first frame does), BENCH_DISPLAY (a running X server to use).
# Needs a C compiler and the development files of SDL 2, GLFW 3, X11 and OpenGL (those missing are
# left out).
# pkg-config's flags below are meant to be split into words:
# shellcheck disable=SC2046
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/bench_display.sh"
. "$root/scripts/bench_stats.sh"
starts="${STARTS:-31}"
work="$(mktemp -d)"
trap 'stop_bench_display; rm -rf "$work"' EXIT
source_file="$root/bench/platform_probes/first_swap.c"
defines=()
[ "${PROBE_DRAW:-0}" = 1 ] && defines+=(-DPROBE_DRAW)
probes=()
build() { # name, cc arguments...
    local name="$1"
    shift
    if cc -O2 "${defines[@]}" -o "$work/$name" "$source_file" "$@" 2>"$work/$name.log"; then
        probes+=("$name")
    else
        echo "left out: $name (see its build: $(head -1 "$work/$name.log"))"
    fi
}
build sdl -DPROBE_SDL $(pkg-config --cflags --libs sdl2 gl 2>/dev/null || echo -lSDL2 -lGL)
build glfw -DPROBE_GLFW $(pkg-config --cflags --libs glfw3 gl 2>/dev/null || echo -lglfw -lGL)
build glfw_egl -DPROBE_GLFW -DPROBE_EGL $(pkg-config --cflags --libs glfw3 gl 2>/dev/null || echo -lglfw -lGL)
build xlib -DPROBE_XLIB $(pkg-config --cflags --libs x11 gl 2>/dev/null || echo -lX11 -lGL)
[ "${#probes[@]}" -gt 0 ] || { echo "nothing to measure"; exit 1; }
start_bench_display "$work"

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq "$starts"); do
    for name in "${probes[@]}"; do
        out="$work/out"
        rm -f "$out"
        start="$(date +%s%N)"
        PROBE_OUT="$out" "$work/$name" >/dev/null 2>&1 || true
        if [ -s "$out" ]; then
            read -r _ shown kib <"$out"
            echo "$i $(((shown - start) / 1000)) $kib" >>"$work/results_$name"
        fi
    done
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| stack | libraries | starts | first swap (ms) | resident then (MiB) | minus SDL's, start by start (ms): median, quartiles |"
echo "|---|---|---|---|---|---|"
for name in "${probes[@]}"; do
    f="$work/results_$name"
    [ -s "$f" ] || { echo "| $name | | 0 | - | - | |"; continue; }
    ms="$(awk '{print $2 / 1000}' "$f" | median)"
    mib="$(awk '{printf "%.1f\n", $3 / 1024}' "$f" | median)"
    libraries="$(ldd "$work/$name" | wc -l)"
    against=""
    if [ "$name" != sdl ] && [ -s "$work/results_sdl" ]; then
        awk 'NR == FNR {sdl[$1] = $2; next} ($1 in sdl) {print ($2 - sdl[$1]) / 1000}' \
            "$work/results_sdl" "$f" >"$work/pairs"
        against="$(median <"$work/pairs"), $(quartiles <"$work/pairs")"
    fi
    echo "| $name | $libraries | $(wc -l <"$f") | $ms | $mib | $against |"
done
