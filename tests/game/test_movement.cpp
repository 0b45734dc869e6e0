// SPDX-License-Identifier: MIT
// Moving and pushing: every pairing of mover with occupant and with target tile, chains, holes
// filling up, diagonal steps, and steps at the grid's edge.
#include <gtest/gtest.h>

#include <vector>

#include "fixture_world.h"
#include "game_state.h"
#include "rules.h"

namespace {

constexpr IVec2 ORIGIN{8, 8};
constexpr IVec2 RIGHT{1, 0};

// The mover of a one-row case stands in its first cell: the player, or the entity there.
Entity& mover_at(IVec2 cell) {
    if (g->player.pos == cell) return g->player;
    Entity* entity = fixture_entity_at(cell);
    EXPECT_NE(entity, nullptr) << "no mover at the picture's first cell";
    return entity != nullptr ? *entity : g->player;
}

// The cells whose tile differs from the snapshot, in row-major order.
std::vector<IVec2> changed_cells(const std::pmr::vector<Tile>& before) {
    std::vector<IVec2> cells;
    for (int i = 0; i < GRID_SIZE * GRID_SIZE; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (!fixture_same_tile(before[at], g->tiles[at]))
            cells.push_back({i % GRID_SIZE, i / GRID_SIZE});
    }
    return cells;
}

struct RowCase {
    const char* name;
    const char* before; // the mover in the first cell
    const char* after;
    bool result;
    int eggs_destroyed;
};

// One step to the right for each pairing of mover (player, push egg, ball) with what stands on
// the target cell and with the target tile, and for chains of pushed entities.
constexpr RowCase ROW_CASES[] = {
    // No occupant: the target tile decides.
    {"player onto rock", "@.", ".@", true, 0},
    {"player onto dirt", "@:", ".@", true, 0},
    {"player onto grass", "@\"", ".@", true, 0},
    {"player onto sand", "@,", ".@", true, 0},
    {"player onto egg ground", "@F", ".@", true, 0},
    {"player into rock wall", "@#", "@#", false, 0},
    {"player into egg-kind wall", "@X", "@X", false, 0},
    {"player into hole", "@O", "@O", false, 0},
    {"player into hole with one egg", "@1", "@1", false, 0},
    {"player into hole with two eggs", "@2", "@2", false, 0},
    {"player into hole with three eggs", "@3", "@3", false, 0},
    {"player into ball's hole", "@B", "@B", false, 0},
    {"push egg onto rock", "p.", ".p", true, 0},
    {"push egg onto sand", "p,", ".p", true, 0},
    {"push egg onto egg ground", "pF", ".p", true, 0},
    {"push egg into wall", "p#", "p#", false, 0},
    {"push egg into egg-kind wall", "pX", "pX", false, 0},
    {"push egg into hole", "pO", ".1", true, 1},
    {"push egg into hole with one egg", "p1", ".2", true, 1},
    {"push egg into hole with two eggs", "p2", ".3", true, 1},
    {"push egg into hole with three eggs", "p3", ".F", true, 1},
    {"push egg into ball's hole reports false", "pB", ".F", false, 1},
    {"ball onto rock", "b.", ".b", true, 0},
    {"ball onto grass", "b\"", ".b", true, 0},
    {"ball into wall", "b#", "b#", false, 0},
    {"ball into hole", "bO", ".B", true, 0},
    {"ball into hole with one egg", "b1", ".F", true, 0},
    {"ball into hole with two eggs", "b2", ".F", true, 0},
    {"ball into hole with three eggs", "b3", ".F", true, 0},
    {"ball into ball's hole", "bB", "bB", false, 0},
    // An occupant of kind PLAYER blocks every mover.
    {"player against player entity", "@P.", "@P.", false, 0},
    {"push egg against player entity", "pP.", "pP.", false, 0},
    {"ball against player entity", "bP.", "bP.", false, 0},
    // Eggs break only under the player.
    {"player breaks egg and steps in", "@e.", ".@.", true, 1},
    {"player breaks egg before a wall", "@e#", ".@#", true, 1},
    {"push egg against egg", "pe.", "pe.", false, 0},
    {"ball against egg", "be.", "be.", false, 0},
    // Pushable occupants are pushed by every mover.
    {"player pushes push egg", "@p.", ".@p", true, 0},
    {"player pushes ball", "@b.", ".@b", true, 0},
    {"push egg pushes push egg", "pp.", ".pp", true, 0},
    {"push egg pushes ball", "pb.", ".pb", true, 0},
    {"ball pushes push egg", "bp.", ".bp", true, 0},
    {"ball pushes ball", "bb.", ".bb", true, 0},
    {"pushed push egg against wall", "@p#", "@p#", false, 0},
    {"pushed ball against wall", "pb#", "pb#", false, 0},
    // Hard eggs break only under a ball, which then enters the smashed cell.
    {"player against hard egg", "@h.", "@h.", false, 0},
    {"push egg against hard egg", "ph.", "ph.", false, 0},
    {"ball smashes hard egg", "bh.", "FbF", true, 1},
    {"player pushes ball into hard egg", "@bh.", ".@bF", true, 1},
    // Chains.
    {"three push eggs into hole", "@pppO", ".@pp1", true, 1},
    {"egg and ball, ball into hole", "@pbO", ".@pB", true, 0},
    {"ball and egg, egg into hole", "@bpO", ".@b1", true, 1},
    {"chain against egg", "@ppe.", "@ppe.", false, 0},
    {"chain against hard egg", "@pph.", "@pph.", false, 0},
    {"chain against wall", "@pp#", "@pp#", false, 0},
    {"player pushes ball into ball's hole", "@bB", "@bB", false, 0},
    {"player pushes egg into ball's hole", "@pB", "@.F", false, 1},
};

TEST(Movement, EveryMoverOccupantAndTileCombination) {
    for (const RowCase& c : ROW_CASES) {
        SCOPED_TRACE(c.name);
        GameMemory record;
        fixture_world_load(record, {c.before}, ORIGIN);
        const size_t entity_count = g->entities.size();
        const bool result = move_entity_ivec2(mover_at(ORIGIN), RIGHT);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(fixture_world_picture(ORIGIN, {c.before}), Picture{c.after});
        EXPECT_EQ(g->eggs_destroyed, c.eggs_destroyed);
        EXPECT_EQ(g->entities.size(), entity_count);
    }
}

TEST(Movement, BrokenEggLeavesItsMarkAndADeadEntry) {
    GameMemory record;
    fixture_world_load(record, {"@e#"}, ORIGIN);
    EXPECT_TRUE(move_entity_ivec2(g->player, RIGHT));
    const IVec2 egg_cell{ORIGIN.x + 1, ORIGIN.y};
    EXPECT_EQ(g->player.pos, egg_cell);
    EXPECT_EQ(tile_at(egg_cell).feature, TileFeature::BROKEN_EGG);
    EXPECT_EQ(tile_at(egg_cell).kind, TileKind::ROCK);
    ASSERT_EQ(g->entities.size(), 1u);
    EXPECT_EQ(g->entities[0].kind, EntityKind::NONE);
    EXPECT_EQ(g->entities[0].pos, (IVec2{-1, -1}));
}

// The tile rules still follow the break: an egg standing on a wall breaks, the player stays.
TEST(Movement, EggBreakThenTileRulesStillApply) {
    GameMemory record;
    fixture_world_load(record, {"@e."}, ORIGIN);
    const IVec2 egg_cell{ORIGIN.x + 1, ORIGIN.y};
    tile_at(egg_cell).height = TileHeight::WALL;
    EXPECT_FALSE(move_entity_ivec2(g->player, RIGHT));
    EXPECT_EQ(g->player.pos, ORIGIN);
    EXPECT_EQ(g->eggs_destroyed, 1);
    EXPECT_EQ(g->entities[0].kind, EntityKind::NONE);
    EXPECT_EQ(tile_at(egg_cell).feature, TileFeature::BROKEN_EGG);
}

// Only the kinds of the hard egg's cell and its four neighbours change: a wall stays a wall,
// features stay, an entity on a neighbour stays, the diagonal cells are untouched.
TEST(Movement, SmashedHardEggCoversFiveCellsOnly) {
    const Picture before = {
        "..e..", ".#hx.", ".....", "..b..", "..@..",
    };
    GameMemory record;
    fixture_world_load(record, before, ORIGIN);
    const IVec2 egg_cell{ORIGIN.x + 2, ORIGIN.y + 1};
    tile_at(egg_cell).feature = TileFeature::MUSHROOMS;
    const std::pmr::vector<Tile> tiles = g->tiles;

    EXPECT_TRUE(move_entity_ivec2(g->player, {0, -1}));
    EXPECT_TRUE(move_entity_ivec2(g->player, {0, -1}));
    const Picture expected = {
        "..e..", ".Xb+.", "..@..", ".....", ".....",
    };
    EXPECT_EQ(fixture_world_picture(ORIGIN, before), expected);
    EXPECT_EQ(g->eggs_destroyed, 1);
    const std::vector<IVec2> five = {{ORIGIN.x + 2, ORIGIN.y},
                                     {ORIGIN.x + 1, ORIGIN.y + 1},
                                     {ORIGIN.x + 2, ORIGIN.y + 1},
                                     {ORIGIN.x + 3, ORIGIN.y + 1},
                                     {ORIGIN.x + 2, ORIGIN.y + 2}};
    EXPECT_EQ(changed_cells(tiles), five);
    EXPECT_EQ(tile_at(egg_cell).feature, TileFeature::MUSHROOMS);
    EXPECT_EQ(tile_at({ORIGIN.x + 2, ORIGIN.y}).kind, TileKind::EGG_FULL);
    EXPECT_EQ(g->entities[0].kind, EntityKind::EGG);
}

TEST(Movement, SmashedHardEggOnAWallStopsTheBall) {
    GameMemory record;
    fixture_world_load(record, {"@bh."}, ORIGIN);
    const IVec2 egg_cell{ORIGIN.x + 2, ORIGIN.y};
    tile_at(egg_cell).height = TileHeight::WALL;
    EXPECT_FALSE(move_entity_ivec2(g->player, RIGHT));
    EXPECT_EQ(fixture_world_picture(ORIGIN, {"@bh."}), Picture{"@bXF"});
    EXPECT_EQ(g->eggs_destroyed, 1);
    EXPECT_EQ(tile_at({ORIGIN.x + 1, ORIGIN.y}).kind, TileKind::EGG_FULL);
}

// Each picture is the world after one more step to the right.
void expect_step_sequence(GameMemory& record, const Picture& start,
                          const std::vector<const char*>& after_each) {
    fixture_world_load(record, start, ORIGIN);
    for (size_t i = 0; i < after_each.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i + 1);
        move_entity_ivec2(g->player, RIGHT);
        EXPECT_EQ(fixture_world_picture(ORIGIN, start), Picture{after_each[i]});
    }
}

