// SPDX-License-Identifier: MIT
// action_sounds.cpp - the action sounds: compiled in, decoded with every record like the egg
// sounds, and played only with the setting on.
//
// NOTE: nothing here draws from the random source, and none of the sounds is one of the three
// egg sounds, which destroy_entity plays exactly as always, setting or not.
#include "action_sounds.h"

#include "glide.h"

// The files, made by tools/sound/make_action_sounds.py and compiled in (src/game/CMakeLists.txt).
extern const unsigned char embed_action_step_wav[];
extern const int embed_action_step_wav_size;
extern const unsigned char embed_action_push_wav[];
extern const int embed_action_push_wav_size;
extern const unsigned char embed_action_bump_wav[];
extern const int embed_action_bump_wav_size;
extern const unsigned char embed_action_drop_wav[];
extern const int embed_action_drop_wav_size;
extern const unsigned char embed_action_fill_wav[];
extern const int embed_action_fill_wav_size;
extern const unsigned char embed_action_smash_wav[];
extern const int embed_action_smash_wav_size;
extern const unsigned char embed_action_undo_wav[];
extern const int embed_action_undo_wav_size;
extern const unsigned char embed_action_redo_wav[];
extern const int embed_action_redo_wav_size;
extern const unsigned char embed_action_lost_wav[];
extern const int embed_action_lost_wav_size;
extern const unsigned char embed_action_run_end_wav[];
extern const int embed_action_run_end_wav_size;

BuiltinFile action_sound_file(ActionSound sound) {
    switch (sound) {
    case ActionSound::STEP:
        return {embed_action_step_wav, embed_action_step_wav_size};
    case ActionSound::PUSH:
        return {embed_action_push_wav, embed_action_push_wav_size};
    case ActionSound::BUMP:
        return {embed_action_bump_wav, embed_action_bump_wav_size};
    case ActionSound::DROP:
        return {embed_action_drop_wav, embed_action_drop_wav_size};
    case ActionSound::FILL:
        return {embed_action_fill_wav, embed_action_fill_wav_size};
    case ActionSound::SMASH:
        return {embed_action_smash_wav, embed_action_smash_wav_size};
    case ActionSound::UNDO:
        return {embed_action_undo_wav, embed_action_undo_wav_size};
    case ActionSound::REDO:
        return {embed_action_redo_wav, embed_action_redo_wav_size};
    case ActionSound::LOST:
        return {embed_action_lost_wav, embed_action_lost_wav_size};
    case ActionSound::RUN_END:
    case ActionSound::COUNT:
        break;
    }
    return {embed_action_run_end_wav, embed_action_run_end_wav_size};
}

namespace {

// Decodes every action sound into the record, at the effects volume.
void decode_all() {
    for (int slot = 0; slot < ACTION_SOUND_COUNT; ++slot) {
        const BuiltinFile file = action_sound_file(static_cast<ActionSound>(slot));
        Wave wave = LoadWaveFromMemory(".wav", file.bytes, file.size);
        g->action_sounds[slot] = LoadSoundFromWave(wave);
        UnloadWave(wave);
    }
    action_sounds_set_volume(static_cast<float>(g->settings.effects_volume) / 100.0f);
}

bool decoded() {
    return g->action_sounds[0].frameCount != 0;
}

} // namespace

// NOTE: with the setting off, as it is by default, no action sound is ever heard, so they are
// decoded only once the setting is on: here when a record starts with it on, else at the first
// play (some 1 ms, once). A record that never plays one saves the time at every start of a run.
void action_sounds_load() {
    if (g->settings.action_sounds) decode_all();
}

void action_sounds_unload(GameMemory& record) {
    for (Sound& sound : record.action_sounds)
        UnloadSound(sound);
}

void action_sounds_set_volume(float volume) {
    for (Sound& sound : g->action_sounds)
        SetSoundVolume(sound, volume);
}

void action_sound_play(ActionSound sound) {
    if (!g->settings.action_sounds || sound == ActionSound::COUNT) return;
    if (!decoded()) decode_all();
    PlaySound(g->action_sounds[static_cast<int>(sound)]);
}

// The most telling thing the step did; one sound a step.
ActionSound action_sound_for(const StepSummary& s) {
    if (s.smashed) return ActionSound::SMASH;
    if (s.filled) return ActionSound::FILL;
    if (s.dropped != EntityKind::NONE) return ActionSound::DROP;
    if (s.moved > 0) return ActionSound::PUSH;
    if (s.player_moved) return ActionSound::STEP;
    if (!s.changed) return ActionSound::BUMP;
    return ActionSound::STEP; // an egg broken where the player could not step in: its crack plays
}
