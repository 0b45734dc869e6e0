#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-process figures of the shipped program in a real window under Xvfb (Mesa's software
# OpenGL when no GPU is there): start to first drawn frame, frames per second and CPU per frame
# (main thread and all threads) on the main menu and the playing screen, resident memory while
# playing; then the headless and windowed Google Benchmark figures (new run, resident memory over
# 3000 new runs, menu and playing frames).
#
# Usage: scripts/bench.sh [build dir] [second build dir]
#   build dir         a build with -DBUILD_TESTING=ON (default build/test)
#   second build dir  optional: the same game configured against an installed raylib
#                     (-DGAME_RAYLIB=SYSTEM); both programs are then measured alternately, round
#                     by round, and the ratios printed
# Environment: ROUNDS (start-ups and screen measurements per program, default 3), SECONDS_PER
# (length of each frame measurement, default 10), SHOTS_DIR (also save F12 screenshots of the
# menu and the playing screen there, for byte-wise comparison), SKIP_GBENCH=1 (whole-process only),
# GBENCH_FILTER (which Google Benchmark figures; default all but the 3000-run memory ones, which
# take minutes: GBENCH_FILTER=. runs them too), AUDIO_DRIVER (the game's SDL audio driver; SDL's
# silent one unless set; set but empty, SDL picks one as on a player's machine).
#
# Frames are counted for any build by the same rule: bench/swap_counter.c, preloaded, notes
# every glXSwapBuffers (the first build's copy serves both). Key presses are held down for a
# tenth of a second (several frames), since raylib's IsKeyPressed misses a press and release
# sent back to back, and each one is checked: Return must change the window's picture (the
# menu gives way to the playing screen) and F12 must write a screenshot, else it is sent again,
# and a round whose press was never seen is reported and left out. The X display is one of the
# script's own (scripts/bench_display.sh; BENCH_DISPLAY picks a running one). The figures are
# with the game's frame cap; bench_first_frames (scripts/bench_callgrind.sh, and the headless
# part below) measures the main thread's work without it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tests/support/xvfb.sh"
. "$root/scripts/bench_display.sh"
builds=("$(realpath "${1:-$root/build/test}")")
[ -n "${2:-}" ] && builds+=("$(realpath "$2")")
rounds="${ROUNDS:-3}"
gbench_filter="${GBENCH_FILTER:-NewRun\$|Frame}"
seconds="${SECONDS_PER:-10}"

make_work_folder
trap 'end_work; stop_bench_display' EXIT
start_bench_display "$work"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy
swap_counter="${builds[0]}/bench/libbench_swap_counter.so"
[ -f "$swap_counter" ] || { echo "no $swap_counter (cmake --build ${builds[0]} --target bench_swap_counter)"; exit 1; }
if [ -n "${AUDIO_DRIVER+set}" ]; then
    if [ -n "$AUDIO_DRIVER" ]; then export SDL_AUDIODRIVER="$AUDIO_DRIVER"; else unset SDL_AUDIODRIVER; fi
fi

now_ns() { date +%s%N; }