TEST(Movement, HoleFillsWithFourEggs) {
    GameMemory record;
    expect_step_sequence(record, {"@ppppO"}, {".@ppp1", "..@pp2", "...@p3", "....@F", ".....@"});
    EXPECT_EQ(g->eggs_destroyed, 4);
}

TEST(Movement, HoleFillsWithABallThenAnEgg) {
    GameMemory record;
    expect_step_sequence(record, {"@pbO."}, {".@pB.", ".@.F.", "..@F.", "...@."});
    EXPECT_EQ(g->eggs_destroyed, 1);
}

TEST(Movement, BallFillsAPartlyFilledHole) {
    GameMemory record;
    expect_step_sequence(record, {"@bpO."}, {".@b1.", "..@F.", "...@."});
    EXPECT_EQ(g->eggs_destroyed, 1);
}

TEST(Movement, EggOntoBallsHoleReportsFalseThenTheWayIsOpen) {
    GameMemory record;
    fixture_world_load(record, {"@pB"}, ORIGIN);
    EXPECT_FALSE(move_entity_ivec2(g->player, RIGHT));
    EXPECT_EQ(fixture_world_picture(ORIGIN, {"@pB"}), Picture{"@.F"});
    EXPECT_EQ(g->eggs_destroyed, 1);
    EXPECT_TRUE(move_entity_ivec2(g->player, RIGHT));
    EXPECT_EQ(fixture_world_picture(ORIGIN, {"@pB"}), Picture{".@F"});
}

