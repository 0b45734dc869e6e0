// SPDX-License-Identifier: MIT
// player_input.cpp - turning held movement keys or the held left mouse button into steps of
// the player, one every 0.18 seconds at most.
//
// The step timer counts up to STEP_INTERVAL and stays there; a step is due only when it stands
// exactly at the interval, and taking one (or holding any movement key) empties it. Releasing a
// key or the button fills it again, so a fresh press always steps at once.
#include <algorithm>

#include "controls.h"
#include "feel.h"
#include "lost_run.h"
#include "player_input.h"
#include "run_actions.h"

namespace {

struct MovementKeys {
    KeyboardKey arrow;
    KeyboardKey letter;
    Direction facing;
    IVec2 step;
};

// In the order they are looked at: the last direction whose key is down sets the facing.
constexpr MovementKeys MOVEMENT_KEYS[4] = {
    {KEY_UP, KEY_W, Direction::UP, {0, -1}},
    {KEY_DOWN, KEY_S, Direction::DOWN, {0, 1}},
    {KEY_LEFT, KEY_A, Direction::LEFT, {-1, 0}},
    {KEY_RIGHT, KEY_D, Direction::RIGHT, {1, 0}},
};

// The request is played as an action (run_actions.h): the history counts it, moves the player
// and keeps what the step changed for undo, and the save gets it. The facing the request set
// travels with the action.
void take_step(IVec2 step, Direction facing_before) {
    const Direction facing = g->facing;
    g->facing = facing_before;
    if (play_action(step_action(step, facing))) {
        feel_after_step();
        lost_run_update();
    }
}

// Every movement key that is down restarts the interval, even when opposite keys cancel out
// and no step is taken.
void keyboard_step() {
    const Direction facing_before = g->facing;
    IVec2 step{0, 0};
    for (const MovementKeys& keys : MOVEMENT_KEYS) {
        // The keypad, the navigation keys and the pads hold the same four directions.
        if (!IsKeyDown(keys.arrow) && !IsKeyDown(keys.letter) && !extra_direction_held(keys.facing))
            continue;
        g->move_timer = 0.0f;
        g->facing = keys.facing;
        step.x += keys.step.x;
        step.y += keys.step.y;
    }
    if (step.x != 0 || step.y != 0) take_step(step, facing_before);
}

// The player stands at the window's centre; the isometric view draws grid +x to the lower
// right, -y to the upper right, +y to the lower left and -x to the upper left of it.
void mouse_step() {
    const Direction facing_before = g->facing;
    const float centre_x = static_cast<float>(GetScreenWidth() / 2);
    const float centre_y = static_cast<float>(GetScreenHeight() / 2);
    const Vector2 mouse = GetMousePosition();
    const float mx = mouse.x - centre_x;
    const float my = mouse.y - centre_y;
    if (mx > 0.0f && my > 0.0f) {
        g->facing = Direction::RIGHT;
    } else if (mx > 0.0f) {
        g->facing = Direction::UP;
    } else if (my > 0.0f) {
        g->facing = Direction::DOWN;
    } else {
        g->facing = Direction::LEFT;
    }
    constexpr IVec2 STEPS[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}}; // by Direction
    g->move_timer = 0.0f;
    take_step(STEPS[static_cast<int>(g->facing)], facing_before);
}

bool movement_key_released() {
    for (const MovementKeys& keys : MOVEMENT_KEYS) {
        if (IsKeyReleased(keys.arrow) || IsKeyReleased(keys.letter)) return true;
    }
    return false;
}

} // namespace

void update_player_input() {
    g->move_timer = std::clamp(g->move_timer + GetFrameTime(), 0.0f, STEP_INTERVAL);
    if (g->move_timer == STEP_INTERVAL) keyboard_step();
    // A movement key that is down has emptied the timer, so the keyboard wins over the mouse.
    if (g->move_timer == STEP_INTERVAL && IsMouseButtonDown(MOUSE_BUTTON_LEFT)) mouse_step();
    const bool extra_released = extra_direction_released(); // every frame: it follows the stick
    if (movement_key_released() || extra_released || IsMouseButtonReleased(MOUSE_BUTTON_LEFT)) {
        g->move_timer = STEP_INTERVAL;
    }
}
