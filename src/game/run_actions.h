// SPDX-License-Identifier: MIT
// run_actions.h - the player's actions on a run: a step request (with its step and facing), undo,
// redo, restart of the run, restart of the room. Input plays them through play_action, which
// also appends each one to the run's list of actions; the save is that list (save_file.h), and
// loading it plays the same actions again through the same call.
#pragma once

#include <cstdint>

#include "game_state.h"

// One action in one byte. A step is ACTION_STEP with the step's components (+1) and the facing
// in its low six bits; every other value but the four below is no action at all.
constexpr uint8_t ACTION_UNDO = 1;
constexpr uint8_t ACTION_REDO = 2;
constexpr uint8_t ACTION_RESTART_RUN = 3;
constexpr uint8_t ACTION_RESTART_ROOM = 4;
constexpr uint8_t ACTION_STEP = 0x40; // | facing << 4 | (y + 1) << 2 | (x + 1)

// The action of a step request: `step` with components -1, 0 or +1, not both 0.
uint8_t step_action(IVec2 step, Direction facing);

// Plays `action` on the run in g (the rules, the history and the counters) and appends it to
// g->actions. False, with nothing changed and nothing appended, when it cannot be played now:
// an unknown value, an undo or redo with nothing to take back or do again, a step once the step
// counter is full. The caller runs the lost-run check.
bool play_action(uint8_t action);
