// SPDX-License-Identifier: MIT
// The save's bytes: a run of steps, undos, redos and restarts loads back as the same run, world,
// history and random source; every cut and every flipped bit of a save either is refused or
// loads a state the run really had; actions that cannot be played stop the load before them;
// and the saves of version 2 are converted into the run they held.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "context.h"
#include "game_state.h"
#include "level.h"
#include "run_actions.h"
#include "run_history.h"
#include "save_file.h"
#include "solution_steps.h"

namespace {

// What tells two states of a run apart: the world, the counters and the history's place.
struct State {
    std::vector<uint8_t> tiles;
    std::vector<int32_t> entities;
    IVec2 player;
    Direction facing;
    int32_t eggs_destroyed;
    int32_t steps;
    size_t entries;
    uint32_t cursor;
    std::mt19937_64 random;
    bool operator==(const State&) const = default;
};

State state_of_g() {
    State s{};
    for (const Tile& t : g->tiles) {
        s.tiles.push_back(static_cast<uint8_t>(t.kind));
        s.tiles.push_back(static_cast<uint8_t>(t.feature));
    }
    for (const Entity& e : g->entities) {
        s.entities.push_back(static_cast<int32_t>(e.kind));
        s.entities.push_back(e.pos.x);
        s.entities.push_back(e.pos.y);
    }
    s.player = g->player.pos;
    s.facing = g->facing;
    s.eggs_destroyed = g->eggs_destroyed;
    s.steps = g->steps;
    s.entries = g->history.entries.size();
    s.cursor = g->history.cursor;
    s.random = context().random;
    return s;
}

// A record with the shipped level freshly built, as the game has it before a save is played.
class SaveFile : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    void fresh() {
        record_ = GameMemory{};
        g = &record_;
        level_build_builtin();
        history_reset();
    }
    // Plays the solution's first `steps` steps with undos, a redo and a restart among them,
    // keeping the state after every action; returns the save.
    std::pmr::vector<uint8_t> play_mixed_run(size_t steps) {
        const std::vector<SolutionStep> solution = read_solution_steps();
        states_ = {state_of_g()};
        auto act = [&](uint8_t action) {
            ASSERT_TRUE(play_action(action));
            states_.push_back(state_of_g());
        };
        for (size_t i = 0; i < steps; ++i) {
            act(step_action(solution[i].step, solution[i].facing));
            // Undone, then done again by a redo or by the same step anew (which drops the redo),
            // so the run keeps to the solution's way.
            if (i % 7 == 3) {
                act(ACTION_UNDO);
                act(i % 2 == 1 ? ACTION_REDO : step_action(solution[i].step, solution[i].facing));
            }
            if (i == steps / 2) {
                act(ACTION_RESTART_RUN);
                act(ACTION_UNDO);
            }
            // The first room the run stands in after three quarters, restarted once.
            if (i >= steps * 3 / 4 && !room_restarted_ && play_action(ACTION_RESTART_ROOM)) {
                states_.push_back(state_of_g());
                room_restarted_ = true;
            }
        }
        std::pmr::vector<uint8_t> bytes;
        save_encode(bytes);
        return bytes;
    }
    SaveLoad load(const uint8_t* bytes, size_t size) {
        fresh();
        return save_load(bytes, size);
    }
    SaveLoad load(const std::pmr::vector<uint8_t>& bytes) {
        return load(bytes.data(), bytes.size());
    }

    GameMemory record_{};
    std::vector<State> states_; // states_[n]: after the first n actions
    bool room_restarted_ = false;
};

TEST_F(SaveFile, ARunLoadsBackAsTheSameRunAndWritesTheSameBytes) {
    const std::pmr::vector<uint8_t> bytes = play_mixed_run(400);
    ASSERT_GT(g->eggs_destroyed, 0);
    ASSERT_TRUE(room_restarted_) << "the run restarted no room";
    const std::pmr::vector<uint8_t> actions(g->actions);
    EXPECT_EQ(bytes.size(), SAVE_HEADER_SIZE + actions.size() * SAVE_RECORD_SIZE);
    const SaveLoad loaded = load(bytes);
    ASSERT_EQ(loaded.verdict, SaveVerdict::LOADED) << loaded.why;
    EXPECT_EQ(loaded.dropped_bytes, 0u);
    EXPECT_TRUE(state_of_g() == states_.back());
    EXPECT_TRUE(g->actions == actions);
    std::pmr::vector<uint8_t> again;
    save_encode(again);
    EXPECT_TRUE(again == bytes);
    // The loaded history works: undo and redo give the states the run had.
    ASSERT_TRUE(play_action(ACTION_UNDO));
    ASSERT_TRUE(play_action(ACTION_REDO));
    EXPECT_EQ(g->steps, states_.back().steps);
}

