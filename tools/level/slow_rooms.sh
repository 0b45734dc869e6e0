#!/bin/sh
# SPDX-License-Identifier: MIT
# The room that reaches a million states (the floating lawn, about 1.1 M), checked against
# tools/level/room_figures.txt and printed as the table of docs/ROOMS.md: about 5 s on one core.
# Other rooms may be named after it.
cd "$(dirname "$0")/../.." || exit 1
exec /usr/bin/python3 tools/level/dead_states.py --fast --check --table --limit 30000000 \
    "floating lawn" "$@"
