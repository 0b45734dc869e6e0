// SPDX-License-Identifier: MIT
// fixture_world.h - small worlds for rule tests, drawn as ASCII pictures onto an open grid, and
// read back the same way, without the level that ships.
//
// Legend, one character a cell:
//   .  rock ground           :  dirt ground          ,  grass ground        ~  sand ground
//   F  egg ground (EGG_FULL)  #  rock wall            X  egg-kind wall (EGG_FULL, WALL)
//   _  hole (NONE)            1 2 3  a hole holding one, two, three eggs
//   O  a hole holding a ball  *  rock ground with a broken egg on it
//   %  egg ground with a broken egg on it
//   @  the player             e EGG   p PUSH_EGG   h HARD_EGG   b BALL
//   P  an entity of kind PLAYER in the entity list (a real level never has one)
// The player and the entities stand on rock ground. Cells outside the picture are rock ground.
// Reading back draws the player over entities over tiles, and '?' for what the legend lacks.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game_state.h"

using Picture = std::vector<std::string>;

struct FixtureLegendTile {
    char symbol;
    Tile tile;
};

inline constexpr FixtureLegendTile FIXTURE_TILES[] = {
    {'.', {TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE}},
    {':', {TileKind::DIRT, TileHeight::GROUND, TileFeature::NONE}},
    {',', {TileKind::GRASS, TileHeight::GROUND, TileFeature::NONE}},
    {'~', {TileKind::SAND, TileHeight::GROUND, TileFeature::NONE}},
    {'F', {TileKind::EGG_FULL, TileHeight::GROUND, TileFeature::NONE}},
    {'#', {TileKind::ROCK, TileHeight::WALL, TileFeature::NONE}},
    {'X', {TileKind::EGG_FULL, TileHeight::WALL, TileFeature::NONE}},
    {'_', {TileKind::NONE, TileHeight::GROUND, TileFeature::NONE}},
    {'1', {TileKind::EGG_1, TileHeight::GROUND, TileFeature::NONE}},
    {'2', {TileKind::EGG_2, TileHeight::GROUND, TileFeature::NONE}},
    {'3', {TileKind::EGG_3, TileHeight::GROUND, TileFeature::NONE}},
    {'O', {TileKind::BALL, TileHeight::GROUND, TileFeature::NONE}},
    {'*', {TileKind::ROCK, TileHeight::GROUND, TileFeature::BROKEN_EGG}},
    {'%', {TileKind::EGG_FULL, TileHeight::GROUND, TileFeature::BROKEN_EGG}},
};

struct FixtureLegendEntity {
    char symbol;
    EntityKind kind;
};

inline constexpr FixtureLegendEntity FIXTURE_ENTITIES[] = {
    {'e', EntityKind::EGG},  {'p', EntityKind::PUSH_EGG}, {'h', EntityKind::HARD_EGG},
    {'b', EntityKind::BALL}, {'P', EntityKind::PLAYER},
};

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
            for (const FixtureLegendTile& t : FIXTURE_TILES) {
                if (t.symbol == c) {
                    tile_at(cell) = t.tile;
                    known = true;
                }
            }
            for (const FixtureLegendEntity& e : FIXTURE_ENTITIES) {
                if (e.symbol == c) {
                    g->entities.push_back(Entity{e.kind, cell});
                    known = true;
                }
            }
            if (c == '@') {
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
    if (g->player.pos == cell) return '@';
    if (const Entity* entity = fixture_entity_at(cell)) {
        for (const FixtureLegendEntity& e : FIXTURE_ENTITIES) {
            if (e.kind == entity->kind) return e.symbol;
        }
        return '?';
    }
    for (const FixtureLegendTile& t : FIXTURE_TILES) {
        if (fixture_same_tile(t.tile, tile_at(cell))) return t.symbol;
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
