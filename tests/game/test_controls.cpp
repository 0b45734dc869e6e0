// SPDX-License-Identifier: MIT
// The keypad, the navigation keys and gamepads on the playing screen: each asks for the arrows'
// steps through the arrows' timer, with the arrows' facing rule; the stick's angle picks one of
// eight directions; the key that closes the map does not also walk. The pad is SDL's virtual
// joystick, so its input takes the backend's whole path.
#include <gtest/gtest.h>

#include "backend_testing.h"
#include "controls.h"
#include "fixture_world.h"
#include "game_state.h"
#include "map_view.h"
#include "player_input.h"
#include "undo_keys.h"
#include "virtual_pad.h"

namespace {

constexpr IVec2 START{64, 64};
constexpr float FRAME = 1.0f / 60.0f;

class Controls : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        virtual_pad_prepare();
        InitWindow(640, 360, "controls");
    }
    static void TearDownTestSuite() { CloseWindow(); }

    void SetUp() override {
        ASSERT_TRUE(IsWindowReady());
        BackendSetFixedFrameTime(FRAME);
        fixture_world_load(record_, {"@"}, START);
        frame();
        frame();
    }
    void TearDown() override {
        virtual_pad_detach(pad_);
        frame();
        frame();
    }
    // One playing frame's input, as the playing screen runs it.
    static void frame() {
        PollInputEvents();
        update_controls();
        if (!update_map_input() && !controls_held_until_released()) {
            update_undo_keys();
            update_player_input();
        }
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    static IVec2 moved() { return {g->player.pos.x - START.x, g->player.pos.y - START.y}; }
    void plug_pad() {
        pad_ = virtual_pad_attach();
        ASSERT_NE(pad_.joystick, nullptr) << SDL_GetError();
        frame();
        ASSERT_TRUE(IsGamepadAvailable(0));
    }

    GameMemory record_;
    VirtualPad pad_;
};

struct StepCase {
    int key;
    IVec2 step;
    Direction facing;
};

// Each corner key is two arrows at once, so it faces as that chord does: the last of up, down,
// left, right that is held.
TEST_F(Controls, KeypadAndNavigationKeysStepAsTheirArrows) {
    constexpr StepCase CASES[] = {
        {KEY_KP_8, {0, -1}, Direction::UP},    {KEY_KP_2, {0, 1}, Direction::DOWN},
        {KEY_KP_4, {-1, 0}, Direction::LEFT},  {KEY_KP_6, {1, 0}, Direction::RIGHT},
        {KEY_KP_7, {-1, -1}, Direction::LEFT}, {KEY_KP_9, {1, -1}, Direction::RIGHT},
        {KEY_KP_1, {-1, 1}, Direction::LEFT},  {KEY_KP_3, {1, 1}, Direction::RIGHT},
        {KEY_HOME, {-1, -1}, Direction::LEFT}, {KEY_PAGE_UP, {1, -1}, Direction::RIGHT},
        {KEY_END, {-1, 1}, Direction::LEFT},   {KEY_PAGE_DOWN, {1, 1}, Direction::RIGHT},
    };
    for (const StepCase& c : CASES) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        fixture_world_load(record_, {"@"}, START);
        BackendInjectKey(c.key, true);
        frame();
        EXPECT_EQ(moved(), c.step);
        EXPECT_EQ(g->facing, c.facing);
        EXPECT_EQ(g->steps, 1);
        // Held, it steps again on the eleventh frame, as a held arrow does.
        frames(10);
        EXPECT_EQ(g->steps, 1);
        frame();
        EXPECT_EQ(g->steps, 2);
        EXPECT_EQ(moved(), (IVec2{2 * c.step.x, 2 * c.step.y}));
        BackendInjectKey(c.key, false);
        frames(2);
    }
}