TEST(Movement, DiagonalStepPushesDiagonally) {
    const Picture before = {
        "....",
        "..p.",
        ".b..",
        "@...",
    };
    GameMemory record;
    fixture_world_load(record, before, ORIGIN);
    EXPECT_TRUE(move_entity_ivec2(g->player, {1, -1}));
    const Picture expected = {
        "...p",
        "..b.",
        ".@..",
        "....",
    };
    EXPECT_EQ(fixture_world_picture(ORIGIN, before), expected);
}

// The ball comes diagonally, yet the smash covers the four orthogonal neighbours only.
TEST(Movement, DiagonalBallSmashesHardEggOrthogonally) {
    const Picture before = {
        ".....",
        "..h..",
        ".b...",
        "@....",
    };
    GameMemory record;
    fixture_world_load(record, before, ORIGIN);
    EXPECT_TRUE(move_entity_ivec2(g->player, {1, -1}));
    const Picture expected = {
        "..F..",
        ".FbF.",
        ".@F..",
        ".....",
    };
    EXPECT_EQ(fixture_world_picture(ORIGIN, before), expected);
    EXPECT_EQ(tile_at(g->player.pos).kind, TileKind::ROCK);
    EXPECT_EQ(g->eggs_destroyed, 1);
}

// The search stops at the first entity on the cell in list order, whatever its kind; a dead
// entry there means no occupant.
TEST(Movement, FirstEntityOnTheCellDecides) {
    const IVec2 cell{ORIGIN.x + 1, ORIGIN.y};
    {
        SCOPED_TRACE("push egg listed before an egg");
        GameMemory record;
        fixture_world_load(record, {"@p."}, ORIGIN);
        g->entities.push_back({EntityKind::EGG, cell});
        EXPECT_TRUE(move_entity_ivec2(g->player, RIGHT));
        EXPECT_EQ(g->entities[0].pos, (IVec2{ORIGIN.x + 2, ORIGIN.y}));
        EXPECT_EQ(g->entities[1].kind, EntityKind::EGG);
        EXPECT_EQ(g->eggs_destroyed, 0);
    }
    {
        SCOPED_TRACE("dead entry listed before a hard egg");
        GameMemory record;
        fixture_world_load(record, {"@."}, ORIGIN);
        g->entities.push_back({EntityKind::NONE, cell});
        g->entities.push_back({EntityKind::HARD_EGG, cell});
        EXPECT_TRUE(move_entity_ivec2(g->player, RIGHT));
        EXPECT_EQ(g->player.pos, cell);
        EXPECT_EQ(g->entities[1].kind, EntityKind::HARD_EGG);
    }
}

