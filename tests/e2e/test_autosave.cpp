// SPDX-License-Identifier: MIT
// Autosave through the game's own frames, in the test host: continuing from the menu gives the
// run back exactly (the same pixels, then the same sounds for the same steps), a mistaken Enter
// costs nothing until the new run's first step, undo is saved too, and finishing clears the
// save.
#include <gtest/gtest.h>

#include <cstring>

#include "autosave.h"
#include "context.h"
#include "save_fixture.h"
#include "test_host.h"

namespace {

using namespace save_fixture;

const fs::path SOURCE_ASSETS = GAME_SOURCE_DIR "/assets";

class Autosave : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorrel_autosave_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::copy(SOURCE_ASSETS, dir_ / "assets", fs::copy_options::recursive);
        solution_ = read_solution_steps();
        ASSERT_GT(solution_.size(), 1000u);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The steps of the solution from `from` up to `to`.
    std::vector<SolutionStep> part(size_t from, size_t to) const {
        return {solution_.begin() + static_cast<long>(from),
                solution_.begin() + static_cast<long>(to)};
    }

    // The run in `name`, played on a fresh level; fails the test when it does not load.
    struct Saved {
        int steps;
        size_t entries;
        uint32_t cursor;
    };
    Saved saved_run(const char* name = "run.sav") {
        host_files_posix()->wait(); // the host writes on a thread of its own
        GameMemory record{};
        const SaveLoad load = load_fresh(read_bytes(dir_ / name), record);
        EXPECT_EQ(load.verdict, SaveVerdict::LOADED) << load.why;
        EXPECT_EQ(load.dropped_bytes, 0u) << load.why;
        return Saved{record.steps, record.history.entries.size(), record.history.cursor};
    }

    fs::path dir_;
    std::vector<SolutionStep> solution_;
};

bool same_pixels(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.data, b.data, static_cast<size_t>(a.width) * a.height * 4) == 0;
}

// What a step leaves behind that decides the sounds of the steps after it.
struct AfterStep {
    int eggs_destroyed;
    std::mt19937_64 random;
};

TEST_F(Autosave, ContinuingGivesTheSamePixelsAndThenTheSameSounds) {
    constexpr size_t K = 300; // steps before the program is closed
    constexpr size_t M = 200; // steps taken after continuing
    // The first session plays K steps and is closed; the save it leaves is continued by a second.
    host_open(dir_.string());
    host_tap(KEY_ENTER);
    for (const SolutionStep& s : part(0, K))
        take_solution_step(s);
    host_frame();
    Image before = host_capture();
    host_close();

    host_open(dir_.string());
    host_frame();
    ASSERT_TRUE(g->autosave.file_holds_run);
    host_tap(KEY_C);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    EXPECT_EQ(g->steps, static_cast<int>(K));
    std::pmr::vector<uint8_t> now;
    save_encode(now);
    const std::string saved = read_bytes(dir_ / "run.sav");
    EXPECT_TRUE(std::string(now.begin(), now.end()) == saved) << "the record differs from the save";
    host_frame();
    Image after = host_capture();
    EXPECT_TRUE(same_pixels(before, after)) << "the continued run looks different";
    UnloadImage(before);
    UnloadImage(after);
    std::vector<AfterStep> continued;
    for (const SolutionStep& s : part(K, K + M)) {
        take_solution_step(s);
        continued.push_back({g->eggs_destroyed, context().random});
    }
    host_close();

    // The same K + M steps in one go, without closing, must draw the same random numbers.
    host_open(dir_.string());
    host_tap(KEY_ENTER);
    for (const SolutionStep& s : part(0, K))
        take_solution_step(s);
    ASSERT_GT(g->eggs_destroyed, 0);
    size_t i = 0;
    for (const SolutionStep& s : part(K, K + M)) {
        take_solution_step(s);
        ASSERT_EQ(continued[i].eggs_destroyed, g->eggs_destroyed) << "step " << K + i;
        ASSERT_TRUE(continued[i].random == context().random) << "step " << K + i;
        ++i;
    }
    EXPECT_GT(g->eggs_destroyed, continued.front().eggs_destroyed) << "eggs sounded on the way";
    host_close();
}

