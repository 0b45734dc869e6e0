// SPDX-License-Identifier: MIT
// A game played with a pad alone, through the module's host functions: SDL's virtual joystick
// walks, pushes an egg diagonally into a hole, undoes, opens and closes the map, goes back to
// the menu and continues; A on the menu starts a run; the hints name the pad's buttons once it
// is used and the keys once a key is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "backend_testing.h"
#include "controls.h"
#include "fixture_world.h"
#include "game_state.h"
#include "pad_host.h"
#include "test_host.h"

namespace {

// clang-format off
const Picture ROOM = {
    "######",
    "#@...#",
    "#.p..#",
    "#..O.#",
    "#e...#",
    "######",
};
// clang-format on
constexpr IVec2 ORIGIN{40, 60};

IVec2 at(int col, int row) {
    return {ORIGIN.x + col, ORIGIN.y + row};
}

class PadPlay : public PadHostTest {
  protected:
    void TearDown() override {
        if (host_record_ != nullptr) g = host_record_;
        PadHostTest::TearDown();
    }
    // The room instead of the level, on the playing screen; the host's record comes back at the
    // end.
    void enter_room() {
        host_record_ = g;
        fixture_world_load(room_, ROOM, ORIGIN);
        g->eggs_total = 2;
        g->screen = Screen::PLAYING;
        host_frame();
    }
    GameMemory room_;
    GameMemory* host_record_ = nullptr;
};

TEST_F(PadPlay, WalksPushesDiagonallyUndoesOpensTheMapAndGoesBackToTheMenu) {
    enter_room();
    // A diagonal push: down and right together push the egg from (2, 2) into the hole at (3, 3).
    virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    host_frame();
    virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    host_frames(2);
    EXPECT_EQ(g->player.pos, at(2, 2));
    EXPECT_EQ(g->eggs_destroyed, 1);
    EXPECT_EQ(tile_at(at(3, 3)).kind, TileKind::EGG_1);
    EXPECT_EQ(g->steps, 1);

    // The stick walks: pushed left, one step.
    virtual_pad_axis(pad_, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    host_frame();
    virtual_pad_axis(pad_, SDL_CONTROLLER_AXIS_LEFTX, 0);
    host_frames(2);
    EXPECT_EQ(g->player.pos, at(1, 2));
    EXPECT_EQ(g->steps, 2);

    // Undo twice: the egg is back out of the hole.
    tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    tap(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(g->player.pos, at(1, 1));
    EXPECT_EQ(g->eggs_destroyed, 0);
    EXPECT_EQ(tile_at(at(3, 3)).kind, TileKind::NONE);
    ASSERT_NE(fixture_entity_at(at(2, 2)), nullptr);
    EXPECT_EQ(fixture_entity_at(at(2, 2))->kind, EntityKind::PUSH_EGG);

    // Menu opens the map; the d-pad closes it and, held, takes no step.
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(g->map_open);
    virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    host_frames(30);
    EXPECT_FALSE(g->map_open);
    EXPECT_EQ(g->player.pos, at(1, 1)) << "the button that closed the map does not walk";
    virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    host_frames(2);

    // B goes back to the menu and keeps the run; Y continues it.
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(g->screen, Screen::MAIN_MENU);
    EXPECT_TRUE(g->run_kept);
    EXPECT_TRUE(g->run) << "B leaves the playing screen; it does not quit";
    tap(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(g->screen, Screen::PLAYING);
    EXPECT_EQ(g->player.pos, at(1, 1));
}

TEST_F(PadPlay, AStartsARunAndHintsNameWhatWasUsedLast) {
    ASSERT_EQ(g->screen, Screen::MAIN_MENU);
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(g->screen, Screen::PLAYING);
    EXPECT_EQ(g->steps, 0);
    EXPECT_STREQ(control_name(Control::UNDO), "LB") << "the new run's hints name the pad at once";
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP); // a press on the new run's record
    EXPECT_EQ(g->steps, 1);
    EXPECT_EQ(g->facing, Direction::UP);
    EXPECT_STREQ(control_name(Control::UNDO), "LB");
    EXPECT_STREQ(control_name(Control::MAP), "MENU");
    EXPECT_STREQ(control_name(Control::RESTART_ROOM), "RT");
    host_tap(KEY_LEFT_SHIFT);
    EXPECT_STREQ(control_name(Control::UNDO), "Z");
    EXPECT_STREQ(control_name(Control::MAP), "M");
    // B on the playing screen and again on the menu: the second quits, as Escape does.
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(g->screen, Screen::MAIN_MENU);
    virtual_pad_button(pad_, SDL_CONTROLLER_BUTTON_B, true);
    host_frames(2); // the press is polled at the end of the first, seen by the second
    EXPECT_FALSE(g->run);
}

// A pad plugged in before the game starts: A on the menu starts a run and the d-pad, pressed as
// A is let go, walks in the run's first frames, as with a pad plugged in later.
TEST(PadAtStart, PadPluggedInBeforeTheGameStartsPlaysAtOnce) {
    virtual_pad_prepare();
    VirtualPad pad = virtual_pad_attach();
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    host_open(host_default_dir());
    ASSERT_EQ(g->screen, Screen::MAIN_MENU);
    host_frame(); // the first frame; the poll that ends it finds the pad
    ASSERT_TRUE(IsGamepadAvailable(0));
    virtual_pad_button(pad, SDL_CONTROLLER_BUTTON_A, true);
    host_frame();
    virtual_pad_button(pad, SDL_CONTROLLER_BUTTON_A, false);
    virtual_pad_button(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    host_frame(); // A seen: the new run
    EXPECT_EQ(g->screen, Screen::PLAYING);
    const IVec2 start = g->player.pos;
    host_frame(); // the run's first frame sees the d-pad down
    virtual_pad_button(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    host_frames(2);
    EXPECT_EQ(g->steps, 1);
    EXPECT_EQ(g->facing, Direction::UP);
    EXPECT_NE(g->player.pos, start);
    virtual_pad_detach(pad);
    host_close();
}

} // namespace
