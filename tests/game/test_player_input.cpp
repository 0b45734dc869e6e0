// SPDX-License-Identifier: MIT
// Player input and step timing, driven frame by frame through a headless window: keys and the
// mouse are injected, each frame polls them and runs the input update once.
#include <gtest/gtest.h>

#include <vector>

#include "backend_testing.h"
#include "fixture_world.h"
#include "game_state.h"
#include "player_input.h"

namespace {

// Odd sizes: the centre is halved in integers to (400, 300), not rounded up to (401, 301).
constexpr int WINDOW_WIDTH = 801;
constexpr int WINDOW_HEIGHT = 601;
constexpr IVec2 START{64, 64};
constexpr float FRAME = 1.0f / 60.0f;

constexpr int MOVEMENT_KEYS[] = {KEY_UP, KEY_W, KEY_DOWN, KEY_S, KEY_LEFT, KEY_A, KEY_RIGHT, KEY_D};

class PlayerInput : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, "player input"); }
    static void TearDownTestSuite() { CloseWindow(); }

    void SetUp() override {
        ASSERT_TRUE(IsWindowReady());
        release_everything();
        BackendSetFixedFrameTime(FRAME);
        fixture_world_load(record_, {"@"}, START);
    }
    void TearDown() override { release_everything(); }

    // Lets go of every key and the button, and lets the release frames pass.
    static void release_everything() {
        for (int key : MOVEMENT_KEYS)
            BackendInjectKey(key, false);
        BackendInjectMouseButton(MOUSE_BUTTON_LEFT, false);
        PollInputEvents();
        PollInputEvents();
    }

    static void frame() {
        PollInputEvents();
        update_player_input();
    }

    static IVec2 moved() { return {g->player.pos.x - START.x, g->player.pos.y - START.y}; }

    GameMemory record_;
};

// Held down, a key steps at once and then in every 11th frame: ten frames of 1/60 s make only
// 0.1667 s, the eleventh reaches the interval.
TEST_F(PlayerInput, HeldKeyStepsEveryEleventhFrame) {
    BackendInjectKey(KEY_RIGHT, true);
    int expected_steps = 0;
    for (int n = 1; n <= 45; ++n) {
        frame();
        if (n % 11 == 1) ++expected_steps;
        ASSERT_EQ(g->steps, expected_steps) << "frame " << n;
        ASSERT_EQ(moved(), (IVec2{expected_steps, 0})) << "frame " << n;
        ASSERT_GE(g->move_timer, 0.0f);
        ASSERT_LE(g->move_timer, STEP_INTERVAL);
    }
    EXPECT_EQ(g->facing, Direction::RIGHT);
}

struct KeyCase {
    int key;
    Direction facing;
    IVec2 step;
};

TEST_F(PlayerInput, EachMovementKeyStepsItsWay) {
    constexpr KeyCase CASES[] = {
        {KEY_UP, Direction::UP, {0, -1}},      {KEY_W, Direction::UP, {0, -1}},
        {KEY_DOWN, Direction::DOWN, {0, 1}},   {KEY_S, Direction::DOWN, {0, 1}},
        {KEY_LEFT, Direction::LEFT, {-1, 0}},  {KEY_A, Direction::LEFT, {-1, 0}},
        {KEY_RIGHT, Direction::RIGHT, {1, 0}}, {KEY_D, Direction::RIGHT, {1, 0}},
    };
    for (const KeyCase& c : CASES) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        fixture_world_load(record_, {"@"}, START);
        g->facing = c.facing == Direction::LEFT ? Direction::RIGHT : Direction::LEFT;
        BackendInjectKey(c.key, true);
        frame();
        EXPECT_EQ(moved(), c.step);
        EXPECT_EQ(g->facing, c.facing);
        EXPECT_EQ(g->steps, 1);
        EXPECT_EQ(g->move_timer, 0.0f);
        release_everything();
    }
}

