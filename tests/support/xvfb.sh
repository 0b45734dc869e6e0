# SPDX-License-Identifier: MIT
# Sourced by the shell tests that run the real program in a window.
#
# start_xvfb <folder>: starts an Xvfb of its own, sets xvfb_pid (for the clean-up) and exports
# DISPLAY. Xvfb picks a free display number itself and reports it, so that two of these
# tests started at the same moment (or any other X server) never share a display. Its messages go
# to <folder>/xvfb.log. -noreset: without it the server resets each time its last client goes
# (every xdotool call and every game that ends), and a game that connects during a reset can be
# turned away.
# make_work_folder: sets `work` to a fresh folder; at exit the game ($game_pid) and the Xvfb
# ($xvfb_pid) are stopped if they run, and the folder is removed.
make_work_folder() {
    work="$(mktemp -d)"
    xvfb_pid=""
    game_pid=""
    trap end_work EXIT
}

end_work() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}

start_xvfb() {
    xvfb_log="$1/xvfb.log"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$1/display" \
        >"$xvfb_log" 2>&1 &
    xvfb_pid=$!
    local display=""
    for _ in $(seq 100); do
        display="$(head -n 1 "$1/display" 2>/dev/null || true)"
        [ -n "$display" ] && break
        sleep 0.1
    done
    [ -n "$display" ] || { echo "Xvfb did not start"; cat "$xvfb_log"; exit 1; }
    export DISPLAY=":$display"
    # The game runs on this display, with SDL's silent audio device.
    unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
    export SDL_AUDIODRIVER=dummy
    for _ in $(seq 300); do xdotool getmouselocation >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "Xvfb on $DISPLAY does not answer"
    cat "$xvfb_log"
    exit 1
}

# wait_window <game pid>: waits up to a minute for the game's window and sets `window`; fails at
# once when the game ends without one.
wait_window() {
    window=""
    for _ in $(seq 600); do
        window="$(xdotool search --name "Vorrel" 2>/dev/null | head -n 1 || true)"
        [ -n "$window" ] && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# display_refused <game's output>: true when the game found no display although ours answers,
# which a loaded X server now and then does to a client. Says so, with the server's log.
display_refused() {
    grep -q "no display available" "$1" && xdotool getmouselocation >/dev/null 2>&1 || return 1
    echo "note: the game could not open $DISPLAY, which answers xdotool; starting it again"
    cat "$xvfb_log"
}
