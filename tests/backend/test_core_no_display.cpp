// SPDX-License-Identifier: MIT
// Without any display InitWindow warns, WindowShouldClose is true, and nothing else may crash.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "backend_testing.h"
#include "raylib.h"

namespace {

TEST(CoreNoDisplay, EverythingIsHarmlessWithoutAWindow) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStdout();
    InitWindow(1280, 720, "nowhere");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING: "), std::string::npos) << out;
    EXPECT_FALSE(IsWindowReady());
    EXPECT_TRUE(WindowShouldClose());

    SetWindowPosition(200, 200);
    SetTargetFPS(60);
    SetExitKey(0);
    BackendInjectKey(KEY_ENTER, true);
    BeginDrawing();
    ClearBackground(BLACK);
    BeginMode2D(Camera2D{{0, 0}, {0, 0}, 0.0f, 1.0f});
    DrawRectangle(0, 0, 10, 10, RED);
    DrawRectangleLinesEx(Rectangle{0, 0, 10, 10}, 2.0f, RED);
    EndMode2D();
    EndDrawing();
    EXPECT_FALSE(IsKeyPressed(KEY_ENTER));
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));

    Image image = GenImageColor(4, 4, RED);
    Texture2D texture = LoadTextureFromImage(image);
    EXPECT_EQ(texture.id, 0u);
    DrawTextureRec(texture, Rectangle{0, 0, 4, 4}, Vector2{0, 0}, WHITE);
    EXPECT_EQ(LoadImageFromScreen().data, nullptr);
    TakeScreenshot("never.png");
    SetWindowSize(640, 360);
    UnloadImage(image);

    EXPECT_TRUE(WindowShouldClose());
    CloseWindow();
    EXPECT_TRUE(WindowShouldClose());
}

// SDL's drivers that show nothing stand in for a display only when SDL_VIDEODRIVER names them;
// without a name SDL would fall back to its offscreen driver here.
TEST(CoreNoDisplay, OnlyANamedHeadlessDriverStandsInForADisplay) {
    struct Case {
        const char* driver; // SDL_VIDEODRIVER, or null for none
        bool opens;
    };
    // NOTE: "offscreen" would do as well as "dummy", but it loads and unloads the system's EGL,
    // whose allocations LeakSanitizer then reports from an unknown module.
    const Case cases[] = {
        {nullptr, false},
        {"x11", false},
        {"dummy", true},
    };
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const Case& c : cases) {
        if (c.driver == nullptr) {
            unsetenv("SDL_VIDEODRIVER");
        } else {
            setenv("SDL_VIDEODRIVER", c.driver, 1);
        }
        testing::internal::CaptureStdout();
        InitWindow(320, 180, "headless");
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(IsWindowReady(), c.opens) << (c.driver ? c.driver : "(none)") << "\n" << out;
        EXPECT_EQ(WindowShouldClose(), !c.opens) << (c.driver ? c.driver : "(none)");
        CloseWindow();
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

} // namespace
