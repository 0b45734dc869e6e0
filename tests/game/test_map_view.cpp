// SPDX-License-Identifier: MIT
// The level map: how it opens and closes, that it holds the player still, and that every cell
// lands on its own square with the colour of what is there now.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "fixture_world.h"
#include "game_state.h"
#include "level_rooms.h"
#include "map_view.h"
#include "test_host.h"

namespace {

// A walled room on an otherwise all-wall grid, so the map shows just the room and its walls.
// clang-format off
const Picture ROOM = {
    "##########",
    "#...e.p.O#",
    "#.@...h.2#",
    "#...b...O#",
    "##########",
};
// clang-format on
constexpr IVec2 ORIGIN{40, 60};

IVec2 at(int col, int row) {
    return {ORIGIN.x + col, ORIGIN.y + row};
}

bool same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class LevelMap : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / "vorrel_map_XXXXXX";
        std::string pattern = dir_.string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        host_open(dir_.string());
        host_record_ = g;
        fixture_world_load(room_, ROOM, ORIGIN);
        for (Tile& t : g->tiles) {
            if (t.kind == TileKind::ROCK && t.height == TileHeight::GROUND)
                t.height = TileHeight::WALL;
        }
        // The room's own floor, drawn as rock ground by the picture, back to ground.
        for (int row = 0; row < static_cast<int>(ROOM.size()); ++row)
            for (int col = 0; col < static_cast<int>(ROOM[0].size()); ++col)
                if (ROOM[static_cast<size_t>(row)][static_cast<size_t>(col)] != '#')
                    tile_at(at(col, row)).height = TileHeight::GROUND;
        g->eggs_total = 3; // so the run does not count as finished
        g->screen = Screen::PLAYING;
        host_frame();
    }
    void TearDown() override {
        g = host_record_;
        host_close();
        std::filesystem::remove_all(dir_);
    }
    // The colour drawn in the middle of a cell's square on the map, in the last frame.
    static Color shown(IVec2 cell) {
        const MapLayout m = map_layout(GetScreenWidth(), GetScreenHeight());
        const int x = m.x + (cell.x - m.first.x) * m.cell_size + m.cell_size / 2;
        const int y = m.y + (cell.y - m.first.y) * m.cell_size + m.cell_size / 2;
        Image shot = host_capture();
        const Color c = GetImageColor(shot, x, y);
        UnloadImage(shot);
        return c;
    }
    std::filesystem::path dir_;
    GameMemory room_;
    GameMemory* host_record_ = nullptr;
};

TEST_F(LevelMap, OpensWithMOrTabAndClosesOnAnyKeyOrClick) {
    const int openers[] = {KEY_M, KEY_TAB};
    const int closers[] = {KEY_M, KEY_TAB, KEY_A, KEY_SPACE, KEY_ENTER, -1}; // -1: a click
    for (int opener : openers) {
        for (int closer : closers) {
            SCOPED_TRACE(testing::Message() << "open " << opener << ", close " << closer);
            host_tap(opener);
            EXPECT_TRUE(g->map_open);
            host_frames(3);
            EXPECT_TRUE(g->map_open) << "the map stays until a key or click";
            if (closer < 0) {
                host_mouse_down();
                host_frame();
                host_mouse_up();
                host_frame();
            } else {
                host_tap(closer);
            }
            EXPECT_FALSE(g->map_open);
            EXPECT_EQ(g->screen, Screen::PLAYING);
        }
    }
    // The window-size and screenshot keys keep it open, so the map can be captured.
    host_tap(KEY_M);
    for (int key : {KEY_F12, KEY_F5, KEY_LEFT_CONTROL}) {
        host_tap(key);
        EXPECT_TRUE(g->map_open) << key;
    }
}

// Any key pressed closes the map, so only a key held from before can ask for steps meanwhile.
TEST_F(LevelMap, ThePlayerStaysStillWhileItIsOpen) {
    host_key_down(KEY_RIGHT);
    host_frames(2);
    ASSERT_EQ(g->steps, 1);
    host_tap(KEY_M);
    ASSERT_TRUE(g->map_open);
    const IVec2 held_at = g->player.pos;
    const int steps = g->steps;
    host_frames(40); // several step intervals with the arrow still held
    EXPECT_TRUE(g->map_open);
    EXPECT_EQ(g->player.pos, held_at);
    EXPECT_EQ(g->steps, steps);
    host_tap(KEY_M);
    ASSERT_FALSE(g->map_open);
    host_frames(40);
    host_key_up(KEY_RIGHT);
    EXPECT_GT(g->steps, steps) << "steps resume once the map is closed";
}

