// SPDX-License-Identifier: MIT
// A new build that faults is rolled back under a running game: the record, its arrays and the
// random source are put back as the last good frame left them, the build before it is loaded
// again, the fault is shown, and the run goes on; with no earlier build the host waits for the
// next one and carries the record on to it. A record of the same size but another layout
// restarts the game; a build that needs a symbol nothing defines is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dev_host_fixture.h"
#include "game_memory_fields.h"
#include "raylib.h"

namespace {

// What the faulting frame changes, before the fault.
struct Kept {
    GameMemory* at;
    int32_t steps;
    IVec2 pos;
    Screen screen;
    std::vector<Tile> tiles;
    size_t entities;
    std::mt19937_64 random;
};

Kept kept(GameMemory* m) {
    return Kept{m,
                m->steps,
                m->player.pos,
                m->screen,
                std::vector<Tile>(m->tiles.begin(), m->tiles.end()),
                m->entities.size(),
                context().random};
}

void expect_same(const Kept& a, const Kept& b) {
    EXPECT_EQ(a.at, b.at);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_TRUE(a.pos == b.pos);
    EXPECT_EQ(a.screen, b.screen);
    EXPECT_TRUE(a.tiles.size() == b.tiles.size() &&
                std::equal(a.tiles.begin(), a.tiles.end(), b.tiles.begin(),
                           [](Tile x, Tile y) {
                               return x.kind == y.kind && x.height == y.height &&
                                      x.feature == y.feature;
                           }))
        << "the tiles were not put back";
    EXPECT_EQ(a.entities, b.entities);
    EXPECT_TRUE(a.random == b.random) << "the random source was not put back";
}

std::string message_text(const DevMessage& m) {
    std::string text;
    for (int i = 0; i < m.count; ++i)
        text += std::string(m.lines[i]) + "\n";
    return text;
}

class FaultRollback : public DevHostTest {
  protected:
    void TearDown() override {
        unsetenv("VORREL_TEST_FAULT");
        fault_guard_install(0); // no watchdog for the tests after this one
        DevHostTest::TearDown();
    }
    void play_a_little() {
        tap(KEY_ENTER);
        ASSERT_EQ(record()->screen, Screen::PLAYING);
        hold(KEY_RIGHT, 30);
        ASSERT_GT(record()->steps, 0);
    }
};

struct FaultKind {
    const char* kind;
    const char* shown; // in the message over the game
};

const FaultKind KINDS[] = {
    {"null", "SIGSEGV in game_update, at address (nil)"},
    {"abort", "SIGABRT in game_update"},
    {"loop", "game_update did not return within 0.5 s (watchdog)"},
};

TEST_F(FaultRollback, EachFaultOfANewBuildIsRolledBackAndTheRunGoesOn) {
    fault_guard_install(0.5);
    play_a_little();
    for (const FaultKind& k : KINDS) {
        SCOPED_TRACE(k.kind);
        int faults = host_.faults;
        Kept before = kept(record());
        setenv("VORREL_TEST_FAULT", k.kind, 1);
        replace_module(FAULTY_MODULE_FILE);
        ASSERT_TRUE(frames_until([&] { return host_.faults == faults + 1; })) << "no fault";

        EXPECT_FALSE(host_.waiting);
        expect_same(kept(record()), before);
        std::string shown = message_text(host_.fault_message);
        EXPECT_NE(shown.find(k.shown), std::string::npos) << shown;
        EXPECT_NE(shown.find("back on the build of"), std::string::npos) << shown;
        EXPECT_TRUE(logged("rolled back"));

        // The run goes on, on the earlier build: the faulting one is not loaded again.
        hold(KEY_LEFT, 30);
        EXPECT_GT(record()->steps, before.steps);
        EXPECT_EQ(host_.faults, faults + 1);
        // The next good build is taken as usual.
        int reloads = host_.reloads;
        replace_module(GAME_MODULE_FILE);
        ASSERT_TRUE(frames_until([&] { return host_.reloads == reloads + 1; }));
        EXPECT_EQ(record(), before.at);
    }
}

// The brightness of the last frame's pixel at (x, y).
int brightness_at(int x, int y) {
    Image screen = LoadImageFromScreen();
    Color c = GetImageColor(screen, x, y);
    UnloadImage(screen);
    return c.r + c.g + c.b;
}

TEST_F(FaultRollback, TheMessageIsDrawnOverTheGamesOwnFrames) {
    SetWindowSize(1280, 180); // the world's disc leaves the left edge to the background
    play_a_little();
    frame();
    int before = brightness_at(2, 8);
    ASSERT_GT(before, 40) << "the background is too dark to see a panel on";
    setenv("VORREL_TEST_FAULT", "abort", 1);
    replace_module(FAULTY_MODULE_FILE);
    ASSERT_TRUE(frames_until([&] { return host_.faults == 1; }));
    frame(); // drawn by the earlier build, with the message over it
    EXPECT_LT(brightness_at(2, 8), before / 2) << "no panel over the frame";
    EXPECT_EQ(brightness_at(2, 170), before) << "the panel covers more than its lines";
}

class FaultAtStart : public FaultRollback {
  protected:
    FaultAtStart() { first_module_ = FAULTY_MODULE_FILE; }
};

TEST_F(FaultAtStart, WithNoEarlierBuildTheHostWaitsAndTheNextBuildCarriesTheRecordOn) {
    setenv("VORREL_TEST_FAULT", "null", 1);
    tap(KEY_ENTER); // the menu's frames are good; the first playing frame faults
    ASSERT_TRUE(frames_until([&] { return host_.faults == 1; })) << "no fault";
    EXPECT_TRUE(host_.waiting);
    EXPECT_EQ(host_.module.handle, nullptr);
    EXPECT_NE(message_text(host_.fault_message).find("waiting for the next one"),
              std::string::npos);
    frames(5); // the host draws its own frames meanwhile
    EXPECT_EQ(host_.faults, 1);

    replace_module(GAME_MODULE_FILE);
    ASSERT_TRUE(frames_until([&] { return host_.reloads == 1; })) << "no reload";
    EXPECT_FALSE(host_.waiting);
    EXPECT_EQ(record()->screen, Screen::PLAYING);
    EXPECT_EQ(record()->steps, 0) << "the faulting frame's changes stayed";
    hold(KEY_RIGHT, 30);
    EXPECT_GT(record()->steps, 0);
}

TEST_F(FaultRollback, TheSameSizeWithAnotherLayoutRestartsTheGame) {
    play_a_little();
    ASSERT_EQ(host_.module.layout_fingerprint(), GAME_MEMORY_FINGERPRINT);
    replace_module(OTHER_LAYOUT_MODULE_FILE);
    ASSERT_TRUE(frames_until([&] { return host_.restarts == 1; })) << "no restart";
    EXPECT_EQ(host_.reloads, 0) << "the record was handed to a build that lays it out otherwise";
    EXPECT_EQ(host_.module.memory_size(), static_cast<int64_t>(sizeof(GameMemory)));
    EXPECT_TRUE(logged("the record's layout changed"));
}

TEST_F(FaultRollback, ABuildNeedingWhatNothingDefinesIsRefusedAndShown) {
    play_a_little();
    GameMemory* before = record();
    replace_module(UNDEFINED_MODULE_FILE);
    ASSERT_TRUE(frames_until([&] { return host_.refused == 1; })) << "not refused";
    EXPECT_EQ(host_.reloads + host_.restarts, 0);
    EXPECT_EQ(record(), before);
    EXPECT_NE(message_text(host_.build_message).find("function_nobody_defines(int)"),
              std::string::npos);
    hold(KEY_LEFT, 10);
    EXPECT_EQ(record()->screen, Screen::PLAYING);
    // A good build clears the message.
    replace_module(GAME_MODULE_FILE);
    ASSERT_TRUE(frames_until([&] { return host_.reloads == 1; }));
    EXPECT_EQ(host_.build_message.count, 0);
}

} // namespace