// A corner key and an arrow add up as two arrows would: Page Up (Up and Right) with Left held
// walks Up, facing Right; with Down held the two ups and downs cancel.
TEST_F(Controls, CornerKeyAndArrowAddUpAsArrowsDo) {
    struct Case {
        int arrow;
        IVec2 step;
        Direction facing;
        int steps;
    };
    constexpr Case CASES[] = {
        {KEY_LEFT, {0, -1}, Direction::RIGHT, 1},
        {KEY_DOWN, {1, 0}, Direction::RIGHT, 1},
        {KEY_A, {0, -1}, Direction::RIGHT, 1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << "arrow " << c.arrow);
        fixture_world_load(record_, {"@"}, START);
        BackendInjectKey(KEY_PAGE_UP, true);
        BackendInjectKey(c.arrow, true);
        frame();
        EXPECT_EQ(moved(), c.step);
        EXPECT_EQ(g->facing, c.facing);
        EXPECT_EQ(g->steps, c.steps);
        BackendInjectKey(KEY_PAGE_UP, false);
        BackendInjectKey(c.arrow, false);
        frames(2);
    }
}

// Letting go of a corner key fills the timer, so the next key steps at once.
TEST_F(Controls, ReleasingACornerKeyLetsTheNextStepAtOnce) {
    BackendInjectKey(KEY_KP_3, true);
    frames(3);
    ASSERT_EQ(g->steps, 1);
    BackendInjectKey(KEY_KP_3, false);
    frame();
    BackendInjectKey(KEY_KP_1, true);
    frame();
    EXPECT_EQ(g->steps, 2);
    EXPECT_EQ(moved(), (IVec2{0, 2}));
    BackendInjectKey(KEY_KP_1, false);
    frames(2);
}

// The d-pad's buttons are the arrows, two at once a diagonal.
TEST_F(Controls, DpadStepsAsTheArrows) {
    plug_pad();
    struct Case {
        SDL_GameControllerButton a, b;
        IVec2 step;
        Direction facing;
    };
    constexpr SDL_GameControllerButton NONE = SDL_CONTROLLER_BUTTON_INVALID;
    constexpr Case CASES[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, NONE, {0, -1}, Direction::UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, NONE, {0, 1}, Direction::DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, NONE, {-1, 0}, Direction::LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, NONE, {1, 0}, Direction::RIGHT},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN,
         SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
         {1, 1},
         Direction::RIGHT},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT, {-1, -1}, Direction::LEFT},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.a << " " << c.b);
        fixture_world_load(record_, {"@"}, START);
        virtual_pad_button(pad_, c.a, true);
        if (c.b != NONE) virtual_pad_button(pad_, c.b, true);
        frame();
        EXPECT_EQ(moved(), c.step);
        EXPECT_EQ(g->facing, c.facing);
        frames(11);
        EXPECT_EQ(g->steps, 2) << "held, the d-pad steps at the arrows' interval";
        virtual_pad_button(pad_, c.a, false);
        if (c.b != NONE) virtual_pad_button(pad_, c.b, false);
        frames(2);
    }
}