TEST_F(LevelMap, EachCellShowsWhatIsThereNow) {
    host_tap(KEY_M);
    host_frame();
    // Every kind of thing in the room, and each a colour of its own.
    // (The player's marker spills onto the cells around it: none of these touches it.)
    const IVec2 cells[] = {at(2, 2), at(4, 1), at(6, 1), at(6, 2), at(4, 3),
                           at(5, 2), at(0, 4), at(8, 1), at(8, 2)};
    for (IVec2 cell : cells) {
        SCOPED_TRACE(testing::Message() << "cell (" << cell.x << ", " << cell.y << ")");
        EXPECT_TRUE(same(shown(cell), map_cell_color(cell)));
        for (IVec2 other : cells) {
            if (fixture_symbol(cell) == fixture_symbol(other)) continue;
            EXPECT_FALSE(same(map_cell_color(cell), map_cell_color(other)))
                << "'" << fixture_symbol(cell) << "' and '" << fixture_symbol(other) << "'";
        }
    }
    // The egg broken, the hole filled, the player moved: the map follows the record.
    const Color floor = map_cell_color(at(5, 2));
    const Color filled_hole_before = map_cell_color(at(8, 1));
    fixture_entity_at(at(4, 1))->kind = EntityKind::NONE;
    fixture_entity_at(at(4, 1))->pos = {-1, -1};
    tile_at(at(8, 1)).kind = TileKind::EGG_FULL;
    g->player.pos = at(7, 3);
    host_frame();
    EXPECT_TRUE(same(shown(at(4, 1)), floor)) << "a destroyed egg is gone from the map";
    EXPECT_FALSE(same(shown(at(8, 1)), filled_hole_before)) << "a filled hole no longer a hole";
    EXPECT_TRUE(same(shown(at(2, 2)), floor)) << "the player's old cell is floor again";
    EXPECT_TRUE(same(shown(at(7, 3)), map_cell_color(at(7, 3))));
    // Walls deep in the rock are left out, so the room stands out.
    EXPECT_FALSE(map_shows_cell({ORIGIN.x - 5, ORIGIN.y}));
    EXPECT_TRUE(map_shows_cell(at(0, 0)));
}

// The most runs of the gates' orange found along one pixel row of the two cell rows above a gate
// and to the right of its frame: the pips of the eggs it still needs.
int pips_beside(IVec2 gate) {
    constexpr Color GATE_ORANGE{255, 170, 30, 255};
    const MapLayout m = map_layout(GetScreenWidth(), GetScreenHeight());
    const int left = m.x + (gate.x - m.first.x + 1) * m.cell_size + m.cell_size / 2;
    const int top = m.y + (gate.y - m.first.y) * m.cell_size;
    Image shot = host_capture();
    int most = 0;
    for (int y = std::max(0, top - 2 * m.cell_size); y < top; ++y) {
        int runs = 0;
        bool inside = false;
        for (int x = left; x < std::min(left + 5 * m.cell_size, shot.width); ++x) {
            const bool orange = same(GetImageColor(shot, x, y), GATE_ORANGE);
            if (orange && !inside) ++runs;
            inside = orange;
        }
        most = std::max(most, runs);
    }
    UnloadImage(shot);
    return most;
}

TEST_F(LevelMap, AnOpenGateShowsOnePipForEveryEggItStillNeeds) {
    // The first gate of the level's table, opened in the wall beside the room: a hole between
    // two floor cells.
    const IVec2 gate = LEVEL_GATES[0];
    for (int dx = -1; dx <= 1; ++dx)
        tile_at({gate.x + dx, gate.y}) =
            Tile{TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE};
    host_tap(KEY_M);
    const struct {
        TileKind kind;
        int pips;
    } cases[] = {{TileKind::NONE, 4},  {TileKind::EGG_1, 3}, {TileKind::EGG_2, 2},
                 {TileKind::EGG_3, 1}, {TileKind::BALL, 1},  {TileKind::EGG_FULL, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "hole kind " << static_cast<int>(c.kind));
        tile_at(gate).kind = c.kind;
        host_frame();
        EXPECT_EQ(pips_beside(gate), c.pips);
    }
}

TEST_F(LevelMap, FitsSmallAndLargeWindowsAndLeavesTheRecordAlone) {
    const std::vector<Tile> tiles(g->tiles.begin(), g->tiles.end());
    const std::vector<Entity> entities(g->entities.begin(), g->entities.end());
    host_tap(KEY_TAB);
    const struct { int w, h; } windows[] = {{1280, 720}, {640, 360}, {320, 180}, {64, 36}};
    for (auto size : windows) {
        SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
        const MapLayout m = map_layout(size.w, size.h);
        EXPECT_EQ(m.count.x, static_cast<int>(ROOM[0].size())); // the floor and its walls
        EXPECT_EQ(m.count.y, static_cast<int>(ROOM.size()));
        EXPECT_GE(m.cell_size, 1);
        if (m.cell_size > 1) {
            EXPECT_GE(m.x, 0);
            EXPECT_LE(m.x + m.count.x * m.cell_size, size.w);
            EXPECT_LE(m.y + m.count.y * m.cell_size, size.h);
        }
    }
    host_frames(5);
    EXPECT_TRUE(g->map_open);
    ASSERT_EQ(g->tiles.size(), tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i)
        ASSERT_TRUE(fixture_same_tile(g->tiles[i], tiles[i]));
    ASSERT_EQ(g->entities.size(), entities.size());
    for (size_t i = 0; i < entities.size(); ++i) {
        EXPECT_EQ(g->entities[i].kind, entities[i].kind);
        EXPECT_EQ(g->entities[i].pos, entities[i].pos);
    }
}

} // namespace
