#!/bin/sh
# SPDX-License-Identifier: MIT
# The rooms whose search takes minutes (the floating lawn about 1 M states, the comb over 16 M),
# checked against tools/level/room_figures.txt and printed as the table of docs/ROOMS.md. One
# core; the comb needs about 2 GB of memory.
cd "$(dirname "$0")/../.." || exit 1
exec /usr/bin/python3 tools/level/dead_states.py --fast --check --table --limit 30000000 \
    "floating lawn" comb "$@"