// The stick's angle picks one of eight directions, turned like the d-pad; a small lean does not
// walk; turning it to another direction steps at once, as a new key would.
TEST_F(Controls, StickAnglePicksOneOfEightDirections) {
    plug_pad();
    struct Case {
        Sint16 x, y; // raw, y down
        IVec2 step;
    };
    constexpr Case CASES[] = {
        {32767, 0, {1, 0}},      {-32768, 0, {-1, 0}},     {0, -32768, {0, -1}},
        {0, 32767, {0, 1}},      {23000, -23000, {1, -1}}, {-23000, -23000, {-1, -1}},
        {23000, 23000, {1, 1}},  {-23000, 23000, {-1, 1}}, {30000, -9000, {1, 0}},
        {9000, -30000, {0, -1}}, {8000, 8000, {0, 0}},     {0, 0, {0, 0}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << "stick " << c.x << ", " << c.y);
        fixture_world_load(record_, {"@"}, START);
        virtual_pad_axis(pad_, SDL_CONTROLLER_AXIS_LEFTX, c.x);
        virtual_pad_axis(pad_, SDL_CONTROLLER_AXIS_LEFTY, c.y);
        frame();
        EXPECT_EQ(moved(), c.step);
        virtual_pad_axis(pad_, SDL_CONTROLLER_AXIS_LEFTX, 0);
        virtual_pad_axis(pad_, SDL_CONTROLLER_AXIS_LEFTY, 0);
        frames(2);
    }
    fixture_world_load(record_, {"@"}, START);
    virtual_pad_axis(pad_, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frames(3);
    ASSERT_EQ(g->steps, 1);
    virtual_pad_axis(pad_, SDL_CONTROLLER_AXIS_LEFTY, 32767); // now down and right
    frame();
    frame();
    EXPECT_EQ(g->steps, 2) << "a turned stick steps at once";
    EXPECT_EQ(moved(), (IVec2{2, 1}));
    virtual_pad_axis(pad_, SDL_CONTROLLER_AXIS_LEFTX, 0);
    virtual_pad_axis(pad_, SDL_CONTROLLER_AXIS_LEFTY, 0);
    frames(2);
}

// Undo on the left shoulder or X, redo on the right shoulder or Y, held to repeat; restart on
// View.
TEST_F(Controls, PadButtonsUndoRedoAndRestart) {
    plug_pad();
    BackendInjectKey(KEY_RIGHT, true);
    frames(34); // steps at frames 1, 12, 23, 34
    BackendInjectKey(KEY_RIGHT, false);
    frames(2);
    ASSERT_EQ(moved(), (IVec2{4, 0}));
    struct Case {
        SDL_GameControllerButton button;
        int held_frames;
        IVec2 after;
    };
    constexpr Case CASES[] = {
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1, {3, 0}},
        {SDL_CONTROLLER_BUTTON_X, 12, {1, 0}}, // at once and again on the 12th frame
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1, {2, 0}},
        {SDL_CONTROLLER_BUTTON_Y, 1, {3, 0}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << "button " << c.button);
        virtual_pad_button(pad_, c.button, true);
        frames(c.held_frames);
        virtual_pad_button(pad_, c.button, false);
        frames(2);
        EXPECT_EQ(moved(), c.after);
    }
    // Restart builds the level afresh, and like R it can be undone.
    ASSERT_EQ(g->steps, 3);
    virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_BACK, true);
    frame();
    virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_BACK, false);
    frames(2);
    EXPECT_EQ(g->steps, 0);
    virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    frame();
    virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    frames(2);
    EXPECT_EQ(g->steps, 3);
    EXPECT_EQ(moved(), (IVec2{3, 0}));
}

// The key that closes the map is used up until it is let go: a long press closes the map and
// takes no step. Let go and pressed again, it walks.
TEST_F(Controls, KeyThatClosesTheMapDoesNotWalk) {
    struct Case {
        int key;
        SDL_GameControllerButton button;
    };
    constexpr Case CASES[] = {
        {KEY_RIGHT, SDL_CONTROLLER_BUTTON_INVALID}, {KEY_KP_3, SDL_CONTROLLER_BUTTON_INVALID},
        {KEY_Z, SDL_CONTROLLER_BUTTON_INVALID},     {KEY_NULL, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {KEY_NULL, SDL_CONTROLLER_BUTTON_A},
    };
    plug_pad();
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " button " << c.button);
        fixture_world_load(record_, {"@"}, START);
        virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_START, true);
        frame();
        virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_START, false);
        frame();
        ASSERT_TRUE(g->map_open);
        auto hold = [&](bool down) {
            if (c.key != KEY_NULL) BackendInjectKey(c.key, down);
            if (c.button != SDL_CONTROLLER_BUTTON_INVALID) virtual_pad_button(pad_, c.button, down);
        };
        hold(true);
        frames(30); // 0.5 s
        EXPECT_FALSE(g->map_open);
        EXPECT_EQ(g->steps, 0);
        EXPECT_EQ(moved(), (IVec2{0, 0}));
        hold(false);
        frames(2);
        if (c.key == KEY_RIGHT || c.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
            hold(true);
            frame();
            EXPECT_EQ(g->steps, 1) << "pressed again, it walks at once";
            hold(false);
            frames(2);
        }
    }
}

} // namespace
