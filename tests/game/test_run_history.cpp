// SPDX-License-Identifier: MIT
// The undo history: undoing any kind of step gives the world back byte for byte, redoing it gives
// the same result with the same random draws, and the committed solution undone to its first
// step equals a fresh run, then replays with the same sound and pitch for every egg.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "context.h"
#include "fixture_world.h"
#include "game_api.h"
#include "game_state.h"
#include "level.h"
#include "rules.h"
#include "solution_steps.h"
#include "run_history.h"
#include "level_rooms.h"

namespace {

// Everything a step or an undo may change, compared byte for byte.
struct Snapshot {
    std::vector<Tile> tiles;
    std::vector<Entity> entities;
    Entity player;
    Direction facing;
    int32_t eggs_destroyed;
    int32_t steps;
    std::mt19937_64 random;
};

Snapshot snapshot() {
    return Snapshot{{g->tiles.begin(), g->tiles.end()},
                    {g->entities.begin(), g->entities.end()},
                    g->player,
                    g->facing,
                    g->eggs_destroyed,
                    g->steps,
                    context().random};
}

// Field by field, so padding bytes inside Entity play no part.
void expect_same(const Snapshot& want, const char* what) {
    const Snapshot got = snapshot();
    ASSERT_EQ(got.tiles.size(), want.tiles.size()) << what;
    EXPECT_EQ(0, std::memcmp(got.tiles.data(), want.tiles.data(), got.tiles.size() * sizeof(Tile)))
        << what << ": tiles differ";
    ASSERT_EQ(got.entities.size(), want.entities.size()) << what;
    for (size_t i = 0; i < got.entities.size(); ++i) {
        EXPECT_EQ(got.entities[i].kind, want.entities[i].kind) << what << ": entity " << i;
        EXPECT_EQ(got.entities[i].pos, want.entities[i].pos) << what << ": entity " << i;
    }
    EXPECT_EQ(got.player.kind, want.player.kind) << what;
    EXPECT_EQ(got.player.pos, want.player.pos) << what;
    EXPECT_EQ(got.facing, want.facing) << what;
    EXPECT_EQ(got.eggs_destroyed, want.eggs_destroyed) << what;
    EXPECT_EQ(got.steps, want.steps) << what;
    EXPECT_TRUE(got.random == want.random) << what << ": the random source differs";
}

// The sound and pitch the next destroyed egg would get, read from a copy of the random source.
struct EggSound {
    int index;
    float pitch;
    bool operator==(const EggSound&) const = default;
};

EggSound next_egg_sound() {
    std::mt19937_64 copy = context().random;
    const uint64_t first = copy();
    const uint64_t second = copy();
    const float fraction = static_cast<float>(copy() & 0xFFFFFFu) / 16777216.0f;
    return {egg_sound_index(first, second), egg_sound_pitch(fraction)};
}

Direction facing_for(IVec2 step) {
    if (step.x > 0) return Direction::RIGHT;
    if (step.x < 0) return Direction::LEFT;
    return step.y < 0 ? Direction::UP : Direction::DOWN;
}

// A step request as the input code makes it: facing first, then the recorded step.
void request(IVec2 step) {
    const Direction before = g->facing;
    g->facing = facing_for(step);
    history_take_step(step, before);
}

struct StepCase {
    const char* name;
    Picture picture;
    IVec2 step;
};

const StepCase STEP_CASES[] = {
    {"plain egg broken", {"@e."}, {1, 0}},
    {"push egg into an empty hole", {"@pO"}, {1, 0}},
    {"push egg into a hole with one egg", {"@p1"}, {1, 0}},
    {"push egg into a hole with two eggs", {"@p2"}, {1, 0}},
    {"push egg fills a hole with three eggs", {"@p3"}, {1, 0}},
    {"push egg onto a ball's hole", {"@pB"}, {1, 0}},
    {"ball into an empty hole", {"@bO"}, {1, 0}},
    {"chain with its front dropping", {"@ppbpO"}, {1, 0}},
    {"chain moving on ground", {"@pbp.."}, {1, 0}},
    {"ball smashes a hard egg", {"..OO", "@bh.", "..#O"}, {1, 0}},
    {"blocked by a wall", {"@#"}, {1, 0}},
    {"push egg blocked by a plain egg", {"@pe"}, {1, 0}},
    {"diagonal push into a hole", {"...O", "..p.", ".@.."}, {1, -1}},
};

class StepUndo : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepUndo, UndoRestoresEveryByteAndRedoRepeatsTheStep) {
    const StepCase& c = GetParam();
    GameMemory record;
    fixture_world_load(record, c.picture, {10, 10});
    random_seed(1234);
    history_reset();
    // A plain step first, so the case's entry is not the first in the arrays.
    request({0, 1});
    request({0, -1});

