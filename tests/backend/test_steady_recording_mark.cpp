// SPDX-License-Identifier: MIT
// The steady recording mark (backend_extensions.h): while a recording runs, the mark shows on
// every frame instead of blinking, and still never reaches the file's frames.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "backend_extensions.h"
#include "backend_testing.h"
#include "raylib.h"

namespace {

namespace fs = std::filesystem;

void draw_frame() {
    BeginDrawing();
    ClearBackground(BLUE);
    EndDrawing();
}

void ctrl_f12() {
    BackendInjectKey(KEY_LEFT_CONTROL, true);
    BackendInjectKey(KEY_F12, true);
    draw_frame();
    BackendInjectKey(KEY_F12, false);
    BackendInjectKey(KEY_LEFT_CONTROL, false);
}

// Frames of 60, drawn over one and a half seconds, that show the mark, steady or not (blinking,
// it is lit every second half second).
int frames_with_mark(bool steady) {
    BackendSetSteadyRecordingMark(steady);
    ctrl_f12(); // the recording starts at this frame's poll
    int shown = 0;
    for (int frame = 0; frame < 60; frame++) {
        draw_frame();
        Image screen = LoadImageFromScreen();
        shown += ColorIsEqual(GetImageColor(screen, 30, 90 - 20), MAROON) ? 1 : 0;
        UnloadImage(screen);
        usleep(25000);
    }
    ctrl_f12();
    draw_frame();
    BackendSetSteadyRecordingMark(false);
    return shown;
}

TEST(SteadyRecordingMark, ShowsOnEveryFrameOnlyWhenAskedFor) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const fs::path old_dir = fs::current_path();
    const fs::path dir = fs::path(GAME_BINARY_DIR) / "steady_recording_mark";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(160, 90, "capture");
    ASSERT_TRUE(IsWindowReady());
    BackendSetFixedFrameTime(1.0f / 60.0f);
    EXPECT_EQ(frames_with_mark(true), 60);
    const int blinking = frames_with_mark(false);
    EXPECT_GT(blinking, 5);
    EXPECT_LT(blinking, 55);
    // Not recording, no mark, steady or not.
    BackendSetSteadyRecordingMark(true);
    draw_frame();
    Image screen = LoadImageFromScreen();
    EXPECT_TRUE(ColorIsEqual(GetImageColor(screen, 30, 90 - 20), BLUE));
    UnloadImage(screen);
    BackendSetSteadyRecordingMark(false);
    BackendSetFixedFrameTime(0.0f);
    CloseWindow();
    fs::current_path(old_dir);
    fs::remove_all(dir);
}

} // namespace
