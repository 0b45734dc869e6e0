// SPDX-License-Identifier: MIT
// undo_keys.cpp - undo, redo, restart and room restart from the keyboard, with the lost-run verdict
// kept up to date after each.
//
// The repeat timer works as the step timer does: it counts up to STEP_INTERVAL and stays there,
// a press finds it full and acts at once, and a held key acts again each time it fills.
#include "undo_keys.h"

#include <algorithm>

#include "autosave.h"
#include "controls.h"
#include "feel.h"
#include "game_state.h"
#include "lost_run.h"
#include "run_actions.h"

namespace {

enum class HistoryKey {
    NONE,
    UNDO,
    REDO,
};

bool shift_down() {
    return IsKeyDown(KEY_LEFT_SHIFT) || IsKeyDown(KEY_RIGHT_SHIFT);
}

// Redo wins when both are held: Shift+Z holds Z too.
HistoryKey held_key() {
    if (IsKeyDown(KEY_Y) || (IsKeyDown(KEY_Z) && shift_down())) return HistoryKey::REDO;
    if (IsKeyDown(KEY_Z) || IsKeyDown(KEY_BACKSPACE)) return HistoryKey::UNDO;
    if (pad_control_down(Control::REDO)) return HistoryKey::REDO;
    if (pad_control_down(Control::UNDO)) return HistoryKey::UNDO;
    return HistoryKey::NONE;
}

bool history_key_pressed() {
    return IsKeyPressed(KEY_Z) || IsKeyPressed(KEY_BACKSPACE) || IsKeyPressed(KEY_Y) ||
           pad_control_pressed(Control::UNDO) || pad_control_pressed(Control::REDO);
}

} // namespace

void update_undo_keys() {
    if ((IsKeyPressed(KEY_R) || pad_control_pressed(Control::RESTART)) &&
        play_action(ACTION_RESTART_RUN))
        lost_run_update();
    if ((IsKeyPressed(KEY_T) || pad_control_pressed(Control::RESTART_ROOM)) &&
        play_action(ACTION_RESTART_ROOM))
        lost_run_update();
    const HistoryKey key = held_key();
    if (key == HistoryKey::NONE) {
        g->history_key_timer = STEP_INTERVAL;
        return;
    }
    g->history_key_timer = std::min(g->history_key_timer + GetFrameTime(), STEP_INTERVAL);
    if (history_key_pressed()) g->history_key_timer = STEP_INTERVAL;
    if (g->history_key_timer != STEP_INTERVAL) return;
    g->history_key_timer = 0.0f;
    // Z on the first step of a new run that replaced a saved run brings the saved run back.
    if (key == HistoryKey::UNDO && history_key_pressed() && autosave_take_back()) return;
    const bool undo = key == HistoryKey::UNDO;
    if (play_action(undo ? ACTION_UNDO : ACTION_REDO)) {
        feel_after_history(undo);
        lost_run_update();
    }
}