    const Snapshot before = snapshot();
    const EggSound sound_first = next_egg_sound();
    request(c.step);
    const Snapshot after = snapshot();
    EXPECT_EQ(g->steps, before.steps + 1);

    ASSERT_TRUE(history_undo());
    expect_same(before, "after undo");
    EXPECT_TRUE(next_egg_sound() == sound_first) << "undo must put the random source back";
    ASSERT_TRUE(history_redo());
    expect_same(after, "after redo");
    EXPECT_FALSE(history_redo()) << "nothing is left to redo";
    ASSERT_TRUE(history_undo());
    expect_same(before, "after a second undo");
}

INSTANTIATE_TEST_SUITE_P(History, StepUndo, ::testing::ValuesIn(STEP_CASES),
                         [](const ::testing::TestParamInfo<StepCase>& param_info) {
                             std::string name = param_info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// A step keeps only what it changed: a plain walk keeps no tile and no entity, a push keeps the
// pushed egg and the filled hole, nothing of the cells the check looked at.
TEST(History, EntriesHoldOnlyWhatTheStepChanged) {
    GameMemory record;
    fixture_world_load(record, {"@.p.O"}, {10, 10});
    history_reset();
    request({1, 0}); // walk
    request({1, 0}); // push the egg one cell
    request({1, 0}); // push it into the hole
    const History& h = g->history;
    ASSERT_EQ(h.entries.size(), 3u);
    EXPECT_EQ(h.entries[0].tiles_end, 0u);
    EXPECT_EQ(h.entries[0].entities_end, 0u);
    EXPECT_EQ(h.entries[1].tiles_end, 0u) << "a push onto ground changes no tile";
    EXPECT_EQ(h.entries[1].entities_end, 1u);
    EXPECT_EQ(h.entries[2].tiles_end, 1u) << "the hole";
    EXPECT_EQ(h.entries[2].entities_end, 2u) << "the dropped egg";
}

// A new step after an undo drops what could be redone, with its changes.
TEST(History, ANewStepDropsTheRedoTail) {
    GameMemory record;
    fixture_world_load(record, {"@pO", "...", "..."}, {10, 10});
    history_reset();
    request({1, 0}); // the egg drops
    ASSERT_TRUE(history_undo());
    request({0, 1}); // walk down instead
    EXPECT_FALSE(history_redo());
    EXPECT_EQ(g->history.entries.size(), 1u);
    EXPECT_TRUE(g->history.tile_changes.empty());
    EXPECT_TRUE(g->history.entity_changes.empty());
    ASSERT_TRUE(history_undo());
    EXPECT_EQ(g->player.pos, (IVec2{10, 10}));
    EXPECT_EQ(g->entities[0].kind, EntityKind::PUSH_EGG);
    EXPECT_FALSE(history_undo()) << "undo goes back to the start of the run and no further";
}

// The solution's steps, one IVec2 each.
std::vector<IVec2> solution_steps() {
    std::vector<IVec2> steps = read_solution_moves();
    EXPECT_FALSE(steps.empty()) << "the committed solution could not be read";
    return steps;
}

// Plays the steps through `take`, noting the sound of every egg destroyed.
template <typename Take> std::vector<EggSound> play(size_t count, Take take) {
    std::vector<EggSound> sounds;
    for (size_t i = 0; i < count; ++i) {
        const EggSound next = next_egg_sound();
        const int eggs = g->eggs_destroyed;
        take(i);
        if (g->eggs_destroyed != eggs) sounds.push_back(next);
    }
    return sounds;
}

GameMemory* fresh_record(GameMemory& record) {
    record = GameMemory{};
    g = &record;
    level_build_builtin();
    history_reset();
    return g;
}

TEST(History, SolutionUndoneToTheStartIsAFreshRunAndReplaysTheSameSounds) {
    const std::vector<IVec2> steps = solution_steps();
    ASSERT_GT(steps.size(), 1000u);
    GameMemory record;
    fresh_record(record);
    const Snapshot start = snapshot();

    const std::vector<EggSound> first = play(steps.size(), [&](size_t i) { request(steps[i]); });
    ASSERT_EQ(g->eggs_destroyed, g->eggs_total) << "the solution finishes the run";
    const Snapshot finished = snapshot();

    size_t undone = 0;
    while (history_undo())
        ++undone;
    EXPECT_EQ(undone, steps.size());
    expect_same(start, "the solution undone");

    const std::vector<EggSound> redone = play(steps.size(), [](size_t) { history_redo(); });
    EXPECT_TRUE(redone == first) << "redo plays other sounds";
    expect_same(finished, "the solution redone");

    while (history_undo()) {}
    const std::vector<EggSound> retaken = play(steps.size(), [&](size_t i) { request(steps[i]); });
    EXPECT_TRUE(retaken == first) << "the steps taken again play other sounds";
    expect_same(finished, "the solution taken again");
}

// Restart builds what a new run builds, and undoing it gives the run back, random source
// included; redo restarts again.
TEST(History, RestartIsAFreshRunAndUndoGivesTheRunBack) {
    const std::vector<IVec2> steps = solution_steps();
    GameMemory fresh;
    fresh_record(fresh);
    const Snapshot start = snapshot();

    GameMemory record;
    fresh_record(record);
    // Far enough to have broken eggs, pushed some into holes and filled a hole.
    for (size_t i = 0; i < 120; ++i)
        request(steps[i]);
    ASSERT_GT(g->eggs_destroyed, 8);
    const Snapshot played = snapshot();

    history_restart();
    expect_same(start, "after restart");
    ASSERT_TRUE(history_undo());
    expect_same(played, "restart undone");
    ASSERT_TRUE(history_redo());
    expect_same(start, "restart redone");
    ASSERT_TRUE(history_undo());
    // The run goes on from where it stood, as if never restarted.
    for (size_t i = 120; i < steps.size(); ++i)
        request(steps[i]);
    EXPECT_EQ(g->eggs_destroyed, g->eggs_total);
}

int room_named(const char* name) {
    for (size_t i = 0; i < std::size(LEVEL_ROOMS); ++i) {
        if (std::strcmp(LEVEL_ROOMS[i].name, name) == 0) return static_cast<int>(i);
    }
    return -1;
}

// The room restart goes back to the state right after the step that brought the player into the
// room, counters and random source included, as one entry: undo gives the play back, redo and a
// second restart after more play go back to the same moment, and the run can still be finished
// from there by playing the room again.
TEST(History, RoomRestartGoesBackToTheRoomsEntryAsOneEntry) {
    const std::vector<IVec2> steps = solution_steps();
    const int lawn = room_named("FLOATING LAWN");
    ASSERT_GE(lawn, 0);
    GameMemory record;
    fresh_record(record);
    size_t i = 0;
    for (; i < steps.size() && room_at(g->player.pos) != lawn; ++i) {
        request(steps[i]);
        if (room_at(g->player.pos) < 0) {
            EXPECT_FALSE(history_restart_room()) << "a room restart outside rooms, step " << i;
        }
    }
    ASSERT_EQ(room_at(g->player.pos), lawn) << "the solution enters the lawn";
    const size_t entered_at = i;
    const Snapshot entered = snapshot();
    EXPECT_FALSE(history_restart_room()) << "nothing done since entering";

    // Into the room until eggs have dropped, staying inside it.
    const int eggs = g->eggs_destroyed;
    for (; g->eggs_destroyed < eggs + 2; ++i)
        request(steps[i]);
    ASSERT_EQ(room_at(g->player.pos), lawn);
    const Snapshot played = snapshot();
    const uint32_t entries = g->history.cursor;

    ASSERT_TRUE(history_restart_room());
    EXPECT_EQ(g->history.cursor, entries + 1) << "one entry";
    expect_same(entered, "after the room restart");
    ASSERT_TRUE(history_undo());
    expect_same(played, "room restart undone");
    ASSERT_TRUE(history_redo());
    expect_same(entered, "room restart redone");

    // More play after the restart, then again: the same moment, not the restart's own.
    for (size_t j = entered_at; g->eggs_destroyed < eggs + 1; ++j)
        request(steps[j]);
    ASSERT_TRUE(history_restart_room());
    expect_same(entered, "the second room restart");

    for (size_t j = entered_at; j < steps.size(); ++j)
        request(steps[j]);
    EXPECT_EQ(g->eggs_destroyed, g->eggs_total) << "the run finishes after the room restarts";
}

// The island is entered on its entry cell, once the second alley's ball has run: its room
// restart goes back to that moment and keeps the run (the walkway's hole the ball bridged stays
// filled, the ball stays gone). The island's rectangle once held the second alley, and the
// restart undid the ball's run.
TEST(History, IslandRestartKeepsTheBallsRun) {
    const std::vector<IVec2> steps = solution_steps();
    GameMemory record;
    fresh_record(record);
    const int island = room_named("ISLAND");
    ASSERT_GE(island, 0);
    const IVec2 entry = LEVEL_ROOMS[island].entry;
    const IVec2 bridge{entry.x - 1, entry.y};
    size_t i = 0;
    for (; i < steps.size() && room_at(g->player.pos) != island; ++i)
        request(steps[i]);
    ASSERT_EQ(room_at(g->player.pos), island) << "the solution enters the island";
    EXPECT_EQ(g->player.pos, entry) << "entered at step " << i;
    EXPECT_EQ(g->tiles[static_cast<size_t>(bridge.y * 128 + bridge.x)].kind, TileKind::EGG_FULL)
        << "the ball has bridged the moat";
    const Snapshot entered = snapshot();

    // Into the island until an egg has dropped, then back to its entry.
    const int eggs = g->eggs_destroyed;
    for (; i < steps.size() && g->eggs_destroyed == eggs; ++i)
        request(steps[i]);
    ASSERT_EQ(room_at(g->player.pos), island);
    ASSERT_TRUE(history_restart_room());
    expect_same(entered, "after the island's restart");
    for (const Entity& e : g->entities)
        EXPECT_FALSE(e.kind == EntityKind::BALL && e.pos.y == entry.y && e.pos.x > entry.x)
            << "the second alley's ball is back at " << e.pos.x;
}

TEST(History, RoomRestartOutsideEveryRoomDoesNothing) {
    GameMemory record;
    fresh_record(record);
    ASSERT_LT(room_at(g->player.pos), 0) << "the start is in no room";
    request({1, 0});
    const Snapshot before = snapshot();
    EXPECT_FALSE(history_restart_room());
    EXPECT_EQ(g->history.cursor, 1u);
    expect_same(before, "a refused room restart");
}

} // namespace
