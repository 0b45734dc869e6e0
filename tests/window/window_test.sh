#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shipped program in a real window under Xvfb, driven with xdotool: started by absolute path
# from another directory it creates an empty log.txt beside itself; Enter starts a run, the
# arrows move, F12 saves a screenshot that is not blank, Escape (to the menu, then out) quits with
# status 0. A second start is ended by the window's close request, also with status 0.
#
# Usage: window_test.sh <built program> <assets dir>
set -euo pipefail
. "$(dirname "$0")/../support/xvfb.sh"
program_src="$1"
assets_src="$2"

make_work_folder

mkdir -p "$work/game" "$work/elsewhere"
cp "$program_src" "$work/game/vorrel"
cp -r "$assets_src" "$work/game/assets"

start_xvfb "$work"

# Starts the program from elsewhere and waits for its window, whose id it sets in `window`.
start_game() {
    for _ in 1 2 3; do
        (cd "$work/elsewhere" && exec "$work/game/vorrel" >"$work/stdout.txt" 2>&1) &
        game_pid=$!
        wait_window "$game_pid" && break
        kill "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
        display_refused "$work/stdout.txt" || break
    done
    [ -n "$window" ] || { echo "no game window"; cat "$work/stdout.txt"; exit 1; }
    sleep 0.5
}

# Waits for the game to exit; fails after 60 seconds (under the sanitizers on a loaded machine the
# exit's leak check alone can take over ten).
wait_exit() {
    for _ in $(seq 600); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        kill "$game_pid"; echo "the game did not exit"; exit 1
    fi
    wait "$game_pid"
}

press() { xdotool key --window "$window" "$@"; sleep 0.3; }

# Presses Escape until the game has gone back to the menu and quit. NOTE: on a loaded machine a
# frame of a sanitizer build can take longer than the pause between two presses, and two taps of
# one key between two frames count as one press, so a fixed number of presses is not enough.
quit_with_escape() {
    for _ in $(seq 20); do
        xdotool key --window "$window" Escape 2>/dev/null || true
        for _ in $(seq 30); do
            kill -0 "$game_pid" 2>/dev/null || return 0
            sleep 0.1
        done
    done
}

# Waits until a file exists, at most $2 seconds (60 by default).
wait_file() {
    for _ in $(seq $((${2:-60} * 10))); do
        [ -e "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

start_game
[ -f "$work/game/log.txt" ] || { echo "no log.txt beside the program"; exit 1; }
[ ! -e "$work/elsewhere/log.txt" ] || { echo "log.txt in the start directory"; exit 1; }
press Return
xdotool keydown --window "$window" Right; sleep 0.5; xdotool keyup --window "$window" Right
sleep 0.3
# F12 is held across a frame and tried again while no screenshot shows: a tap that falls
# between two slow frames of a loaded machine is never seen.
shot="$work/game/screenshot000.png"
for _ in $(seq 5); do
    xdotool keydown --window "$window" F12; sleep 0.3; xdotool keyup --window "$window" F12
    wait_file "$shot" 12 && break
done
[ -e "$shot" ] || { echo "F12 saved no screenshot"; ls "$work/game"; exit 1; }
quit_with_escape
status=0; wait_exit || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$work/stdout.txt"; exit 1; }
[ ! -s "$work/game/log.txt" ] || { echo "log.txt is not empty"; exit 1; }

/usr/bin/python3 - "$shot" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
colors = im.getcolors(maxcolors=1 << 20)
if im.size != (1280, 720) or colors is None or len(colors) < 8:
    sys.exit(f"screenshot looks blank: size {im.size}, {0 if colors is None else len(colors)} colours")
PY

start_game
/usr/bin/python3 "$(dirname "$0")/send_close.py" "$window"
status=0; wait_exit || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status after a close request"; exit 1; }
echo "window test passed"
