// SPDX-License-Identifier: MIT
// Screen flow: transitions, their order within a frame, F5 and the host functions around them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game_api.h"
#include "game_state.h"
#include "test_host.h"

namespace {

// Each test drives a fresh game through the test host; without assets the pictures are empty,
// so the clear colours show and tell which screen was drawn.
class ScreenFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        empty_dir_ = std::filesystem::temp_directory_path() / "vorrel_screens_XXXXXX";
        std::string pattern = empty_dir_.string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        empty_dir_ = pattern;
        host_open(empty_dir_.string());
        ASSERT_TRUE(IsWindowReady());
    }
    void TearDown() override {
        host_close();
        std::filesystem::remove_all(empty_dir_);
    }
    // The colour of the window's top-left pixel in the last frame.
    static Color corner() {
        Image shot = host_capture();
        Color c = GetImageColor(shot, 0, 0);
        UnloadImage(shot);
        return c;
    }
    std::filesystem::path empty_dir_;
};

bool same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
const Color PLAYING_CLEAR{24, 20, 37, 255};

TEST_F(ScreenFlow, EnterStartsAFreshRunAndEscapeLeadsBack) {
    EXPECT_EQ(g->screen, Screen::MAIN_MENU);
    host_frame();
    EXPECT_TRUE(same(corner(), BLACK));

    host_tap(KEY_ENTER);
    EXPECT_EQ(g->screen, Screen::PLAYING);
    EXPECT_TRUE(g->run);
    EXPECT_EQ(g->steps, 0);
    EXPECT_EQ(g->tiles.size(), 16384u);
    EXPECT_TRUE(same(corner(), BLACK)); // the starting frame still draws the menu
    host_frame();
    EXPECT_TRUE(same(corner(), PLAYING_CLEAR));

    host_tap(KEY_ESCAPE);
    EXPECT_EQ(g->screen, Screen::MAIN_MENU);
    EXPECT_TRUE(game_should_run());

    host_tap(KEY_ESCAPE);
    EXPECT_FALSE(g->run);
    EXPECT_FALSE(game_should_run());
    EXPECT_FALSE(host_frame()); // the host stops calling
}

TEST_F(ScreenFlow, ClickStartsARunToo) {
    host_mouse_move(100, 100);
    host_mouse_down();
    host_frame();
    EXPECT_EQ(g->screen, Screen::MAIN_MENU); // the click is polled at the end of this frame
    host_frame();
    EXPECT_EQ(g->screen, Screen::PLAYING);
    host_mouse_up();
    host_frame();
    EXPECT_EQ(g->screen, Screen::PLAYING);
}

TEST_F(ScreenFlow, EnterAndEscapeInOneMenuFrameStartARunAndQuit) {
    host_key_down(KEY_ENTER);
    host_key_down(KEY_ESCAPE);
    host_frames(2);
    EXPECT_EQ(g->screen, Screen::PLAYING);
    EXPECT_FALSE(g->run);
    EXPECT_EQ(g->eggs_destroyed, 0);
    EXPECT_FALSE(game_should_run());
}

TEST_F(ScreenFlow, EndScreenFollowsTwoFramesAfterTheLastEgg) {
    host_tap(KEY_ENTER);
    // The last egg went in frame N: the record now shows every egg destroyed.
    g->eggs_destroyed = g->eggs_total;
    host_frame(); // N + 1 switches, yet still plays and draws the playing screen
    EXPECT_EQ(g->screen, Screen::END_SCREEN);
    EXPECT_TRUE(same(corner(), PLAYING_CLEAR));
    host_frame(); // N + 2 is the first end-screen frame
    EXPECT_TRUE(same(corner(), BLACK));

    host_tap(KEY_ESCAPE); // back to the menu, not out of the program
    EXPECT_EQ(g->screen, Screen::MAIN_MENU);
    EXPECT_TRUE(g->run);
}

TEST_F(ScreenFlow, TheSwitchFrameStillTakesAStep) {
    host_tap(KEY_ENTER);
    host_key_down(KEY_UP);
    host_frame(); // the key is polled at the end of this frame
    g->eggs_destroyed = g->eggs_total;
    int steps = g->steps;
    host_frame();
    EXPECT_EQ(g->screen, Screen::END_SCREEN);
    EXPECT_EQ(g->steps, steps + 1);
}

