// SPDX-License-Identifier: MIT
// Fullscreen (ToggleFullscreen, IsWindowFullscreen) and the master volume read back
// (GetMasterVolume), as raylib 5.5 defines them.
#include <cstdlib>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "backend_testing.h"
#include "platforms/platform_sdl.h"
#include "raylib.h"

namespace {

TEST(Fullscreen, TogglesTheWindowAndBackToItsSize) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SetTraceLogLevel(LOG_WARNING);
    // Without a window there is nothing to toggle.
    ToggleFullscreen();
    EXPECT_FALSE(IsWindowFullscreen());

    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    InitWindow(320, 180, "fullscreen");
    ASSERT_TRUE(IsWindowReady());
    EXPECT_FALSE(IsWindowFullscreen());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ToggleFullscreen();
        EXPECT_TRUE(IsWindowFullscreen());
        EXPECT_TRUE(SDL_GetWindowFlags(PLATFORM.window) & SDL_WINDOW_FULLSCREEN);
        // The core follows the size the window has now at once.
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(PLATFORM.window, &w, &h);
        EXPECT_EQ(GetScreenWidth(), w);
        EXPECT_EQ(GetScreenHeight(), h);
        ToggleFullscreen();
        EXPECT_FALSE(IsWindowFullscreen());
        EXPECT_FALSE(SDL_GetWindowFlags(PLATFORM.window) & SDL_WINDOW_FULLSCREEN);
        EXPECT_EQ(GetScreenWidth(), 320);
        EXPECT_EQ(GetScreenHeight(), 180);
    }
    // Left fullscreen, a closed window is no longer reported fullscreen.
    ToggleFullscreen();
    CloseWindow();
    EXPECT_FALSE(IsWindowFullscreen());
}

TEST(MasterVolume, ReadsBackWhatWasSet) {
    EXPECT_FLOAT_EQ(GetMasterVolume(), 1.0f) << "full volume until set";
    for (float volume : {0.0f, 0.25f, 0.9f, 1.0f}) {
        SetMasterVolume(volume);
        EXPECT_FLOAT_EQ(GetMasterVolume(), volume);
    }
    // What it reads back is what the mixer applies.
    short samples[2] = {16384, 16384};
    Sound sound = LoadSoundFromWave(Wave{1, 44100, 16, 2, samples});
    SetMasterVolume(0.5f);
    PlaySound(sound);
    float out[2] = {};
    BackendMixAudio(out, 1);
    EXPECT_FLOAT_EQ(out[0], 0.5f * GetMasterVolume());
    SetMasterVolume(1.0f);
    UnloadSound(sound);
}

} // namespace
