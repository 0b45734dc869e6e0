// SPDX-License-Identifier: MIT
// settings_screen.h - the settings screen, over the main menu or the playing screen.
//
// O opens it (and on the main menu the pad's Menu button); the arrow keys (or W and S, or a
// d-pad) choose a line, Left and Right (A and D, the d-pad) or Enter, Space and the pad's A change
// it, Escape, O, Backspace, the pad's B or Menu close it, and the mouse chooses and changes a line
// by clicking it (a volume: the left half turns it down, the right half up). Closing writes the
// settings file.
#pragma once

#include "game_state.h"

// The lines of the screen, top to bottom.
enum class SettingsRow : uint8_t {
    SMOOTH_MOTION,
    ACTION_SOUNDS,
    MASTER_VOLUME,
    EFFECTS_VOLUME,
    FULLSCREEN,
    STEADY_MARK,
    HIGH_CONTRAST_MAP,
    KEEP_WINDOW_SIZE,
    BACK,
    COUNT,
};
constexpr int SETTINGS_ROW_COUNT = static_cast<int>(SettingsRow::COUNT);

// Opens the screen on O, or runs its input while it is open; true while it holds the input
// (the frames that open and close it included), so the caller leaves its own input alone.
bool settings_screen_input();

// The text of a line as the screen shows it, in scratch memory.
const char* settings_row_text(SettingsRow row);

// Where a line lands in a window of this size, in window pixels.
Rectangle settings_row_rect(SettingsRow row, int screen_w, int screen_h);

// Draws the screen while it is open; call under the screen camera.
void draw_settings_screen();
