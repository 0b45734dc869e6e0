// SPDX-License-Identifier: MIT
// controls.h - the controls beyond the arrows, WASD and the mouse: the numeric keypad and its
// diagonals, gamepads (d-pad, left stick and buttons), which of the two the hints name, and the
// rule that input which closed the map is used up until it is let go.
//
// Every direction here is one of the arrows' four, or two of them at once: the keypad's 9 is Up
// and Right together, the stick pushed up and right is the d-pad's Up and Right together. So they
// all go through the arrows' timer and step, and facing follows the arrows' rule.
#pragma once

#include "game_state.h"

// The jobs the pad's buttons and the extra keys do, for the input checks and the hints' names.
enum class Control : uint8_t {
    CONFIRM, // Enter: start a run, leave the end screen
    BACK,    // Escape
    CONTINUE,
    UNDO,
    REDO,
    RESTART,
    RESTART_ROOM,
    MAP,
    HELP,
};
constexpr int CONTROL_COUNT = 9; // the members of Control

// Once per frame, before the screen's input: notes whether a key or a pad was used last, so the
// hints can name the one in hand.
void update_controls();

// True in the frame the control's pad button went down on any pad (keys not included).
bool pad_control_pressed(Control control);

// True while the control's pad button is held on any pad.
bool pad_control_down(Control control);

// C or the pad's Y, on the main menu: continue the kept or saved run.
bool continue_pressed();

// True in the frame any button of any pad went down.
bool any_pad_button_pressed();

// Whether a direction (one of the arrows' four) is held by the keypad, the navigation keys, a
// d-pad or a left stick.
bool extra_direction_held(Direction direction);

// Whether one of those let go of a direction this frame; the stick counts as let go when it
// turns to another direction or back to rest. Call once per playing frame.
bool extra_direction_released();

// The key or button that does the control, for the hints: the pad's once a pad was used last.
const char* control_name(Control control);

// Marks the keys and buttons pressed in this frame, which closed the map, as used up: nothing
// steps, undoes or redoes until they are let go.
void controls_hold_until_released();

// True while one of those is still held, so the playing screen's input is left alone; false
// (and the step and repeat timers full again, as after a release) once they are all let go.
bool controls_held_until_released();
