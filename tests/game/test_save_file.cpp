// SPDX-License-Identifier: MIT
// The save's bytes: a run saved after each kind of step loads back equal field for field and
// byte for byte, history included; and every kind of damage is refused, never half-believed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "context.h"
#include "fixture_world.h"
#include "game_state.h"
#include "rules.h"
#include "run_history.h"
#include "save_file.h"

namespace {

constexpr IVec2 ORIGIN{20, 30};

// A world with something of every kind: eggs to break, push eggs and a ball to push into holes
// and chains, a hard egg to smash, walls to walk into.
const Picture WORLD = {
    "#########", //
    "#@e.pO.h#", //
    "#.pp.3..#", //
    "#.b....O#", //
    "#....b.h#", //
    "#########", //
};

int count_eggs() {
    int eggs = 0;
    for (const Entity& e : g->entities) {
        if (e.kind == EntityKind::EGG || e.kind == EntityKind::PUSH_EGG ||
            e.kind == EntityKind::HARD_EGG)
            ++eggs;
    }
    return eggs;
}

// The level: the world as drawn, counted, with the random source freshly seeded.
void load_level(GameMemory& record) {
    fixture_world_load(record, WORLD, ORIGIN);
    record.eggs_total = count_eggs();
    random_seed(42);
    record.history.random_at_start = context().random;
}

// A slow, obvious history recorder for the tests: it compares the world before and after a step
// cell by cell and entity by entity, and keeps the old value of everything that changed.
void take_recorded_step(IVec2 step, Direction facing) {
    const GameMemory before = *g;
    g->facing = facing;
    g->steps += 1;
    move_entity_ivec2(g->player, step);
    History& h = g->history;
    h.entries.resize(h.cursor);
    for (size_t i = 0; i < g->tiles.size(); ++i) {
        if (!fixture_same_tile(before.tiles[i], g->tiles[i]))
            h.tile_changes.push_back({static_cast<uint16_t>(i), before.tiles[i]});
    }
    for (size_t i = 0; i < g->entities.size(); ++i) {
        const Entity a = before.entities[i];
        const Entity b = g->entities[i];
        if (a.kind != b.kind || !(a.pos == b.pos))
            h.entity_changes.push_back({static_cast<uint16_t>(i), a});
    }
    h.entries.push_back(HistoryEntry{
        .kind = HistoryKind::STEP,
        .facing_before = before.facing,
        .facing_after = facing,
        .step = step,
        .player_before = before.player.pos,
        .eggs_destroyed_before = before.eggs_destroyed,
        .steps_before = before.steps,
        .tiles_end = static_cast<uint32_t>(h.tile_changes.size()),
        .entities_end = static_cast<uint32_t>(h.entity_changes.size()),
    });
    h.cursor = static_cast<uint32_t>(h.entries.size());
}

struct Step {
    IVec2 step;
    Direction facing;
};

constexpr Step R{{1, 0}, Direction::RIGHT};
constexpr Step L{{-1, 0}, Direction::LEFT};
constexpr Step D{{0, 1}, Direction::DOWN};
constexpr Step U{{0, -1}, Direction::UP};
constexpr Step DR{{1, 1}, Direction::RIGHT};

struct RoundTripCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

const RoundTripCase ROUND_TRIPS[] = {
    {"fresh", {}},
    {"breaks an egg", {R}},
    {"pushes an egg into a hole", {R, R, R}},
    {"fills a hole with its fourth egg", {D, R, R, R}},
    {"pushes a chain", {D, R}},
    {"blocked against a wall", {U, U, L}},
    {"pushes a ball, then a diagonal step", {D, D, R, DR}},
    {"pushes a ball into a hard egg", {D, D, D, D, R, R, R, R, R}},
};

void expect_same_run(const GameMemory& a, const std::mt19937_64& a_random, const GameMemory& b) {
    for (size_t i = 0; i < a.tiles.size(); ++i)
        ASSERT_TRUE(fixture_same_tile(a.tiles[i], b.tiles[i])) << "tile " << i;
    ASSERT_EQ(a.entities.size(), b.entities.size());
    for (size_t i = 0; i < a.entities.size(); ++i)
        EXPECT_TRUE(same_entity(a.entities[i], b.entities[i])) << "entity " << i;
    EXPECT_EQ(a.player.pos, b.player.pos);
    EXPECT_EQ(a.facing, b.facing);
    EXPECT_EQ(a.eggs_destroyed, b.eggs_destroyed);
    EXPECT_EQ(a.eggs_total, b.eggs_total);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.move_timer, b.move_timer);
    EXPECT_EQ(a.screen, b.screen);
    EXPECT_TRUE(a_random == context().random);
    const History& ha = a.history;
    const History& hb = b.history;
    ASSERT_EQ(ha.entries.size(), hb.entries.size());
    for (size_t i = 0; i < ha.entries.size(); ++i)
        EXPECT_TRUE(same_history_entry(ha.entries[i], hb.entries[i])) << "entry " << i;
    ASSERT_EQ(ha.tile_changes.size(), hb.tile_changes.size());
    for (size_t i = 0; i < ha.tile_changes.size(); ++i) {
        EXPECT_EQ(ha.tile_changes[i].cell, hb.tile_changes[i].cell);
        EXPECT_TRUE(fixture_same_tile(ha.tile_changes[i].before, hb.tile_changes[i].before));
    }
    ASSERT_EQ(ha.entity_changes.size(), hb.entity_changes.size());
    for (size_t i = 0; i < ha.entity_changes.size(); ++i) {
        EXPECT_EQ(ha.entity_changes[i].index, hb.entity_changes[i].index);
        EXPECT_TRUE(same_entity(ha.entity_changes[i].before, hb.entity_changes[i].before));
    }
    EXPECT_EQ(ha.cursor, hb.cursor);
    EXPECT_TRUE(ha.random_at_start == hb.random_at_start);
}

class SaveRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// After every step of the case: save, load into the fresh level, compare, and save again.
TEST_P(SaveRoundTrip, LoadsBackEqualAfterEveryStep) {
    GameMemory level;
    load_level(level);
    GameMemory played = level;
    g = &played;
    int step_count = 0;
    for (const Step& s : GetParam().steps) {
        take_recorded_step(s.step, s.facing);
        ++step_count;
        played.move_timer = 0.05f * static_cast<float>(step_count % 4);
        played.screen = Screen::PLAYING;
        const std::mt19937_64 random = context().random;

        std::pmr::vector<uint8_t> bytes;
        save_encode(bytes);
        SavedRun run = saved_run_empty();
        const char* why = nullptr;
        ASSERT_TRUE(save_decode(bytes.data(), bytes.size(), level, run, &why)) << why;

        GameMemory loaded = level;
        g = &loaded;
        random_seed(7); // anything but the saved state
        save_apply(run);
        expect_same_run(played, random, loaded);
        std::pmr::vector<uint8_t> again;
        save_encode(again);
        EXPECT_TRUE(bytes == again) << "after step " << step_count;
        g = &played;
    }
    EXPECT_EQ(played.steps, static_cast<int>(GetParam().steps.size()));
}

// A test name from a case's name: letters and digits kept, the rest as underscores.
std::string case_name(const char* text) {
    std::string name = text;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveRoundTrip, ::testing::ValuesIn(ROUND_TRIPS),
                         [](const auto& p) { return case_name(p.param.name); });

// The steps the round trip table relies on do what their names say.
TEST(SaveRoundTripWorld, TheStepsReachWhatTheirNamesSay) {
    GameMemory level;
    load_level(level);
    GameMemory played = level;
    g = &played;
    for (Step s : {D, D, D, D, R, R, R, R, R})
        take_recorded_step(s.step, s.facing);
    EXPECT_EQ(tile_at({ORIGIN.x + 7, ORIGIN.y + 4}).kind, TileKind::EGG_FULL) << "smashed";
    EXPECT_EQ(played.eggs_destroyed, 1);
    EXPECT_EQ(played.history.entries.size(), 9u);
    EXPECT_FALSE(played.history.tile_changes.empty());
}

// A good save of a run a few steps in, with a history where one step was undone.
struct GoodSave {
    GameMemory level;
    GameMemory played;
    std::pmr::vector<uint8_t> bytes;
};

