// SPDX-License-Identifier: MIT
// The high-contrast map: with the setting on, every kind of thing on the level map has a colour
// of its own, and everything that stands on the floor stands out from it by a contrast ratio of
// at least 3; with it off, the map keeps its usual colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fixture_world.h"
#include "game_state.h"
#include "map_view.h"

namespace {

// clang-format off
const Picture ROOM = {
    "#####",
    "#@ep#",
    "#hbO#",
    "#2F.#",
    "#####",
};
// clang-format on
constexpr IVec2 ORIGIN{30, 30};

IVec2 at(int col, int row) {
    return {ORIGIN.x + col, ORIGIN.y + row};
}

// Relative luminance of an sRGB colour.
double luminance(Color c) {
    auto channel = [](unsigned char v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(Color a, Color b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(HighContrastMap, EveryThingHasItsOwnColourAndStandsOutFromTheFloor) {
    GameMemory record;
    GameMemory* before = g;
    fixture_world_load(record, ROOM, ORIGIN);
    const Color usual_player = map_cell_color(at(1, 1));
    g->settings.high_contrast_map = true;
    const Color floor = map_cell_color(at(3, 3));
    struct Cell {
        IVec2 cell;
        bool stands_on_floor; // the player or an entity
    };
    const Cell cells[] = {{at(1, 1), true},  {at(2, 1), true},  {at(3, 1), true},
                          {at(1, 2), true},  {at(2, 2), true},  {at(3, 2), false},
                          {at(1, 3), false}, {at(0, 0), false}, {at(2, 3), false}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << "'" << fixture_symbol(c.cell) << "'");
        const Color colour = map_cell_color(c.cell);
        if (c.stands_on_floor) {
            EXPECT_GE(contrast(colour, floor), 3.0);
        }
        for (const Cell& other : cells) {
            if (fixture_symbol(c.cell) == fixture_symbol(other.cell)) continue;
            EXPECT_FALSE(same(colour, map_cell_color(other.cell))) << fixture_symbol(other.cell);
        }
    }
    EXPECT_FALSE(same(map_cell_color(at(1, 1)), usual_player)) << "the setting is in force";
    g->settings.high_contrast_map = false;
    EXPECT_TRUE(same(map_cell_color(at(1, 1)), usual_player)) << "and off again, the usual map";
    g = before;
}

} // namespace
