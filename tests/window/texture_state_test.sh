#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a check program (the texture-state or the sampling check) in a real window under Xvfb with SDL's OpenGL renderer, both as the
# backend chooses it (without shaders) and with SDL's shaders. Skips (77) where SDL picks no
# OpenGL renderer, where the check would prove nothing.
#
# Usage: texture_state_test.sh <built check program>
set -euo pipefail
. "$(dirname "$0")/../support/xvfb.sh"
program="$1"
make_work_folder
start_xvfb "$work"

for shaders in default 1; do
    status=0
    if [ "$shaders" = default ]; then
        env -u SDL_RENDER_OPENGL_SHADERS "$program" >"$work/out.txt" 2>&1 || status=$?
    else
        SDL_RENDER_OPENGL_SHADERS="$shaders" "$program" >"$work/out.txt" 2>&1 || status=$?
    fi
    if ! grep -q 'Using SDL renderer "opengl"' "$work/out.txt"; then
        echo "SKIP: SDL chose no OpenGL renderer here"
        grep -E "RENDER|WARNING" "$work/out.txt" || true
        exit 77
    fi
    if [ "$status" -ne 0 ]; then
        echo "with SDL_RENDER_OPENGL_SHADERS $shaders:"
        cat "$work/out.txt"
        exit 1
    fi
done
echo "$(basename "$program") passed"
