// SPDX-License-Identifier: MIT
// feel.cpp - smooth motion and the action sounds, told of each step, undo and redo.
#include "feel.h"

#include "action_sounds.h"
#include "glide.h"

namespace {

// The sound of the history entry just done, and the end of the run when it took the last egg.
void sound_of_last_entry(int32_t eggs_before) {
    const uint32_t cursor = g->history.cursor;
    if (cursor == 0) return;
    action_sound_play(action_sound_for(step_summary(cursor - 1)));
    if (eggs_before < g->eggs_total && g->eggs_destroyed == g->eggs_total)
        action_sound_play(ActionSound::RUN_END);
}

} // namespace

void feel_after_step() {
    glide_start();
    const uint32_t cursor = g->history.cursor;
    if (cursor == 0) return;
    sound_of_last_entry(g->history.entries[cursor - 1].eggs_destroyed_before);
}

void feel_after_history(bool undo) {
    if (undo) {
        g->glide = Glide{};
        action_sound_play(ActionSound::UNDO);
        return;
    }
    glide_start();
    action_sound_play(ActionSound::REDO);
}

void feel_playing_frame() {
    glide_advance(GetFrameTime());
    if (g->lost != LostTrap::NONE && g->heard_lost == LostTrap::NONE)
        action_sound_play(ActionSound::LOST);
    g->heard_lost = g->lost;
}
