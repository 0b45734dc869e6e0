// SPDX-License-Identifier: MIT
// Undo, redo, restart and continue through the keys, in the game with its real level and art:
// the keys reach the history, a held undo key repeats at the step interval, Escape keeps the run
// for the menu's C, and the two new panels show only when they should.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_state.h"
#include "run_history.h"
#include "solution_steps.h"
#include "test_host.h"

namespace {

class UndoKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        host_open(host_default_dir());
        SetWindowSize(320, 180); // long tests in a small window
        host_tap(KEY_ENTER);
        ASSERT_EQ(g->screen, Screen::PLAYING);
        start_ = g->player.pos;
    }
    void TearDown() override { host_close(); }

    // One step down, pressed and let go (the first step of the committed solution).
    void step_down() {
        const int before = g->steps;
        host_tap(KEY_DOWN);
        ASSERT_EQ(g->steps, before + 1);
    }

    // The colour of a pixel in the last frame, counted from the bottom edge: the outline of a
    // bottom panel when one is drawn there.
    static Color from_bottom(int x_from_right, bool centre) {
        Image shot = host_capture();
        const int x = centre ? shot.width / 2 : shot.width - 1 - x_from_right;
        const Color c = GetImageColor(shot, x, shot.height - 2);
        UnloadImage(shot);
        return c;
    }
    static Color bottom_centre() { return from_bottom(0, true); }
    static Color bottom_right() { return from_bottom(1, false); }

    IVec2 start_{};
};

bool same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
constexpr Color PANEL_OUTLINE{80, 80, 80, 255};

TEST_F(UndoKeys, StepUndoRedoRestartUndoEscapeContinue) {
    step_down();
    const IVec2 stepped = g->player.pos;
    ASSERT_NE(stepped, start_);

    host_tap(KEY_Z);
    EXPECT_EQ(g->player.pos, start_);
    EXPECT_EQ(g->steps, 0);
    host_tap(KEY_Y);
    EXPECT_EQ(g->player.pos, stepped);
    EXPECT_EQ(g->steps, 1);

    host_tap(KEY_R);
    EXPECT_EQ(g->player.pos, start_);
    EXPECT_EQ(g->steps, 0);
    EXPECT_EQ(g->screen, Screen::PLAYING);
    host_tap(KEY_Z);
    EXPECT_EQ(g->player.pos, stepped) << "undo after restart brings the run back";
    EXPECT_EQ(g->steps, 1);

    host_tap(KEY_ESCAPE);
    ASSERT_EQ(g->screen, Screen::MAIN_MENU);
    EXPECT_TRUE(g->run_kept);
    host_frame();
    EXPECT_TRUE(same(bottom_right(), PANEL_OUTLINE)) << "the menu names C while a run is kept";
    host_tap(KEY_C);
    EXPECT_EQ(g->screen, Screen::PLAYING);
    EXPECT_EQ(g->player.pos, stepped);
    EXPECT_EQ(g->steps, 1);
    host_tap(KEY_Z);
    EXPECT_EQ(g->player.pos, start_) << "the history comes back with the run";
}

TEST_F(UndoKeys, EnterOnTheMenuDropsTheKeptRun) {
    step_down();
    host_tap(KEY_ESCAPE);
    ASSERT_TRUE(g->run_kept);
    host_tap(KEY_ENTER);
    EXPECT_EQ(g->screen, Screen::PLAYING);
    EXPECT_FALSE(g->run_kept);
    EXPECT_EQ(g->steps, 0);
}

TEST_F(UndoKeys, MenuShowsNoHintWithoutAKeptRun) {
    host_tap(KEY_ESCAPE);
    ASSERT_TRUE(g->run_kept);
    host_tap(KEY_ENTER); // a new run: nothing kept now
    g->screen = Screen::MAIN_MENU;
    host_frame();
    EXPECT_FALSE(same(bottom_right(), PANEL_OUTLINE));
    host_tap(KEY_C);
    EXPECT_EQ(g->screen, Screen::MAIN_MENU) << "C does nothing without a kept run";
}

// Frames of 1/60 s, summed as the game sums them, until the step interval is reached.
int frames_per_interval() {
    float timer = 0.0f;
    int frames = 0;
    while (timer < STEP_INTERVAL) {
        timer = std::min(timer + 1.0f / 60.0f, STEP_INTERVAL);
        ++frames;
    }
    return frames;
}

TEST_F(UndoKeys, HeldUndoRepeatsAtTheStepIntervalAndShiftZRedoes) {
    for (int i = 0; i < 6; ++i)
        step_down();
    const int every = frames_per_interval();
    host_key_down(KEY_Z);
    host_frame(); // the press is seen from the next frame on
    host_frames(2 * every + 1);
    EXPECT_EQ(g->steps, 6 - 3) << "one undo at the press, then one every " << every << " frames";
    host_key_up(KEY_Z);
    host_frame();

    host_key_down(KEY_LEFT_SHIFT);
    host_tap(KEY_Z);
    host_key_up(KEY_LEFT_SHIFT);
    host_frame();
    EXPECT_EQ(g->steps, 4) << "Shift+Z redoes";
    host_tap(KEY_BACKSPACE);
    EXPECT_EQ(g->steps, 3) << "Backspace undoes";
}

// T takes the player back to the room's entry, and Z undoes that as one step back.
TEST_F(UndoKeys, TRestartsTheRoomAndZUndoesIt) {
    const std::vector<IVec2> steps = read_solution_moves();
    ASSERT_FALSE(steps.empty());
    size_t i = 0;
    for (; room_at(g->player.pos) < 0; ++i)
        history_take_step(steps[i], g->facing);
    const IVec2 entered = g->player.pos;
    const int eggs = g->eggs_destroyed;
    for (; g->eggs_destroyed == eggs; ++i)
        history_take_step(steps[i], g->facing);
    const IVec2 played = g->player.pos;
    ASSERT_GE(room_at(played), 0);

    host_tap(KEY_T);
    EXPECT_EQ(g->player.pos, entered);
    EXPECT_EQ(g->eggs_destroyed, eggs);
    host_tap(KEY_Z);
    EXPECT_EQ(g->player.pos, played);
    EXPECT_EQ(g->eggs_destroyed, eggs + 1);
}

TEST_F(UndoKeys, LostRunPanelShowsOnlyWhileTheRunIsLost) {
    host_frame();
    EXPECT_FALSE(same(bottom_centre(), PANEL_OUTLINE));
    g->lost = LostTrap::DEAD_PUSH_EGG;
    host_frame();
    EXPECT_TRUE(same(bottom_centre(), PANEL_OUTLINE));
    step_down(); // the check runs again after the step and finds the run open
    EXPECT_EQ(g->lost, LostTrap::NONE);
    host_frame();
    EXPECT_FALSE(same(bottom_centre(), PANEL_OUTLINE));
}

} // namespace