// The steps of the runs the cut and bit-flip tests damage: VORREL_SAVE_DAMAGE_STEPS, for a
// longer measurement by hand (the solution has about 1,180), or a short default.
size_t damage_steps(size_t fallback) {
    const char* steps = std::getenv("VORREL_SAVE_DAMAGE_STEPS");
    return steps != nullptr ? static_cast<size_t>(std::atoi(steps)) : fallback;
}

// A save cut anywhere, as a crash in the middle of a write leaves it: the header whole or
// refused, and then the run as of the last whole action.
TEST_F(SaveFile, EveryCutLoadsTheRunAsOfItsLastWholeAction) {
    const std::pmr::vector<uint8_t> bytes = play_mixed_run(damage_steps(40));
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const SaveLoad loaded = load(bytes.data(), cut);
        if (cut < SAVE_HEADER_SIZE) {
            ASSERT_EQ(loaded.verdict, SaveVerdict::NOT_A_SAVE) << cut;
            continue;
        }
        ASSERT_EQ(loaded.verdict, SaveVerdict::LOADED) << cut;
        ASSERT_FALSE(loaded.damaged_inside) << cut;
        ASSERT_TRUE(state_of_g() == states_[(cut - SAVE_HEADER_SIZE) / SAVE_RECORD_SIZE]) << cut;
    }
}

// Every single flipped bit: refused, or a state the run had (the actions before the flip).
TEST_F(SaveFile, EveryFlippedBitIsRefusedOrLoadsAnEarlierState) {
    std::pmr::vector<uint8_t> bytes = play_mixed_run(damage_steps(30));
    int refused = 0;
    int earlier = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            bytes[at] = static_cast<uint8_t>(bytes[at] ^ (1 << bit));
            const SaveLoad loaded = load(bytes);
            bytes[at] = static_cast<uint8_t>(bytes[at] ^ (1 << bit));
            if (loaded.verdict != SaveVerdict::LOADED) {
                ++refused;
                ASSERT_LT(at, SAVE_HEADER_SIZE) << "only a header is refused whole";
                continue;
            }
            ASSERT_GE(at, SAVE_HEADER_SIZE);
            const size_t played = (at - SAVE_HEADER_SIZE) / SAVE_RECORD_SIZE;
            ASSERT_TRUE(state_of_g() == states_[played]) << "byte " << at << " bit " << bit;
            ++earlier;
        }
    }
    EXPECT_EQ(refused + earlier, static_cast<int>(bytes.size() * 8));
    std::printf("%zu flipped bits: %d refused (in the header), %d loaded an earlier state\n",
                bytes.size() * 8, refused, earlier);
}

// What a power cut can leave: the file grown by zeros its new bytes never reached.
TEST_F(SaveFile, ZerosAfterTheLastActionAreDropped) {
    std::pmr::vector<uint8_t> bytes = play_mixed_run(20);
    bytes.resize(bytes.size() + 4096, 0);
    const SaveLoad loaded = load(bytes);
    ASSERT_EQ(loaded.verdict, SaveVerdict::LOADED);
    EXPECT_TRUE(state_of_g() == states_.back());
    EXPECT_EQ(loaded.dropped_bytes, 4096u);
}

// An action with a good check that cannot be played there ends the run before it.
TEST_F(SaveFile, AnActionThatCannotBePlayedEndsTheLoadBeforeIt) {
    struct Case {
        const char* name;
        uint8_t action;
        bool at_start; // instead of after two steps
    };
    const Case cases[] = {
        {"no such action", 0x20, false},
        {"zero", 0x00, false},
        {"a step of nothing", static_cast<uint8_t>(ACTION_STEP | 1 << 2 | 1), false},
        {"a step of two", static_cast<uint8_t>(ACTION_STEP | 3), false},
        {"an undo with nothing done", ACTION_UNDO, true},
        {"a redo with nothing undone", ACTION_REDO, false},
        {"a restart of the room outside every room", ACTION_RESTART_ROOM, false},
    };
    const std::vector<SolutionStep> solution = read_solution_steps();
    for (const Case& c : cases) {
        fresh();
        if (!c.at_start) {
            play_action(step_action(solution[0].step, solution[0].facing));
            play_action(step_action(solution[1].step, solution[1].facing));
        }
        const State before = state_of_g();
        std::pmr::vector<uint8_t> bytes;
        save_encode(bytes);
        const size_t index = g->actions.size();
        bytes.push_back(c.action);
        bytes.push_back(save_record_check(index, c.action));
        play_action(step_action(solution[2].step, solution[2].facing));
        save_encode_records(index, bytes); // a good action after the refused one
        const SaveLoad loaded = load(bytes);
        ASSERT_EQ(loaded.verdict, SaveVerdict::LOADED) << c.name;
        EXPECT_TRUE(state_of_g() == before) << c.name;
        EXPECT_EQ(loaded.dropped_bytes, 2 * SAVE_RECORD_SIZE) << c.name;
        EXPECT_TRUE(loaded.damaged_inside) << c.name;
    }
}