void make_good_save(GoodSave& s) {
    load_level(s.level);
    s.played = s.level;
    g = &s.played;
    for (Step step : {R, D, R, R, R})
        take_recorded_step(step.step, step.facing);
    s.played.history.cursor -= 1;
    save_encode(s.bytes);
}

// Offsets of the body's sections, for a level with `entities` entities.
constexpr size_t AT_TILES = SAVE_HEADER_SIZE + 4;
constexpr size_t AT_PLAYER = AT_TILES + 3 * GRID_SIZE * GRID_SIZE;
constexpr size_t AT_FACING = AT_PLAYER + 9;
constexpr size_t AT_ENTITY_COUNT = AT_FACING + 1;
size_t at_entity(size_t i) {
    return AT_ENTITY_COUNT + 4 + 9 * i;
}
size_t at_counters(size_t entities) {
    return at_entity(entities);
}
size_t at_random(size_t entities) {
    return at_counters(entities) + 12 + 4 + 1;
}
size_t at_history(size_t entities) {
    return at_random(entities) + 4 + 313 * 8;
}

void put32(std::pmr::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

// A damaged save made to look whole again: the body's length and checksum match it, so only
// the body's own checks can refuse it.
void reseal(std::pmr::vector<uint8_t>& b) {
    put32(b, 16, static_cast<uint32_t>(b.size() - SAVE_HEADER_SIZE));
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = SAVE_HEADER_SIZE; i < b.size(); ++i) {
        crc ^= b[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(b, 20, ~crc);
}

struct Damage {
    const char* name;
    std::function<void(std::pmr::vector<uint8_t>&, size_t entities)> apply;
    bool resealed; // the checksum is made to match again
};

const Damage DAMAGES[] = {
    {"empty", [](auto& b, size_t) { b.clear(); }, false},
    {"another magic", [](auto& b, size_t) { b[0] = 'X'; }, false},
    {"another version", [](auto& b, size_t) { put32(b, 8, SAVE_VERSION + 1); }, false},
    {"another level", [](auto& b, size_t) { b[12] ^= 1; }, false},
    {"a flipped body bit", [](auto& b, size_t) { b[AT_TILES + 100] ^= 4; }, false},
    {"a body longer than the file", [](auto& b, size_t) { put32(b, 16, 1u << 30); }, false},
    {"a trailing byte", [](auto& b, size_t) { b.push_back(0); }, true},
    {"an absurd tile count", [](auto& b, size_t) { put32(b, AT_TILES - 4, 0xFFFFFFFFu); }, true},
    {"a tile of unknown kind", [](auto& b, size_t) { b[AT_TILES + 3 * 500] = 200; }, true},
    {"a wall knocked down",
     [](auto& b, size_t) { b[AT_TILES + 3 * (ORIGIN.y * GRID_SIZE + ORIGIN.x) + 1] = 0; }, true},
    {"a wall raised", [](auto& b, size_t) { b[AT_TILES + 3 * 5 + 1] = 1; }, true},
    {"the player off the grid", [](auto& b, size_t) { put32(b, AT_PLAYER + 1, 128); }, true},
    {"the player at a negative row", [](auto& b, size_t) { put32(b, AT_PLAYER + 5, 0xFFFFFFFFu); },
     true},
    {"the player not a player", [](auto& b, size_t) { b[AT_PLAYER] = 2; }, true},
    {"an unknown facing", [](auto& b, size_t) { b[AT_FACING] = 4; }, true},
    {"an absurd entity count", [](auto& b, size_t) { put32(b, AT_ENTITY_COUNT, 0x7FFFFFFFu); },
     true},
    {"an entity that changed kind", [](auto& b, size_t) { b[at_entity(2)] = 5; }, true},
    {"an entity off the grid", [](auto& b, size_t) { put32(b, at_entity(7) + 1, 1000); }, true},
    {"a destroyed entity on the grid",
     [](auto& b, size_t) {
         b[at_entity(7)] = 0; // kind NONE but still at its cell
     },
     true},
    {"destroyed eggs that do not add up", [](auto& b, size_t e) { b[at_counters(e)] += 1; }, true},
    {"another egg total", [](auto& b, size_t e) { put32(b, at_counters(e) + 4, 99); }, true},
    {"a negative step count", [](auto& b, size_t e) { put32(b, at_counters(e) + 8, 0x80000000u); },
     true},
    {"a NaN step timer", [](auto& b, size_t e) { put32(b, at_counters(e) + 12, 0x7FC00000u); },
     true},
    {"a step timer past the interval",
     [](auto& b, size_t e) {
         float one = 1.0f;
         uint32_t bits = 0;
         std::memcpy(&bits, &one, 4);
         put32(b, at_counters(e) + 12, bits);
     },
     true},
    {"an unknown screen", [](auto& b, size_t e) { b[at_counters(e) + 16] = 3; }, true},
    {"an absurd random word count", [](auto& b, size_t e) { put32(b, at_random(e), 1u << 31); },
     true},
    {"an absurd history length", [](auto& b, size_t e) { put32(b, at_history(e), 0xFFFFFFF0u); },
     true},
    {"a history entry of unknown kind", [](auto& b, size_t e) { b[at_history(e) + 4] = 9; }, true},
    {"a history step of two cells", [](auto& b, size_t e) { put32(b, at_history(e) + 4 + 3, 2); },
     true},
    {"a history tile off the grid",
     [](auto& b, size_t e) {
         // The first tile change follows the five entries of 35 bytes and its count.
         const size_t at = at_history(e) + 4 + 5 * 35 + 4;
         b[at] = 0xFF;
         b[at + 1] = 0xFF;
     },
     true},
    {"a history whose slices run past its changes",
     [](auto& b, size_t e) { put32(b, at_history(e) + 4 + 4 * 35 + 27, 0xFFFFFFFFu); }, true},
    {"a history cursor past its end",
     [](auto& b, size_t) { put32(b, b.size() - 4 - 313 * 8 - 4, 6); }, true},
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class SaveDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(SaveDamage, IsRefusedWithAReason) {
    GoodSave s;
    make_good_save(s);
    const Damage& damage = GetParam();
    damage.apply(s.bytes, s.level.entities.size());
    if (damage.resealed) reseal(s.bytes);
    SavedRun run = saved_run_empty();
    const char* why = nullptr;
    EXPECT_FALSE(save_decode(s.bytes.data(), s.bytes.size(), s.level, run, &why));
    ASSERT_NE(why, nullptr);
    EXPECT_GT(std::strlen(why), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, SaveDamage, ::testing::ValuesIn(DAMAGES),
                         [](const auto& p) { return case_name(p.param.name); });

// The table's good save itself loads (so every refusal above is the damage's doing), and so does
// it resealed unchanged.
TEST(SaveDamageTable, TheUndamagedSaveLoads) {
    GoodSave s;
    make_good_save(s);
    reseal(s.bytes);
    SavedRun run = saved_run_empty();
    const char* why = nullptr;
    EXPECT_TRUE(save_decode(s.bytes.data(), s.bytes.size(), s.level, run, &why)) << why;
    EXPECT_EQ(run.history.cursor, 4u);
    EXPECT_EQ(run.history.entries.size(), 5u);
}

// Every cut of a save, at every length, is refused: a crash that tore a write could leave any.
TEST(SaveDamageTable, EveryTruncationIsRefused) {
    GoodSave s;
    make_good_save(s);
    SavedRun run = saved_run_empty();
    for (size_t length = 0; length < s.bytes.size(); ++length) {
        const char* why = nullptr;
        ASSERT_FALSE(save_decode(s.bytes.data(), length, s.level, run, &why)) << length;
    }
}

// Truncated and resealed, so the checksum matches: the sizes inside still refuse it, at every
// length across the end of the tiles and through the history.
TEST(SaveDamageTable, EveryResealedTruncationIsRefused) {
    GoodSave s;
    make_good_save(s);
    SavedRun run = saved_run_empty();
    for (size_t length = SAVE_HEADER_SIZE; length < s.bytes.size(); ++length) {
        if (length > AT_TILES + 16 && length < AT_PLAYER - 16) continue; // the tiles' middle
        std::pmr::vector<uint8_t> cut(s.bytes.begin(), s.bytes.begin() + length);
        reseal(cut);
        const char* why = nullptr;
        ASSERT_FALSE(save_decode(cut.data(), cut.size(), s.level, run, &why)) << length;
    }
}

} // namespace
