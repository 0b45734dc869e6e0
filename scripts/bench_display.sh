# SPDX-License-Identifier: MIT
# Sourced by the bench scripts: an X display of their own, chosen without racing anyone.
#
# start_bench_display <folder>: with BENCH_DISPLAY set (":108"), uses that running server;
# otherwise takes the first number from 150 on whose lock file (/tmp/.vorrel-bench-X<n>.lock)
# it can hold and that no server has taken (/tmp/.X<n>-lock), and starts Xvfb there. The lock
# is held until the script ends, so two bench scripts never share a number, and a server that
# took the number first (whatever way it chose it) makes Xvfb fail at once and the next number
# is tried. Sets bench_xvfb_pid (empty with BENCH_DISPLAY) and exports DISPLAY.
start_bench_display() {
    bench_xvfb_pid=""
    if [ -n "${BENCH_DISPLAY:-}" ]; then
        export DISPLAY="$BENCH_DISPLAY"
        xdotool getmouselocation >/dev/null 2>&1 || { echo "no X server on $DISPLAY"; exit 1; }
        return 0
    fi
    local n
    for n in $(seq 150 250); do
        exec {bench_lock_fd}>"/tmp/.vorrel-bench-X$n.lock"
        if flock -n "$bench_lock_fd" && [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$1/xvfb.log" 2>&1 &
            bench_xvfb_pid=$!
            local _
            for _ in $(seq 100); do
                kill -0 "$bench_xvfb_pid" 2>/dev/null || break
                if DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1; then
                    export DISPLAY=":$n"
                    return 0
                fi
                sleep 0.1
            done
            kill "$bench_xvfb_pid" 2>/dev/null || true
            wait "$bench_xvfb_pid" 2>/dev/null || true
            bench_xvfb_pid=""
        fi
        exec {bench_lock_fd}>&-
    done
    echo "no free X display from :150 to :250"
    exit 1
}

stop_bench_display() {
    [ -n "${bench_xvfb_pid:-}" ] && kill "$bench_xvfb_pid" 2>/dev/null || true
    bench_xvfb_pid=""
}
