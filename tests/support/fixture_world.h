// SPDX-License-Identifier: MIT
// fixture_world.h - small worlds for rule tests, drawn as ASCII pictures onto an open grid, and
// read back the same way, without the level that ships.
//
// One character a cell, in the legend of every text map of the game (data/legend.txt, read here
// through the header the build writes from it): a tile symbol draws its tile, a feature symbol
// that feature on rock ground, an entity symbol that entity on rock ground ('P' an entity of
// kind PLAYER, which a real level never has), '@' the player on rock ground. Cells outside the
// picture are rock ground. Reading back draws the player over entities over tiles, a tile with
// a feature as the feature's symbol when it lies on rock ground, and '?' for what the legend
// lacks.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game_state.h"
#include "text_map_legend.h"

using Picture = std::vector<std::string>;

inline constexpr Tile FIXTURE_OPEN_GROUND{TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE};

// Lets test messages show cells as (x, y).
inline void PrintTo(IVec2 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}

inline bool fixture_same_tile(Tile a, Tile b) {
    return a.kind == b.kind && a.height == b.height && a.feature == b.feature;
}

// Points g at `record`, reset to a fresh record, and draws `picture` onto an open 128 x 128
// grid with its top-left cell at `origin`. Entities enter the list in reading order, as the
// level build finds them. An unknown character fails the calling test.
inline void fixture_world_load(GameMemory& record, const Picture& picture, IVec2 origin) {
    record = GameMemory{};
    g = &record;
    g->tiles.assign(GRID_SIZE * GRID_SIZE, FIXTURE_OPEN_GROUND);
    for (int row = 0; row < static_cast<int>(picture.size()); ++row) {
        const std::string& line = picture[static_cast<size_t>(row)];
        for (int col = 0; col < static_cast<int>(line.size()); ++col) {
            const char c = line[static_cast<size_t>(col)];
            const IVec2 cell{origin.x + col, origin.y + row};
            bool known = false;
            for (const LegendTile& t : LEGEND_TILES) {
                if (t.symbol == c) {
                    tile_at(cell) = t.tile;
                    known = true;
                }
            }
            for (const LegendFeature& f : LEGEND_FEATURES) {
                if (f.symbol == c) {
                    tile_at(cell).feature = f.feature;
                    known = true;
                }
            }
            for (const LegendEntity& e : LEGEND_ENTITIES) {
                if (e.symbol == c) {
                    g->entities.push_back(Entity{e.kind, cell});
                    known = true;
                }
            }
            if (c == LEGEND_PLAYER_START) {
                g->player.pos = cell;
                known = true;
            }
            if (!known) ADD_FAILURE() << "fixture picture: unknown character '" << c << "'";
        }
    }
}

// The first entity at the cell in list order, dead entries included, or null.
inline Entity* fixture_entity_at(IVec2 cell) {
    for (Entity& entity : g->entities) {
        if (entity.pos == cell) return &entity;
    }
    return nullptr;
}

inline char fixture_symbol(IVec2 cell) {
    if (g->player.pos == cell) return LEGEND_PLAYER_START;
    if (const Entity* entity = fixture_entity_at(cell)) {
        for (const LegendEntity& e : LEGEND_ENTITIES) {
            if (e.kind == entity->kind) return e.symbol;
        }
        return '?';
    }
    const Tile tile = tile_at(cell);
    for (const LegendTile& t : LEGEND_TILES) {
        if (fixture_same_tile(t.tile, tile)) return t.symbol;
    }
    for (const LegendFeature& f : LEGEND_FEATURES) {
        if (fixture_same_tile({FIXTURE_OPEN_GROUND.kind, FIXTURE_OPEN_GROUND.height, f.feature},
                              tile))
            return f.symbol;
    }
    return '?';
}

// Reads back the width x height cells from `origin` in the picture's legend.
inline Picture fixture_world_picture(IVec2 origin, int width, int height) {
    Picture picture;
    for (int row = 0; row < height; ++row) {
        std::string line;
        for (int col = 0; col < width; ++col) {
            line += fixture_symbol({origin.x + col, origin.y + row});
        }
        picture.push_back(line);
    }
    return picture;
}

// Reads back the area a picture was drawn on.
inline Picture fixture_world_picture(IVec2 origin, const Picture& like) {
    return fixture_world_picture(origin, static_cast<int>(like.at(0).size()),
                                 static_cast<int>(like.size()));
}
