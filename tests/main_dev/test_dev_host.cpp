// SPDX-License-Identifier: MIT
// The development host under a running game: a changed module file is swapped in with the run
// carried on, a record of another size restarts the game with a log line, F5 reloads, F6
// restarts, and a broken file is refused while the game goes on.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "dev_host_fixture.h"
#include "raylib.h"

namespace {

// A short, wide window: the world's disc of cells leaves the left edge to the background.
constexpr int WIDE_W = 1280;
constexpr int WIDE_H = 180;
constexpr Color GAME_CLEAR{24, 20, 37, 255};
constexpr Color TINT{TINTED_CLEAR, 255};

bool same_color(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The colour of the last frame's pixel at the left edge, half-way down.
Color left_edge_color() {
    Image screen = LoadImageFromScreen();
    Color c = GetImageColor(screen, 2, screen.height / 2);
    UnloadImage(screen);
    return c;
}

class DevHostRun : public DevHostTest {
  protected:
    // Starts a run and takes a few steps to the right.
    void play_a_little() {
        tap(KEY_ENTER);
        ASSERT_EQ(record()->screen, Screen::PLAYING);
        hold(KEY_RIGHT, 30);
        ASSERT_GT(record()->steps, 0);
    }
};

TEST_F(DevHostRun, AChangedModuleFileIsSwappedInWithTheRunCarriedOn) {
    SetWindowSize(WIDE_W, WIDE_H);
    play_a_little();
    frame();
    ASSERT_TRUE(same_color(left_edge_color(), GAME_CLEAR));
    GameMemory* before = record();
    int32_t steps = before->steps;
    IVec2 at = before->player.pos;
    double time_before = GetTime();

    replace_module(TINTED_MODULE_FILE);
    ASSERT_TRUE(frames_until([&] { return host_.reloads == 1; })) << "no reload";
    frame();

    EXPECT_EQ(host_.restarts, 0);
    EXPECT_EQ(record(), before);
    EXPECT_EQ(record()->screen, Screen::PLAYING);
    EXPECT_EQ(record()->steps, steps);
    EXPECT_TRUE(record()->player.pos == at);
    EXPECT_TRUE(same_color(left_edge_color(), TINT)) << "the new build does not draw";
    // The same window: InitWindow would have started the clock afresh.
    EXPECT_GT(GetTime(), time_before);
    EXPECT_TRUE(logged("reloaded"));

    // The new copy plays on.
    hold(KEY_RIGHT, 30);
    EXPECT_GT(record()->steps, steps);
}

TEST_F(DevHostRun, ARecordOfAnotherSizeRestartsTheGameAndSaysWhy) {
    play_a_little();
    int64_t game_size = host_.module.memory_size();
    ASSERT_EQ(game_size, static_cast<int64_t>(sizeof(GameMemory)));

    replace_module(OTHER_SIZE_MODULE_FILE);
    ASSERT_TRUE(frames_until([&] { return host_.restarts == 1; })) << "no restart";
    EXPECT_EQ(host_.reloads, 0);
    EXPECT_NE(host_.module.memory_size(), game_size);
    EXPECT_TRUE(logged("size changed from " + std::to_string(game_size)));
    frame();
    EXPECT_TRUE(same_color(left_edge_color(), MAGENTA)) << "the other module does not draw";

    // Back to the game: its record is built afresh, on the main menu with zero counters.
    replace_module(GAME_MODULE_FILE);
    ASSERT_TRUE(frames_until([&] { return host_.restarts == 2; })) << "no restart";
    EXPECT_EQ(host_.module.memory_size(), game_size);
    EXPECT_EQ(record()->screen, Screen::MAIN_MENU);
    EXPECT_EQ(record()->steps, 0);
    EXPECT_EQ(record()->eggs_destroyed, 0);
    EXPECT_TRUE(record()->run);
    EXPECT_TRUE(frame());
}

TEST_F(DevHostRun, F6RestartsWithFreshCountersAndTheWindowKept) {
    play_a_little();
    double time_before = GetTime();
    int32_t eggs_total = record()->eggs_total;

    tap(KEY_F6);

    EXPECT_EQ(host_.restarts, 1);
    EXPECT_EQ(host_.reloads, 0);
    EXPECT_EQ(record()->screen, Screen::MAIN_MENU);
    EXPECT_EQ(record()->steps, 0);
    EXPECT_EQ(record()->eggs_destroyed, 0);
    EXPECT_EQ(record()->eggs_total, eggs_total);
    EXPECT_GT(GetTime(), time_before);
    EXPECT_TRUE(IsWindowReady());
    EXPECT_TRUE(logged("restarted the game (F6)"));
}

TEST_F(DevHostRun, F5LoadsAFreshCopyOfTheSameFileAndKeepsTheRecord) {
    play_a_little();
    GameMemory* before = record();
    int32_t steps = before->steps;
    std::string first_copy = host_.copy_path;

    tap(KEY_F5);

    EXPECT_EQ(host_.reloads, 1);
    EXPECT_EQ(host_.restarts, 0);
    EXPECT_NE(std::string(host_.copy_path), first_copy);
    EXPECT_FALSE(fs::exists(first_copy)) << "the old copy stays behind";
    EXPECT_EQ(record(), before);
    EXPECT_EQ(record()->steps, steps);
    EXPECT_EQ(record()->screen, Screen::PLAYING);
}

TEST_F(DevHostRun, ABrokenModuleFileIsRefusedAndTheGameGoesOn) {
    play_a_little();
    GameMemory* before = record();
    // The first kilobyte of the module: what a reader sees while the linker writes.
    std::vector<char> head(1024);
    std::ifstream(GAME_MODULE_FILE, std::ios::binary).read(head.data(), 1024);
    std::ofstream(module_, std::ios::binary | std::ios::trunc).write(head.data(), 1024);

    ASSERT_TRUE(frames_until([&] { return logged("cannot load"); })) << "not refused";
    EXPECT_EQ(host_.reloads, 0);
    EXPECT_EQ(record(), before);
    EXPECT_TRUE(frame());
    hold(KEY_LEFT, 30);
    EXPECT_EQ(record()->screen, Screen::PLAYING);

    // The finished file is taken.
    replace_module(GAME_MODULE_FILE);
    ASSERT_TRUE(frames_until([&] { return host_.reloads == 1; })) << "no reload";
    EXPECT_EQ(record(), before);
}

} // namespace