// Opposite keys cancel: no step and no count, yet the facing turns and the interval restarts
// each time it fills.
TEST_F(PlayerInput, OppositeKeysCancelButRestartTheInterval) {
    g->facing = Direction::LEFT;
    BackendInjectKey(KEY_UP, true);
    BackendInjectKey(KEY_S, true);
    frame();
    EXPECT_EQ(g->facing, Direction::DOWN);
    EXPECT_EQ(g->move_timer, 0.0f);
    for (int n = 2; n <= 11; ++n)
        frame();
    EXPECT_GT(g->move_timer, 0.0f);
    frame();
    EXPECT_EQ(g->move_timer, 0.0f);
    EXPECT_EQ(g->steps, 0);
    EXPECT_EQ(moved(), (IVec2{0, 0}));
}

struct ComboCase {
    const char* name;
    std::vector<int> keys;
    IVec2 step;
    Direction facing;
    int steps;
};

TEST_F(PlayerInput, PerpendicularKeysStepDiagonally) {
    const ComboCase cases[] = {
        {"up and right", {KEY_UP, KEY_RIGHT}, {1, -1}, Direction::RIGHT, 1},
        {"down and left", {KEY_S, KEY_A}, {-1, 1}, Direction::LEFT, 1},
        {"left and up", {KEY_LEFT, KEY_W}, {-1, -1}, Direction::LEFT, 1},
        {"all four", {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}, {0, 0}, Direction::RIGHT, 0},
        {"left, right and down", {KEY_A, KEY_D, KEY_DOWN}, {0, 1}, Direction::RIGHT, 1},
    };
    for (const ComboCase& c : cases) {
        SCOPED_TRACE(c.name);
        fixture_world_load(record_, {"@"}, START);
        for (int key : c.keys)
            BackendInjectKey(key, true);
        frame();
        EXPECT_EQ(moved(), c.step);
        EXPECT_EQ(g->facing, c.facing);
        EXPECT_EQ(g->steps, c.steps);
        release_everything();
    }
}

TEST_F(PlayerInput, BlockedStepIsStillCounted) {
    fixture_world_load(record_, {"#@"}, {START.x - 1, START.y});
    BackendInjectKey(KEY_LEFT, true);
    frame();
    EXPECT_EQ(g->steps, 1);
    EXPECT_EQ(g->facing, Direction::LEFT);
    EXPECT_EQ(moved(), (IVec2{0, 0}));
    EXPECT_EQ(g->move_timer, 0.0f);
}

struct MouseCase {
    const char* name;
    Vector2 pointer;
    Direction facing;
    IVec2 step;
};

// The window's centre is (400, 300); zero counts as not positive.
TEST_F(PlayerInput, MouseQuadrantsAroundTheCentre) {
    const MouseCase cases[] = {
        {"at the centre", {400, 300}, Direction::LEFT, {-1, 0}},
        {"straight right", {500, 300}, Direction::UP, {0, -1}},
        {"straight below", {400, 400}, Direction::DOWN, {0, 1}},
        {"straight above", {400, 200}, Direction::LEFT, {-1, 0}},
        {"straight left", {300, 300}, Direction::LEFT, {-1, 0}},
        {"lower right", {700, 500}, Direction::RIGHT, {1, 0}},
        {"upper right", {700, 100}, Direction::UP, {0, -1}},
        {"lower left", {100, 500}, Direction::DOWN, {0, 1}},
        {"upper left", {100, 100}, Direction::LEFT, {-1, 0}},
        {"one pixel right and below", {401, 301}, Direction::RIGHT, {1, 0}},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        fixture_world_load(record_, {"@"}, START);
        BackendInjectMouseMove(c.pointer.x, c.pointer.y);
        BackendInjectMouseButton(MOUSE_BUTTON_LEFT, true);
        frame();
        EXPECT_EQ(moved(), c.step);
        EXPECT_EQ(g->facing, c.facing);
        EXPECT_EQ(g->steps, 1);
        EXPECT_EQ(g->move_timer, 0.0f);
        release_everything();
    }
}

