// SPDX-License-Identifier: MIT
// Fuzz target: WAV files decoded and turned into sounds, as the game does with its effects, then
// played for a moment at a pitch taken from the input (the game picks pitches at random).
#include <cstddef>
#include <cstdint>

#include "backend_testing.h"
#include "raylib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    Wave wave = LoadWaveFromMemory(".wav", data, static_cast<int>(size));
    Sound sound = LoadSoundFromWave(wave);
    PlaySound(sound);
    SetSoundPitch(sound, 0.25f + (size > 0 ? data[size - 1] : 0) / 64.0f);
    static float mixed[2 * 256];
    BackendMixAudio(mixed, 256);
    UnloadSound(sound);
    UnloadWave(wave);
    return 0;
}
