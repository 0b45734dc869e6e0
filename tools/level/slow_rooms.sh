#!/bin/sh
# SPDX-License-Identifier: MIT
# The rooms that reach millions of states (the floating lawn about 1.1 M, the island 3.8 M, the
# pit lanes 12.4 M), checked against tools/level/room_figures.txt and printed as the table of
# docs/ROOMS.md: about 1.2 minutes on one core; the pit lanes need about 1.6 GB of memory. Other
# rooms may be named after them.
cd "$(dirname "$0")/../.." || exit 1
exec /usr/bin/python3 tools/level/dead_states.py --fast --check --table --limit 30000000 \
    "floating lawn" island "pit lanes" "$@"
