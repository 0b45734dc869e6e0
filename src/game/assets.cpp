// SPDX-License-Identifier: MIT
// assets.cpp - creating the record and loading everything it draws and plays.
//
// The art and the font are read from disk at every start of a run, so a changed file is picked
// up by the next run; the sounds and the level are compiled in. Load results are stored as they
// come: a missing file leaves an empty texture or font and the game runs on without it.
#include "assets.h"

#include "action_sounds.h"
#include "embedded.h"
#include "game_state.h"
#include "level.h"

namespace {

// The built-in sounds, by slot.
struct BuiltinSound {
    const unsigned char* bytes;
    const int* size;
};

const BuiltinSound BUILTIN_SOUNDS[3] = {
    {embed_sound_0_wav, &embed_sound_0_wav_size},
    {embed_sound_1_wav, &embed_sound_1_wav_size},
    {embed_sound_2_wav, &embed_sound_2_wav_size},
};

void load_sounds() {
    for (int slot = 0; slot < 3; ++slot) {
        const BuiltinSound& builtin = BUILTIN_SOUNDS[slot];
        Wave wave = LoadWaveFromMemory(".wav", builtin.bytes, *builtin.size);
        g->sounds[slot] = LoadSoundFromWave(wave);
        // The sound holds its own copy of the samples.
        UnloadWave(wave);
    }
}

} // namespace

void game_init_record() {
    Texture2D spritesheet = LoadTexture(SPRITESHEET_PATH);
    Texture2D main_menu_bg = LoadTexture(MAIN_MENU_BG_PATH);
    Texture2D end_screen_bg = LoadTexture(END_SCREEN_BG_PATH);
    Font font = LoadFontEx(FONT_PATH, FONT_LOAD_SIZE, nullptr, FONT_GLYPH_COUNT);

    game_memory_create();
    g->spritesheet = spritesheet;
    g->main_menu_bg = main_menu_bg;
    g->end_screen_bg = end_screen_bg;
    g->font = font;
    load_sounds();
    settings_for_new_record();
    action_sounds_load();
    level_build_builtin();
}
