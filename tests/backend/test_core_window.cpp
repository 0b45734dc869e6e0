// SPDX-License-Identifier: MIT
// Window size changes, frame timing, and the 2D camera's coordinate conversions.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "backend_testing.h"
#include "raylib.h"
#include "platforms/platform_sdl.h"
#include "rcore_internal.h"

namespace {

// Checks the window's reported and drawn size, the frame clock and the camera conversions against
// a resizable 320 x 180 window. Each test starts with a fixed frame time, and the timing tests
// replace it before drawing. Size tests change the window directly or through an SDL event, then
// draw a frame and read it back to confirm that the drawing surface followed.
class CoreWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SetTraceLogLevel(LOG_WARNING);
        // Must come before InitWindow, which reads the flags when it creates the window.
        SetConfigFlags(FLAG_WINDOW_RESIZABLE);
        InitWindow(320, 180, "window");
        ASSERT_TRUE(IsWindowReady());
        BackendSetFixedFrameTime(1.0f / 60.0f);
    }
    void TearDown() override {
        // Zero returns to real pacing, so the fixed step does not carry over into a later test.
        BackendSetFixedFrameTime(0.0f);
        CloseWindow();
    }
};

void frame() {
    BeginDrawing();
    EndDrawing();
}

// The size a frame drawn now reads back with.
void expect_drawn_size(int width, int height) {
    BeginDrawing();
    ClearBackground(RED);
    // Read before EndDrawing, while the cleared frame is still the current one.
    Image screen = LoadImageFromScreen();
    EndDrawing();
    EXPECT_EQ(screen.width, width);
    EXPECT_EQ(screen.height, height);
    // The far corner, (639, 359) for 640 x 360, is red only if the clear reached the whole new
    // area.
    EXPECT_TRUE(ColorIsEqual(GetImageColor(screen, width - 1, height - 1), RED));
    UnloadImage(screen);
}

TEST_F(CoreWindow, CreatedResizableWithTheRequestedSize) {
    EXPECT_EQ(GetScreenWidth(), 320);
    EXPECT_EQ(GetScreenHeight(), 180);
    // Fatal, so a null window never reaches SDL_GetWindowFlags.
    ASSERT_NE(PLATFORM.window, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(PLATFORM.window) & SDL_WINDOW_RESIZABLE);
}

TEST_F(CoreWindow, SetWindowSizeIsReportedAtOnce) {
    SetWindowSize(640, 360);
    EXPECT_EQ(GetScreenWidth(), 640);
    EXPECT_EQ(GetScreenHeight(), 360);
    expect_drawn_size(640, 360);
}

// A user dragging the window edge arrives as a size-changed event at the next poll.
TEST_F(CoreWindow, UserResizeIsFollowedAfterThePoll) {
    SDL_Event resize = {};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // The SDL window itself is not resized here, so the 500 x 300 expected below has to come from
    // these two fields.
    resize.window.data1 = 500;
    resize.window.data2 = 300;
    SDL_PushEvent(&resize);
    frame();
    EXPECT_EQ(GetScreenWidth(), 500);
    EXPECT_EQ(GetScreenHeight(), 300);
    expect_drawn_size(500, 300);
}

TEST_F(CoreWindow, FixedFrameTimeIsReportedExactly) {
    BackendSetFixedFrameTime(0.25f);
    frame();
    // 0.25 is exact in binary, so equality is fair.
    EXPECT_EQ(GetFrameTime(), 0.25f);
}

// With real pacing a frame lasts at least the target time; only the lower bound is checked.
TEST_F(CoreWindow, EndDrawingWaitsForTheTargetFrameTime) {
    BackendSetFixedFrameTime(0.0f);
    SetTargetFPS(40);
    frame();
    double start = GetTime();
    for (int i = 0; i < 4; i++) {
        frame();
        EXPECT_GE(GetFrameTime(), 0.025f - 0.0005f);
    }
    // Each wait counts from the end of the wait before, so the first one here counts from a
    // moment before `start`: the frame before still presented and polled after its wait (a few
    // milliseconds in a sanitized build on a busy machine). Without any wait this is near 0.
    EXPECT_GE(GetTime() - start, 4 * 0.025 - 0.006);
    SetTargetFPS(0);
}

TEST_F(CoreWindow, ScreenToWorldUndoesWorldToScreen) {
    const Camera2D cameras[] = {
        {{640, 360}, {16, -8}, 0.0f, 4.0f},
        {{100, 50}, {3, 4}, 30.0f, 0.5f},
        {{0, 0}, {0, 0}, 0.0f, 1.0f},
    };
    const Vector2 points[] = {{0, 0}, {17.5f, -3}, {-200, 90}};
    for (const Camera2D& cam : cameras) {
        for (Vector2 p : points) {
            Vector2 back = GetScreenToWorld2D(GetWorldToScreen2D(p, cam), cam);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
        }
    }
    // A round trip alone would also pass if both conversions shared the same mistake, so one
    // result is checked against known numbers.
    Vector2 s = GetWorldToScreen2D(Vector2{20, -8}, cameras[0]);
    EXPECT_FLOAT_EQ(s.x, 656.0f); // (20 - 16) * 4 + 640
    EXPECT_FLOAT_EQ(s.y, 360.0f);
}

// The backend starts SDL's video in the "C" locale with no compose table, and puts the
// environment back as it was: a variable that was set keeps its value, one that was not stays
// unset.
TEST(CoreWindowStart, PutsTheEnvironmentBackAsItWas) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SetTraceLogLevel(LOG_WARNING);
    struct Case {
        const char* lc_all;       // null: unset
        const char* compose_file; // null: unset
    };
    auto set = [](const char* name, const char* value) {
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    auto copy = [](const char* name) {
        const char* value = getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> lc_all = copy("LC_ALL");
    const std::optional<std::string> compose_file = copy("XCOMPOSEFILE");
    const Case cases[] = {{nullptr, nullptr}, {"en_GB.UTF-8", "/home/player/.XCompose"}};
    for (const Case& c : cases) {
        set("LC_ALL", c.lc_all);
        set("XCOMPOSEFILE", c.compose_file);
        InitWindow(320, 180, "environment");
        EXPECT_TRUE(IsWindowReady());
        for (const auto& [name, value] :
             {std::pair{"LC_ALL", c.lc_all}, std::pair{"XCOMPOSEFILE", c.compose_file}}) {
            const char* now = getenv(name);
            if (value == nullptr)
                EXPECT_EQ(now, nullptr) << name;
            else
                EXPECT_STREQ(now, value) << name;
        }
        CloseWindow();
    }
    set("LC_ALL", lc_all ? lc_all->c_str() : nullptr);
    set("XCOMPOSEFILE", compose_file ? compose_file->c_str() : nullptr);
}

} // namespace
