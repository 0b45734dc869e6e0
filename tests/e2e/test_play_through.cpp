// SPDX-License-Identifier: MIT
// The whole game end to end: from the main menu, the level's committed solution played as held
// keys at 60 frames per second, through to the end screen, back to the menu, a fresh second run,
// and out of the program.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game_state.h"
#include "step_alphabet.h"
#include "test_host.h"

namespace {

// The keys held for one step of the solution's alphabet (data/step_alphabet.txt; diagonals as
// on a keypad); none for any other character.
std::vector<int> keys_for(char step) {
    for (const StepLetter& letter : STEP_ALPHABET) {
        if (letter.symbol != step) continue;
        std::vector<int> keys;
        if (letter.up) keys.push_back(KEY_UP);
        if (letter.down) keys.push_back(KEY_DOWN);
        if (letter.left) keys.push_back(KEY_LEFT);
        if (letter.right) keys.push_back(KEY_RIGHT);
        return keys;
    }
    return {};
}

std::string read_solution() {
    std::ifstream in(GAME_SOURCE_DIR "/data/level/solution.txt");
    std::string steps, line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        for (char c : line)
            if (!keys_for(c).empty()) steps += c;
    }
    return steps;
}

// Holds the keys of `count` equal steps until the game has taken them all, then lets go.
// Returns false if a step did not come on the 0.18-second cadence (every 11th frame at 60 Hz).
bool play_run(char step, int count) {
    std::vector<int> keys = keys_for(step);
    for (int key : keys)
        host_key_down(key);
    int taken = g->steps;
    bool on_cadence = true;
    for (int i = 0; i < count; ++i) {
        int frames = 0;
        while (g->steps == taken + i && frames < 30) {
            host_frame();
            ++frames;
        }
        // The first step comes as soon as the keys are seen, one frame after they went down
        // (raylib polls at the end of a frame); each further one 11 frames later.
        on_cadence = on_cadence && frames == (i == 0 ? 2 : 11);
    }
    for (int key : keys)
        host_key_up(key);
    host_frame(); // the release frame takes no step
    return on_cadence && g->steps == taken + count;
}

bool same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(PlayThrough, TheSolutionFinishesTheGameFromTheMenu) {
    std::string solution = read_solution();
    ASSERT_FALSE(solution.empty());
    host_open(host_default_dir());
    // A small window keeps the software renderer quick; the view is the same, only smaller.
    SetWindowSize(320, 180);
    host_frames(3);
    host_tap(KEY_ENTER);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    ASSERT_EQ(g->eggs_total, 143);

    size_t at = 0;
    while (at < solution.size() && g->screen == Screen::PLAYING) {
        size_t end = at;
        while (end < solution.size() && solution[end] == solution[at])
            ++end;
        ASSERT_TRUE(play_run(solution[at], static_cast<int>(end - at)))
            << "steps " << at << ".." << end << " ('" << solution[at] << "')";
        at = end;
    }
    EXPECT_EQ(at, solution.size()) << "the run ended before the solution did";
    EXPECT_EQ(g->eggs_destroyed, 143);
    EXPECT_EQ(g->eggs_total, 143);
    EXPECT_EQ(g->steps, static_cast<int>(solution.size()));

    SetWindowSize(1280, 720);
    host_frames(2);
    ASSERT_EQ(g->screen, Screen::END_SCREEN);
    // The end screen's panel: outlined, filled and lettered at the top centre.
    Image shot = host_capture();
    int cx = GetScreenWidth() / 2;
    EXPECT_TRUE(same(GetImageColor(shot, cx, 1), Color{80, 80, 80, 255}));
    int fill = 0, letters = 0;
    for (int y = 8; y < 60; ++y)
        for (int x = cx - 100; x < cx + 100; ++x) {
            Color c = GetImageColor(shot, x, y);
            fill += same(c, Color{130, 130, 130, 255});
            letters += same(c, Color{245, 245, 245, 255});
        }
    UnloadImage(shot);
    EXPECT_GT(fill, 1000);
    EXPECT_GT(letters, 100);

    host_tap(KEY_ENTER);
    ASSERT_EQ(g->screen, Screen::MAIN_MENU);
    host_tap(KEY_ENTER);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    EXPECT_EQ(g->eggs_destroyed, 0);
    EXPECT_EQ(g->steps, 0);
    for (const Entity& e : g->entities)
        EXPECT_NE(e.kind, EntityKind::NONE);
    host_tap(KEY_ESCAPE);
    host_tap(KEY_ESCAPE);
    EXPECT_FALSE(host_frame());
    host_close();
}

} // namespace