TEST_F(PlayerInput, HeldButtonFollowsThePointer) {
    BackendInjectMouseMove(700, 500);
    BackendInjectMouseButton(MOUSE_BUTTON_LEFT, true);
    frame();
    EXPECT_EQ(moved(), (IVec2{1, 0}));
    BackendInjectMouseMove(100, 500);
    for (int n = 2; n <= 11; ++n)
        frame();
    EXPECT_EQ(g->steps, 1);
    frame();
    EXPECT_EQ(g->steps, 2);
    EXPECT_EQ(moved(), (IVec2{1, 1}));
    EXPECT_EQ(g->facing, Direction::DOWN);
}

// A movement key empties the timer before the mouse is looked at: at most one step a frame,
// always the key's.
TEST_F(PlayerInput, KeyBeatsMouse) {
    BackendInjectMouseMove(400, 400);
    BackendInjectMouseButton(MOUSE_BUTTON_LEFT, true);
    BackendInjectKey(KEY_RIGHT, true);
    for (int n = 1; n <= 12; ++n)
        frame();
    EXPECT_EQ(g->steps, 2);
    EXPECT_EQ(moved(), (IVec2{2, 0}));
    EXPECT_EQ(g->facing, Direction::RIGHT);
}

// Releasing fills the timer, so the next direction steps in the very next frame.
TEST_F(PlayerInput, ReleaseThenNewDirectionStepsAtOnce) {
    BackendInjectKey(KEY_RIGHT, true);
    frame();
    BackendInjectKey(KEY_RIGHT, false);
    frame();
    EXPECT_EQ(g->move_timer, STEP_INTERVAL);
    BackendInjectKey(KEY_DOWN, true);
    frame();
    EXPECT_EQ(g->steps, 2);
    EXPECT_EQ(moved(), (IVec2{1, 1}));
    EXPECT_EQ(g->facing, Direction::DOWN);
}

// Any of the eight keys or the button going up fills the timer, even when it was no step's.
TEST_F(PlayerInput, EveryReleaseFillsTheTimer) {
    for (int key : MOVEMENT_KEYS) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        BackendInjectKey(key, true);
        frame();
        frame();
        ASSERT_LT(g->move_timer, STEP_INTERVAL);
        BackendInjectKey(key, false);
        frame();
        EXPECT_EQ(g->move_timer, STEP_INTERVAL);
    }
    BackendInjectMouseButton(MOUSE_BUTTON_LEFT, true);
    frame();
    frame();
    ASSERT_LT(g->move_timer, STEP_INTERVAL);
    BackendInjectMouseButton(MOUSE_BUTTON_LEFT, false);
    frame();
    EXPECT_EQ(g->move_timer, STEP_INTERVAL);
}

// The timer stops at the interval, so however long a frame lasts it yields one step at most.
TEST_F(PlayerInput, LongFramesStepOncePerFrame) {
    BackendSetFixedFrameTime(0.5f);
    BackendInjectKey(KEY_LEFT, true);
    for (int n = 1; n <= 3; ++n) {
        frame();
        EXPECT_EQ(g->steps, n);
    }
    EXPECT_EQ(moved(), (IVec2{-3, 0}));
}

// Frame times of 0.1 s: the first fills the empty timer only part way, the second passes the
// interval and is held at it, which is the step.
TEST_F(PlayerInput, FrameTimesAddUpToTheInterval) {
    BackendInjectKey(KEY_UP, true);
    frame();
    EXPECT_EQ(g->steps, 1);
    BackendSetFixedFrameTime(0.1f);
    frame();
    EXPECT_EQ(g->steps, 1);
    EXPECT_EQ(g->move_timer, 0.1f);
    frame();
    EXPECT_EQ(g->steps, 2);
    EXPECT_EQ(moved(), (IVec2{0, -2}));
}

} // namespace
