// Fuzz target: WAV files decoded and turned into sounds, as the game does with its effects.
#include <cstddef>
#include <cstdint>

#include "raylib.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc;
    (void)argv;
    SetTraceLogLevel(LOG_NONE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    Wave wave = LoadWaveFromMemory(".wav", data, static_cast<int>(size));
    Sound sound = LoadSoundFromWave(wave);
    UnloadSound(sound);
    UnloadWave(wave);
    return 0;
}
