# SPDX-License-Identifier: MIT
# Sourced by the shell tests that run the real program in a window.
#
# start_xvfb <folder>: starts an Xvfb of its own, sets xvfb_pid (for the caller's clean-up) and
# exports DISPLAY. Xvfb picks a free display number itself and reports it, so that two of these
# tests started at the same moment (or any other X server) never share a display.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$1/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    local display=""
    for _ in $(seq 100); do
        display="$(head -n 1 "$1/display" 2>/dev/null || true)"
        [ -n "$display" ] && break
        sleep 0.1
    done
    [ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=":$display"
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}