TEST_F(Autosave, AMistakenEnterCostsNothingUntilTheNewRunSteps) {
    write_bytes(dir_ / "run.sav", make_save(part(0, 50)));
    host_open(dir_.string());
    host_tap(KEY_ENTER);
    ASSERT_EQ(g->steps, 0);
    host_tap(KEY_ESCAPE);
    host_tap(KEY_C);
    EXPECT_EQ(g->screen, Screen::PLAYING);
    EXPECT_EQ(g->steps, 50) << "C continues the saved run, not the new one";

    host_tap(KEY_ESCAPE);
    host_tap(KEY_ENTER);
    host_tap(KEY_RIGHT);
    ASSERT_EQ(g->steps, 1);
    host_tap(KEY_ESCAPE);
    host_tap(KEY_C);
    EXPECT_EQ(g->steps, 1) << "after its first step the new run is the one to continue";
    host_close();
    EXPECT_EQ(saved_run().steps, 1);
    EXPECT_EQ(saved_run("run.sav.previous").steps, 50) << "the run it replaced is kept";
}

// Enter (or a click, as a player gives to focus the window) and a step replace the saved run;
// Z brings it back.
TEST_F(Autosave, ZOnTheFirstStepOfANewRunTakesTheSavedRunBack) {
    write_bytes(dir_ / "run.sav", make_save(part(0, 50)));
    write_bytes(dir_ / "run.sav.previous", "a file of the player's own");
    host_open(dir_.string());
    host_frame();
    host_tap(KEY_ENTER);
    host_tap(KEY_RIGHT);
    ASSERT_EQ(g->steps, 1);
    EXPECT_EQ(saved_run().steps, 1);
    EXPECT_EQ(read_bytes(dir_ / "run.sav.previous"), "a file of the player's own");
    EXPECT_EQ(saved_run("run.sav.previous-2").steps, 50);
    host_tap(KEY_Z);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    EXPECT_EQ(g->steps, 50) << "the saved run is back";
    host_tap(KEY_RIGHT);
    ASSERT_EQ(g->steps, 51);
    host_close();
    EXPECT_EQ(saved_run().steps, 51);
    EXPECT_FALSE(fs::exists(dir_ / "run.sav.previous-2"));
    EXPECT_EQ(read_bytes(dir_ / "run.sav.previous"), "a file of the player's own");
}

// A write that fails (here: a folder holds the temporary file's name) turns saving off, and the
// playing screen says why, for a few seconds; the game plays on.
TEST_F(Autosave, AFailedWriteTurnsSavingOffWithALineOnThePlayingScreen) {
    write_bytes(dir_ / "run.sav", make_save(part(0, 20)));
    fs::create_directories(dir_ / "run.sav.tmp");
    host_open(dir_.string());
    host_tap(KEY_ENTER);
    host_tap(KEY_RIGHT);
    host_files_posix()->wait();
    host_frames(2);
    EXPECT_FALSE(g->autosave.enabled);
    EXPECT_NE(std::string(g->autosave.notice).find("Is a directory"), std::string::npos)
        << g->autosave.notice;
    EXPECT_GT(g->autosave.notice_left, 0.0f);
    host_tap(KEY_LEFT);
    EXPECT_EQ(g->steps, 2) << "the game plays on";
    host_frames(6 * 60);
    EXPECT_EQ(g->autosave.notice_left, 0.0f) << "the line goes after a few seconds";
    host_close();
    EXPECT_EQ(saved_run("run.sav.previous").steps, 20) << "the saved run was kept first";
}

TEST_F(Autosave, AnUndoneStepIsSavedWithItsRedo) {
    write_bytes(dir_ / "run.sav", make_save(part(0, 20)));
    host_open(dir_.string());
    host_frame();
    host_tap(KEY_C);
    ASSERT_EQ(g->steps, 20);
    host_tap(KEY_Z);
    ASSERT_EQ(g->steps, 19);
    host_close();
    const Saved run = saved_run();
    EXPECT_EQ(run.steps, 19);
    EXPECT_EQ(run.entries, 20u);
    EXPECT_EQ(run.cursor, 19u);
}

TEST_F(Autosave, FinishingTheRunClearsTheSave) {
    write_bytes(dir_ / "run.sav", make_save(part(0, solution_.size() - 1)));
    host_open(dir_.string());
    host_frame();
    host_tap(KEY_C);
    ASSERT_EQ(g->eggs_total - g->eggs_destroyed, 1);
    take_solution_step(solution_.back());
    host_frames(3);
    EXPECT_EQ(g->screen, Screen::END_SCREEN);
    EXPECT_FALSE(g->autosave.file_holds_run);
    host_tap(KEY_ENTER);
    ASSERT_EQ(g->screen, Screen::MAIN_MENU);
    host_close();
    EXPECT_FALSE(fs::exists(dir_ / "run.sav"));
}

} // namespace