# CPU nanoseconds of one thread (main) or of the whole process, from schedstat.
cpu_main() { cut -d' ' -f1 "/proc/$game_pid/task/$game_pid/schedstat"; }
cpu_total() {
    local sum=0 t
    for t in /proc/"$game_pid"/task/*/schedstat; do
        sum=$((sum + $(cut -d' ' -f1 "$t" 2>/dev/null || echo 0)))
    done
    echo "$sum"
}
resident_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status"; }
last_frame() { awk '$1 == "frame" {n = $2} END {print n + 0}' "$work/swaps.log"; }

# Starts build $1's program in a fresh folder of its own (no save, no log from earlier runs);
# sets game_pid and window, and start_ns to the moment it was started.
start_game() {
    local dir="$work/game"
    # Without its art the program draws black frames, which cost next to nothing.
    [ -f "$1/src/main_release/assets/spritesheet.png" ] ||
        { echo "no assets in $1 (cmake --build $1 --target game_assets)"; exit 1; }
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$1/src/main_release/vorrel" "$dir/vorrel"
    ln -s "$1/src/main_release/assets" "$dir/assets"
    for _ in 1 2 3; do
        : >"$work/bench.log"
        : >"$work/swaps.log"
        start_ns="$(now_ns)"
        VORREL_BENCH_LOG="$work/bench.log" BENCH_SWAP_LOG="$work/swaps.log" \
            LD_PRELOAD="$swap_counter" "$dir/vorrel" >"$work/stdout.txt" 2>&1 &
        game_pid=$!
        # xdotool's window searches take CPU and the X server's time from a game starting up, so
        # the program is left alone until its first frame is shown.
        for _ in $(seq 500); do
            grep -q '^frame 1 ' "$work/swaps.log" && break
            kill -0 "$game_pid" 2>/dev/null || break
            sleep 0.02
        done
        wait_window "$game_pid" && break
        stop_game
        display_refused "$work/stdout.txt" || break
    done
    first_rss="$(resident_kib 2>/dev/null || echo 0)"
    [ -n "$window" ] || { echo "no game window"; cat "$work/stdout.txt"; exit 1; }
}

stop_game() {
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
}

# Milliseconds from the start to the first frame shown (any build), then, from our backend's
# own log (empty for another), to InitWindow entered, to the video system started, to the
# window and to the first BeginDrawing.
startup_figures() {
    for _ in $(seq 200); do
        grep -q '^frame 1 ' "$work/swaps.log" && break
        sleep 0.05
    done
    local shown
    shown="$(awk -v s="$start_ns" '$1 == "frame" && $2 == 1 {printf "%.1f", ($3 - s) / 1e6}' "$work/swaps.log")"
    awk -v s="$start_ns" -v f="${shown:--}" '$1 == "window" {w = ($3 - s) / 1e6}
        $1 == "init" {i = ($3 - s) / 1e6}
        $1 == "video" {v = ($3 - s) / 1e6}
        $1 == "first_draw" {d = ($3 - s) / 1e6}
        function ms(x) { return x == "" ? "-" : sprintf("%.1f", x) }
        END {print ms(w), f, ms(i), ms(v), ms(d)}' "$work/bench.log"
}

# Measures the running program for $seconds: prints "fps main_ms_per_frame total_ms_per_frame".
measure_frames() {
    local f0 m0 t0 w0 f1 m1 t1 w1
    f0="$(last_frame)"; m0="$(cpu_main)"; t0="$(cpu_total)"; w0="$(now_ns)"
    sleep "$seconds"
    f1="$(last_frame)"; m1="$(cpu_main)"; t1="$(cpu_total)"; w1="$(now_ns)"
    awk -v f="$((f1 - f0))" -v m="$((m1 - m0))" -v t="$((t1 - t0))" -v w="$((w1 - w0))" 'BEGIN {
        if (f <= 0) { print "- - -"; exit }   # no frame shown: nothing to divide by
        printf "%.1f %.3f %.3f\n", f / (w / 1e9), m / f / 1e6, t / f / 1e6 }'
}

# A key held down for a tenth of a second: several frames, so that a program reading the key's
# state once a frame (raylib) sees it down in one of them.
tap() {
    xdotool keydown --window "$window" "$1"
    sleep 0.1
    xdotool keyup --window "$window" "$1"
}

# A checksum of the window's picture.
picture() { import -window "$window" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }

# Presses key $1 until the window's picture changes (three tries); false when it never does.
press_until_changed() {
    local before _
    before="$(picture)"
    for _ in 1 2 3; do
        tap "$1"
        sleep 0.5
        [ "$(picture)" != "$before" ] && return 0
    done
    return 1
}

shot_count() { find "$work/game" -maxdepth 1 -name 'screenshot*.png' | wc -l; }

# Saves an F12 screenshot as $SHOTS_DIR/<build number>_<name>.png; says so and goes on when
# none is written after three presses.
shoot() {
    local before _ i
    before="$(shot_count)"
    for _ in 1 2 3; do
        tap F12
        for i in $(seq 30); do
            [ "$(shot_count)" -gt "$before" ] && break 2
            sleep 0.1
        done
    done
    if [ "$(shot_count)" -le "$before" ]; then
        echo "note: no screenshot for $1 after three F12 presses" >&2
        return 0
    fi
    sleep 0.3
    cp "$(ls -t "$work/game"/screenshot*.png | head -n 1)" "$SHOTS_DIR/$1.png"
}

# One round of build $1 (numbered $2): start-up, menu, playing idle and walking, memory.
round() {
    local build="$1" n="$2" out="$work/results_$2"
    start_game "$build"
    echo "startup $(startup_figures)" >>"$out"
    echo "rss_first $first_rss" >>"$out"
    sleep 3
    echo "menu $(measure_frames)" >>"$out"
    [ -n "${SHOTS_DIR:-}" ] && shoot "${n}_menu"
    if ! press_until_changed Return; then
        echo "note: build $n did not leave the menu on Return; round left out" >&2
        stop_game
        return 0
    fi
    sleep 1.5
    echo "idle $(measure_frames)" >>"$out"
    echo "rss $(resident_kib)" >>"$out"
    [ -n "${SHOTS_DIR:-}" ] && shoot "${n}_playing"
    # Walking: the arrow keys held in turn, each for a second, so the player keeps moving.
    local keys=(Right Down Left Up)
    (for i in $(seq "$seconds"); do
        k="${keys[$((i % 4))]}"
        xdotool keydown --window "$window" "$k"; sleep 1; xdotool keyup --window "$window" "$k"
    done) &
    local walker=$!
    echo "walking $(measure_frames)" >>"$out"
    wait "$walker"
    stop_game
}

[ -n "${SHOTS_DIR:-}" ] && mkdir -p "$SHOTS_DIR"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "audio driver: ${SDL_AUDIODRIVER:-chosen by SDL}"
for r in $(seq "$rounds"); do
    for i in "${!builds[@]}"; do round "${builds[$i]}" "$i"; done
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"

# Medians over the rounds of one field of one row of build $1's results.
median() {
    awk -v row="$2" -v col="$3" '$1 == row && NF >= col {print $col}' "$work/results_$1" |
        sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'
}

figures() {
    local b="$1"
    printf '%s\n' \
        "start to InitWindow entered (ms)|$(median "$b" startup 4)" \
        "start to video system started (ms)|$(median "$b" startup 5)" \
        "start to window shown (ms)|$(median "$b" startup 2)" \
        "start to first BeginDrawing (ms)|$(median "$b" startup 6)" \
        "start to first drawn frame (ms)|$(median "$b" startup 3)" \
        "main menu, frames per second|$(median "$b" menu 2)" \
        "main menu, CPU per frame (ms)|$(median "$b" menu 4)" \
        "main menu, main thread per frame (ms)|$(median "$b" menu 3)" \
        "playing idle, frames per second|$(median "$b" idle 2)" \
        "playing idle, CPU per frame (ms)|$(median "$b" idle 4)" \
        "playing idle, main thread per frame (ms)|$(median "$b" idle 3)" \
        "playing walking, frames per second|$(median "$b" walking 2)" \
        "playing walking, CPU per frame (ms)|$(median "$b" walking 4)" \
        "playing walking, main thread per frame (ms)|$(median "$b" walking 3)" \
        "resident memory, first frame (MiB)|$(awk -v k="$(median "$b" rss_first 2)" 'BEGIN {printf "%.1f", k / 1024}')" \
        "resident memory, playing (MiB)|$(awk -v k="$(median "$b" rss 2)" 'BEGIN {printf "%.1f", k / 1024}')"
}

echo
echo "Whole program under Xvfb, median of $rounds rounds, $seconds s per frame figure"
figures 0 >"$work/table_0"
if [ "${#builds[@]}" -eq 2 ]; then
    figures 1 >"$work/table_1"
    echo "| figure | ${builds[0]} | ${builds[1]} | ratio |"
    echo "|---|---|---|---|"
    paste -d'|' "$work/table_0" <(cut -d'|' -f2 "$work/table_1") | awk -F'|' '{
        r = ($3 + 0 > 0 && $2 != "-") ? sprintf("%.2f", $2 / $3) : "-"
        printf "| %s | %s | %s | %s |\n", $1, $2, $3, r }'
else
    echo "| figure | ${builds[0]} |"
    echo "|---|---|"
    awk -F'|' '{printf "| %s | %s |\n", $1, $2}' "$work/table_0"
fi

[ "${SKIP_GBENCH:-0}" = 1 ] && exit 0
# The first frame, the first and a later new run and walking, without the frame cap, by the same
# program for every build (it needs raylib's API only).
for b in "${builds[@]}"; do
    bench="$b/bench/bench_first_frames"
    [ -x "$bench" ] || { echo "no $bench (build the benchmarks target)"; continue; }
    mkdir -p "$work/first_frames" && cp -r "$root/assets" "$work/first_frames/"
    echo
    echo "== $bench, in the window (OpenGL renderer), uncapped"
    for r in $(seq "$rounds"); do "$bench" "$work/first_frames" | tr '\n' ';'; echo; done
done
for b in "${builds[@]}"; do
    bench="$b/bench/bench_frames"
    # It drives the game through our backend's test hooks: not built against another raylib.
    [ -x "$bench" ] || { echo "no $bench (our backend's builds only)"; continue; }
    echo
    echo "== $bench, headless (SDL's software renderer)"
    (cd "$work" && SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software "$bench" \
        --benchmark_filter="$gbench_filter" --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true)
    echo
    echo "== $bench, in the Xvfb window (OpenGL renderer)"
    (cd "$work" && "$bench" --benchmark_filter="$gbench_filter" --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true)
done