TEST_F(SaveFile, AStepIsRefusedOnceTheCounterIsFull) {
    g->steps = INT32_MAX;
    const IVec2 player = g->player.pos;
    EXPECT_FALSE(play_action(step_action({1, 0}, Direction::RIGHT)));
    EXPECT_EQ(g->steps, INT32_MAX);
    EXPECT_TRUE(g->player.pos == player);
    EXPECT_TRUE(g->actions.empty());
}

std::string fixture(const char* name) {
    std::ifstream in(std::string(GAME_SOURCE_DIR "/tests/fixtures/save_v2/") + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The identity (save_level_identity) of the level the fixtures were made on, as committed beside
// them: while it is the level that ships, they must convert.
bool fixtures_level_ships() {
    const uint32_t made_on =
        static_cast<uint32_t>(std::stoul(fixture("level_identity.txt"), nullptr, 16));
    return made_on == save_level_identity();
}

// The two committed saves of version 2 give the run their play makes (see the fixtures' README).
TEST_F(SaveFile, Version2SavesAreConvertedIntoTheRunTheyHeld) {
    struct Case {
        const char* file;
        void (*play)(const std::vector<SolutionStep>&);
    };
    auto steps = [](const std::vector<SolutionStep>& s, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            play_action(step_action(s[i].step, s[i].facing));
    };
    static decltype(steps) play_steps = steps;
    const Case cases[] = {
        {"midway_undone.sav",
         [](const std::vector<SolutionStep>& s) {
             play_steps(s, 0, 400);
             for (int i = 0; i < 5; ++i)
                 play_action(ACTION_UNDO);
         }},
        {"logged.sav",
         [](const std::vector<SolutionStep>& s) {
             play_steps(s, 0, 60);
             for (int i = 0; i < 3; ++i)
                 play_action(ACTION_UNDO);
             play_action(ACTION_REDO);
             play_action(ACTION_RESTART_RUN);
             play_action(ACTION_UNDO);
         }},
    };
    const std::vector<SolutionStep> solution = read_solution_steps();
    for (const Case& c : cases) {
        const std::string bytes = fixture(c.file);
        ASSERT_GT(bytes.size(), SAVE_HEADER_SIZE) << c.file;
        const SaveLoad loaded = load(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (!fixtures_level_ships()) {
            // The level has changed since the fixtures were made: they are another level's now.
            EXPECT_EQ(loaded.verdict, SaveVerdict::OTHER_LEVEL) << c.file;
            continue;
        }
        ASSERT_EQ(loaded.verdict, SaveVerdict::LOADED) << c.file << ": " << loaded.why;
        EXPECT_EQ(loaded.version, 2u);
        const State converted = state_of_g();
        fresh();
        c.play(solution);
        EXPECT_TRUE(converted.tiles == state_of_g().tiles) << c.file;
        EXPECT_TRUE(converted == state_of_g()) << c.file;
    }
}

// A version 2 save whose history does not give the world it holds is refused, not believed.
TEST_F(SaveFile, AVersion2HistoryThatDoesNotFitItsWorldIsRefused) {
    std::string bytes = fixture("midway_undone.sav");
    if (!fixtures_level_ships()) GTEST_SKIP() << "the fixtures' level is gone";
    // The snapshot's player moved one cell, the body's checksum made to match; the level named
    // is this build's images, so the save is of this level and damaged.
    const uint32_t images = save_level_images_crc();
    std::memcpy(bytes.data() + 12, &images, sizeof images);
    const size_t player_x = 24 + 4 + 16384 * 3 + 1;
    bytes[player_x] = static_cast<char>(bytes[player_x] + 1);
    const uint32_t crc =
        save_crc32(reinterpret_cast<const uint8_t*>(bytes.data()) + 24, bytes.size() - 24);
    std::memcpy(bytes.data() + 20, &crc, sizeof crc);
    const SaveLoad loaded = load(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(loaded.verdict, SaveVerdict::DAMAGED) << loaded.why;
}

} // namespace