TEST_F(ScreenFlow, EndScreenReturnsToTheMenuOnEnterEscapeOrClick) {
    const int keys[] = {KEY_ENTER, KEY_ESCAPE, -1};
    for (int key : keys) {
        host_tap(KEY_ENTER);
        g->eggs_destroyed = g->eggs_total;
        host_frames(2);
        ASSERT_EQ(g->screen, Screen::END_SCREEN);
        if (key >= 0) {
            host_tap(key);
        } else {
            host_mouse_down();
            host_frame();
            host_mouse_up();
            host_frame();
        }
        EXPECT_EQ(g->screen, Screen::MAIN_MENU) << key;
        EXPECT_TRUE(g->run);
    }
}

TEST_F(ScreenFlow, EscapeWinsOverTheEndOfTheRun) {
    host_tap(KEY_ENTER);
    host_key_down(KEY_ESCAPE);
    host_frame();
    g->eggs_destroyed = g->eggs_total;
    host_frame();
    EXPECT_EQ(g->screen, Screen::MAIN_MENU);
}

TEST_F(ScreenFlow, ANewRunForgetsThePreviousOne) {
    host_tap(KEY_ENTER);
    host_key_down(KEY_RIGHT);
    host_frames(40);
    host_key_up(KEY_RIGHT);
    host_frame();
    EXPECT_GT(g->steps, 0);
    host_tap(KEY_ESCAPE);
    host_tap(KEY_ENTER);
    EXPECT_EQ(g->steps, 0);
    EXPECT_EQ(g->eggs_destroyed, 0);
    EXPECT_EQ(g->facing, Direction::DOWN);
    EXPECT_EQ(g->move_timer, 0.18f);
}

TEST_F(ScreenFlow, F5RestoresTheWindowSizeOnEveryScreen) {
    for (int screen = 0; screen < 3; ++screen) {
        g->screen = static_cast<Screen>(screen);
        SetWindowSize(800, 600);
        host_frame();
        ASSERT_EQ(GetScreenWidth(), 800);
        host_key_down(KEY_F5);
        host_frame();
        EXPECT_TRUE(game_force_reload());
        EXPECT_FALSE(game_force_restart());
        host_key_up(KEY_F5);
        host_frame();
        EXPECT_FALSE(game_force_reload());
        EXPECT_EQ(GetScreenWidth(), 1280) << screen;
        EXPECT_EQ(GetScreenHeight(), 720) << screen;
    }
}

TEST_F(ScreenFlow, F6IsReportedAndChangesNothing) {
    host_tap(KEY_ENTER);
    GameMemory before = *g;
    host_key_down(KEY_F6);
    host_frame();
    EXPECT_TRUE(game_force_restart());
    EXPECT_EQ(g->screen, before.screen);
    EXPECT_EQ(g->steps, before.steps);
    EXPECT_EQ(g->player.pos, before.player.pos);
}

TEST_F(ScreenFlow, CloseRequestStopsBeforeTheNextFrame) {
    host_request_close();
    EXPECT_TRUE(host_frame()); // the request is polled at the end of this frame
    EXPECT_FALSE(host_frame());
    EXPECT_TRUE(g->run);
}

TEST_F(ScreenFlow, HotReloadCarriesTheRecordOn) {
    host_tap(KEY_ENTER);
    host_key_down(KEY_DOWN);
    host_frames(12);
    void* record = game_memory();
    EXPECT_EQ(record, static_cast<void*>(g));
    EXPECT_EQ(game_memory_size(), static_cast<int64_t>(sizeof(GameMemory)));
    int steps = g->steps;
    game_hot_reloaded(record);
    EXPECT_EQ(game_memory(), record);
    EXPECT_EQ(g->steps, steps);
    host_frames(11);
    EXPECT_EQ(g->steps, steps + 1);
}

TEST_F(ScreenFlow, ShutdownThenInitGivesAFreshRecord) {
    host_tap(KEY_ENTER);
    host_key_down(KEY_LEFT);
    host_frames(30);
    host_key_up(KEY_LEFT);
    host_frame();
    game_shutdown();
    game_init();
    EXPECT_EQ(g->screen, Screen::MAIN_MENU);
    EXPECT_TRUE(g->run);
    EXPECT_EQ(g->steps, 0);
    EXPECT_EQ(g->eggs_destroyed, 0);
    EXPECT_EQ(g->tiles.size(), 16384u);
    EXPECT_EQ(g->entities.size(), 148u);
}

} // namespace
