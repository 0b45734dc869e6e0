// SPDX-License-Identifier: MIT
// action_sounds.h - a sound for every action, beside the three egg sounds, played only with the
// action sounds setting on. They are compiled in like the egg sounds and draw nothing from the
// random source, so the egg sounds and undo stay exactly as they are.
#pragma once

#include "glide.h"

// Decodes the built-in action sounds into the record's slots, at the effects volume, when the
// setting is on; otherwise action_sound_play() does it the first time it plays one.
void action_sounds_load();

// Unloads a record's action sounds.
void action_sounds_unload(GameMemory& record);

// Sets every action sound's volume (1.0 as made).
void action_sounds_set_volume(float volume);

// Plays one from its start, if the setting is on.
void action_sound_play(ActionSound sound);

// The built-in file of a slot, for the tests.
struct BuiltinFile {
    const unsigned char* bytes;
    int size;
};
BuiltinFile action_sound_file(ActionSound sound);

// After a step request or a redo went through the history: the sound the change calls for.
ActionSound action_sound_for(const StepSummary& summary);
