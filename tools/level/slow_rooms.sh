#!/bin/sh
# SPDX-License-Identifier: MIT
# The rooms that reach millions of states (the floating lawn about 1 M, the comb 4.2 M), checked
# against tools/level/room_figures.txt and printed as the table of docs/ROOMS.md: about 13 s on
# one core; the comb needs about 370 MB of memory.
cd "$(dirname "$0")/../.." || exit 1
exec /usr/bin/python3 tools/level/dead_states.py --fast --check --table --limit 30000000 \
    "floating lawn" comb "$@"
