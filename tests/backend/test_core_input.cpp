// SPDX-License-Identifier: MIT
// Keyboard and mouse state across frames, fed through injected SDL events, and the window's close
// requests.
#include <cstdlib>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "backend_testing.h"
#include "raylib.h"

namespace {

// Checks that keyboard, mouse and close input become visible one frame at a time. The fixture
// opens one window per test and closes it afterwards, so held keys and the exit key belong to that
// window's life. The tests follow one order: inject input, call frame() to have it processed, then
// compare the pressed, down and released flags through key_view() or button_view(). Queries made
// before frame() still describe the previous frame.
class CoreInput : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already named in the environment; dummy is only the
        // default, so no display is needed.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(160, 90, "input");
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(IsWindowReady());
        BackendSetFixedFrameTime(1.0f / 60.0f);
    }
    void TearDown() override { CloseWindow(); }
};

void frame() {
    BeginDrawing();
    EndDrawing();
}

// Pressed, down and released as seen in one frame.
struct KeyView {
    bool pressed, down, released;
    // Lets EXPECT_EQ compare all three flags at once, so a wrong combination fails even when one
    // flag is right.
    bool operator==(const KeyView&) const = default;
};

KeyView key_view(int key) {
    return {IsKeyPressed(key), IsKeyDown(key), IsKeyReleased(key)};
}

KeyView button_view(int button) {
    return {IsMouseButtonPressed(button), IsMouseButtonDown(button), IsMouseButtonReleased(button)};
}

TEST_F(CoreInput, KeyIsPressedAndReleasedForExactlyOneFrame) {
    const int keys[] = {KEY_A,    KEY_Z,    KEY_ZERO,  KEY_NINE,         KEY_ENTER,
                        KEY_F5,   KEY_F12,  KEY_RIGHT, KEY_LEFT_CONTROL, KEY_RIGHT_SHIFT,
                        KEY_KP_0, KEY_KP_5, KEY_SPACE, KEY_GRAVE,        KEY_KP_ENTER};
    for (int key : keys) {
        BackendInjectKey(key, true);
        frame();
        EXPECT_EQ(key_view(key), (KeyView{true, true, false})) << key;
        // GetKeyPressed hands out queued presses one per call, so the second call must find the
        // queue empty and return 0.
        EXPECT_EQ(GetKeyPressed(), key);
        EXPECT_EQ(GetKeyPressed(), 0);
        frame();
        EXPECT_EQ(key_view(key), (KeyView{false, true, false})) << key;
        BackendInjectKey(key, false);
        frame();
        EXPECT_EQ(key_view(key), (KeyView{false, false, true})) << key;
        frame();
        EXPECT_EQ(key_view(key), (KeyView{false, false, false})) << key;
    }
}

TEST_F(CoreInput, KeyRepeatNeverCountsAsAPress) {
    BackendInjectKey(KEY_RIGHT, true);
    frame();
    // The event is built by hand because BackendInjectKey takes only a key and its state, with no
    // way to mark a repeat. SDL_PushEvent copies the event, so one object serves all three rounds.
    SDL_Event repeat = {};
    repeat.type = SDL_KEYDOWN;
    repeat.key.state = SDL_PRESSED;
    repeat.key.repeat = 1;
    repeat.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    for (int i = 0; i < 3; i++) {
        SDL_PushEvent(&repeat);
        frame();
        EXPECT_EQ(key_view(KEY_RIGHT), (KeyView{false, true, false}));
        EXPECT_EQ(GetKeyPressed(), 0);
    }
}

// A tap shorter than a frame still shows: pressed in one frame, released in the next.
TEST_F(CoreInput, TapWithinOneFrameIsNotLost) {
    BackendInjectKey(KEY_ENTER, true);
    BackendInjectKey(KEY_ENTER, false);
    BackendInjectMouseButton(MOUSE_BUTTON_LEFT, true);
    BackendInjectMouseButton(MOUSE_BUTTON_LEFT, false);
    // Both edges wait for the same poll. The down flag must read true although the button is
    // already up, and the release moves to the next frame.
    frame();
    EXPECT_EQ(key_view(KEY_ENTER), (KeyView{true, true, false}));
    EXPECT_EQ(button_view(MOUSE_BUTTON_LEFT), (KeyView{true, true, false}));
    frame();
    EXPECT_EQ(key_view(KEY_ENTER), (KeyView{false, false, true}));
    EXPECT_EQ(button_view(MOUSE_BUTTON_LEFT), (KeyView{false, false, true}));
}

TEST_F(CoreInput, MouseButtonsAndPosition) {
    const int buttons[] = {MOUSE_BUTTON_LEFT, MOUSE_BUTTON_RIGHT, MOUSE_BUTTON_MIDDLE};
    for (int button : buttons) {
        // Gives x = 100, 101 and 102 for left, right and middle, so a position left over from the
        // previous round fails. These values are exact in a float, which permits EXPECT_EQ.
        const float x = 100.0f + static_cast<float>(button);
        BackendInjectMouseMove(x, 50.0f);
        BackendInjectMouseButton(button, true);
        frame();
        EXPECT_EQ(button_view(button), (KeyView{true, true, false})) << button;
        EXPECT_EQ(GetMousePosition().x, x);
        EXPECT_EQ(GetMousePosition().y, 50.0f);
        EXPECT_EQ(GetMouseX(), 100 + button);
        // SDL numbers middle before right while raylib does the opposite, so a missing translation
        // would show up as the wrong button down.
        for (int other : buttons) {
            if (other != button) {
                EXPECT_TRUE(IsMouseButtonUp(other)) << other;
            }
        }
        frame();
        EXPECT_EQ(button_view(button), (KeyView{false, true, false})) << button;
        BackendInjectMouseButton(button, false);
        frame();
        EXPECT_EQ(button_view(button), (KeyView{false, false, true})) << button;
        frame();
        EXPECT_EQ(button_view(button), (KeyView{false, false, false})) << button;
    }
}

TEST_F(CoreInput, EscapeClosesByDefault) {
    EXPECT_FALSE(WindowShouldClose());
    BackendInjectKey(KEY_ESCAPE, true);
    frame();
    EXPECT_TRUE(WindowShouldClose());
}

TEST_F(CoreInput, ExitKeyZeroLeavesEscapeToTheGame) {
    SetExitKey(0);
    BackendInjectKey(KEY_ESCAPE, true);
    frame();
    EXPECT_TRUE(IsKeyPressed(KEY_ESCAPE));
    EXPECT_FALSE(WindowShouldClose());
    SetExitKey(KEY_Q);
    // Escape is still held from above, so the close request seen next comes from Q alone.
    BackendInjectKey(KEY_Q, true);
    frame();
    EXPECT_TRUE(WindowShouldClose());
}

TEST_F(CoreInput, CloseButtonRequestsClose) {
    BackendInjectCloseRequest();
    EXPECT_FALSE(WindowShouldClose()); // only seen at the next poll
    frame();
    EXPECT_TRUE(WindowShouldClose());
}

} // namespace