struct EdgeCase {
    const char* name;
    const char* row;
    IVec2 origin;
    IVec2 step;
    const char* after;
    bool result;
};

// An outward step at the edge clamps to the mover's own cell and is blocked; a pushed entity
// must not find itself there and push itself forever. A diagonal at the edge keeps its inward
// part.
constexpr EdgeCase EDGE_CASES[] = {
    {"push egg at the right edge", ".@p", {GRID_SIZE - 3, 40}, {1, 0}, ".@p", false},
    {"ball at the left edge", "b@.", {0, 40}, {-1, 0}, "b@.", false},
    {"chain at the right edge", "@pb", {GRID_SIZE - 3, 40}, {1, 0}, "@pb", false},
    {"player at the left edge", "@..", {0, 40}, {-1, 0}, "@..", false},
    {"push egg at the top edge, diagonal", "@p..", {GRID_SIZE - 40, 0}, {1, -1}, ".@p.", true},
    {"push egg in the top-right corner", ".@p", {GRID_SIZE - 3, 0}, {1, -1}, ".@p", false},
};

TEST(Movement, StepsAtTheGridEdge) {
    for (const EdgeCase& c : EDGE_CASES) {
        SCOPED_TRACE(c.name);
        GameMemory record;
        fixture_world_load(record, {c.row}, c.origin);
        EXPECT_EQ(move_entity_ivec2(g->player, c.step), c.result);
        EXPECT_EQ(fixture_world_picture(c.origin, {c.row}), Picture{c.after});
    }
}

// A hard egg on the edge has neighbours off the grid; only the ones on it change. On the right
// edge an unguarded write would land on the first cell of the next row.
TEST(Movement, HardEggOnTheEdgeLeavesOutOffGridNeighbours) {
    {
        SCOPED_TRACE("right edge");
        GameMemory record;
        const IVec2 origin{GRID_SIZE - 3, 60};
        fixture_world_load(record, {"@bh"}, origin);
        const std::pmr::vector<Tile> tiles = g->tiles;
        EXPECT_TRUE(move_entity_ivec2(g->player, RIGHT));
        const std::vector<IVec2> cells = {
            {GRID_SIZE - 1, 59}, {GRID_SIZE - 2, 60}, {GRID_SIZE - 1, 60}, {GRID_SIZE - 1, 61}};
        EXPECT_EQ(changed_cells(tiles), cells);
    }
    {
        SCOPED_TRACE("top-left corner");
        GameMemory record;
        fixture_world_load(record, {"hb@"}, {0, 0});
        const std::pmr::vector<Tile> tiles = g->tiles;
        EXPECT_TRUE(move_entity_ivec2(g->player, {-1, 0}));
        const std::vector<IVec2> cells = {{0, 0}, {1, 0}, {0, 1}};
        EXPECT_EQ(changed_cells(tiles), cells);
    }
}

} // namespace
