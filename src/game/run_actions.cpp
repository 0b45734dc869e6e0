// SPDX-License-Identifier: MIT
// run_actions.cpp - one call through which every action reaches the history and the list of
// actions.
#include "run_actions.h"

#include <cstdint>

#include "run_history.h"

namespace {

bool play_step(uint8_t action) {
    const IVec2 step{(action & 3) - 1, ((action >> 2) & 3) - 1};
    const int facing = (action >> 4) & 3;
    if (step.x > 1 || step.y > 1 || (step.x == 0 && step.y == 0)) return false;
    // A counter at its largest is refused rather than wrapped to a negative count.
    if (g->steps == INT32_MAX) return false;
    const Direction facing_before = g->facing;
    g->facing = static_cast<Direction>(facing);
    history_take_step(step, facing_before);
    return true;
}

bool play(uint8_t action) {
    if ((action & 0xC0) == ACTION_STEP) return play_step(action);
    switch (action) {
    case ACTION_UNDO:
        return history_undo();
    case ACTION_REDO:
        return history_redo();
    case ACTION_RESTART_RUN:
        history_restart();
        return true;
    case ACTION_RESTART_ROOM:
        return history_restart_room();
    default:
        return false;
    }
}

} // namespace

uint8_t step_action(IVec2 step, Direction facing) {
    return static_cast<uint8_t>(ACTION_STEP | static_cast<int>(facing) << 4 | (step.y + 1) << 2 |
                                (step.x + 1));
}

bool play_action(uint8_t action) {
    if (!play(action)) return false;
    g->actions.push_back(action);
    return true;
}
