#!/bin/sh
# SPDX-License-Identifier: MIT
# The long run of the lost-run check against the room search (tests/game/test_lost_run_search.cpp,
# which CTest runs with two short walks a room): many seeded random walks in every room, each
# state the check calls lost searched, and the table of how many moves after the losing move the
# check tells it. Takes the build directory (default build/t) and optionally one room's name.
#   tools/level/lost_run_soundness.sh [BUILD_DIR] [ROOM]
# Tune with LOST_RUN_WALKS (walks a room, default here 20), LOST_RUN_MOVES (moves a walk, 60),
# LOST_RUN_LIMIT (the search's states, 2000000) and LOST_RUN_SEED (added to every walk's seed);
# LOST_RUN_VERBOSE=1 prints the moves of the walks told late or not at all (2: of every dead walk),
# and LOST_RUN_EXTRA adds entities to the search's world alone, for help from outside the room,
# for instance the vault's ball, which can still come to the pit lanes:
#   LOST_RUN_EXTRA="b 42 61" tools/level/lost_run_soundness.sh build/t "pit lanes"
# One core; the lawn, the island and the pit lanes take the most time and memory.
cd "$(dirname "$0")/../.." || exit 1
build=${1:-build/t}
binary="$build/tests/game_test_lost_run_search"
if [ ! -x "$binary" ]; then
    echo "build $binary first (cmake --build $build --target game_test_lost_run_search)" >&2
    exit 1
fi
LOST_RUN_WALKS=${LOST_RUN_WALKS:-20} LOST_RUN_MOVES=${LOST_RUN_MOVES:-60} \
    LOST_RUN_LIMIT=${LOST_RUN_LIMIT:-2000000} LOST_RUN_ROOMS=${2:-} SDL_VIDEODRIVER=dummy \
    SDL_AUDIODRIVER=dummy exec "$binary"
