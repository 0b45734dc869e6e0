// SPDX-License-Identifier: MIT
// world_view.cpp - the isometric view of the cells around the player.
//
// Every cell near the player is drawn in layers (ground, feature, entity, player, wall) from the
// one sprite sheet, whose layout comes from data/sprite_sheet.txt through a header written at
// build time. Rows are the outer loop and columns the inner, so a cell lower on the screen
// is always drawn after the cells it overlaps, and walls in front cover what stands behind them.
#include "world_view.h"

#include <algorithm>
#include <cmath>

#include "glide.h"
#include "sprite_sheet_layout.h"

static_assert(MAX_WORLD_SPRITES == MAX_VISIBLE_CELLS * 5, "five sprites at most on each cell");

namespace {

constexpr Vector2 GROUND_OFFSET = {-16.0f, -8.0f}; // ground tops sit half a cell lower
constexpr Vector2 SPRITE_OFFSET = {-16.0f, -16.0f};
constexpr Vector2 NO_SPRITE = {-1.0f, -1.0f};

bool has_sprite(Vector2 source) {
    return source.x >= 0.0f;
}

// Top-left corner of a tile kind's sprite on the sheet.
Vector2 tile_sprite(TileKind kind) {
    switch (kind) {
    case TileKind::NONE:
        return NO_SPRITE;
    case TileKind::ROCK:
        return SPRITE_TILE_ROCK;
    case TileKind::DIRT:
        return SPRITE_TILE_DIRT;
    case TileKind::GRASS:
        return SPRITE_TILE_GRASS;
    case TileKind::SAND:
        return SPRITE_TILE_SAND;
    case TileKind::EGG_FULL:
        return SPRITE_TILE_EGG_FULL;
    case TileKind::EGG_1:
        return SPRITE_TILE_EGG_1;
    case TileKind::EGG_2:
        return SPRITE_TILE_EGG_2;
    case TileKind::EGG_3:
        return SPRITE_TILE_EGG_3;
    case TileKind::BALL:
        return SPRITE_TILE_BALL;
    }
    return NO_SPRITE;
}

Vector2 feature_sprite(TileFeature feature) {
    switch (feature) {
    case TileFeature::NONE:
        return NO_SPRITE;
    case TileFeature::BROKEN_EGG:
        return SPRITE_FEATURE_BROKEN_EGG;
    case TileFeature::MUSHROOMS:
        return SPRITE_FEATURE_MUSHROOMS;
    case TileFeature::ROCKS:
        return SPRITE_FEATURE_ROCKS;
    case TileFeature::FLOWERS:
        return SPRITE_FEATURE_FLOWERS;
    }
    return NO_SPRITE;
}

Vector2 entity_sprite(EntityKind kind) {
    switch (kind) {
    case EntityKind::NONE:
        return NO_SPRITE;
    case EntityKind::PLAYER:
        return SPRITE_ENTITY_PLAYER;
    case EntityKind::EGG:
        return SPRITE_ENTITY_EGG;
    case EntityKind::PUSH_EGG:
        return SPRITE_ENTITY_PUSH_EGG;
    case EntityKind::HARD_EGG:
        return SPRITE_ENTITY_HARD_EGG;
    case EntityKind::BALL:
        return SPRITE_ENTITY_BALL;
    }
    return NO_SPRITE;
}

Vector2 player_sprite(Direction facing) {
    switch (facing) {
    case Direction::LEFT:
        return SPRITE_FACING_LEFT;
    case Direction::UP:
        return SPRITE_FACING_UP;
    case Direction::RIGHT:
        return SPRITE_FACING_RIGHT;
    case Direction::DOWN:
        return SPRITE_FACING_DOWN;
    }
    return NO_SPRITE;
}

// The sprites of one frame of the world as they are listed.
struct SpriteList {
    WorldSprite* sprites;
    int count;
};

void add_sprite(SpriteList& list, Vector2 source, Vector2 at, Vector2 offset) {
    if (!has_sprite(source)) return;
    list.sprites[list.count++] = {source, {at.x + offset.x, at.y + offset.y}};
}

// A sprite drawn away from its cell's point by smooth motion (the offset is zero without it).
void add_moving_sprite(SpriteList& list, Vector2 source, Vector2 at, Vector2 motion) {
    add_sprite(list, source, {at.x + motion.x, at.y + motion.y}, SPRITE_OFFSET);
}

// The first entity in list order standing on each cell of the square of cells around the player
// that visible_cells() draws from, found in one pass over the list instead of one for each cell.
struct NearEntities {
    IVec2 corner; // the square's top-left cell
    const Entity* at[2 * VIEW_RADIUS][2 * VIEW_RADIUS];
};

// NOTE: destroyed entities sit at (-1, -1), which is never a visible cell, so they are never
// found.
void find_near_entities(NearEntities& near) {
    near.corner = {g->player.pos.x - VIEW_RADIUS, g->player.pos.y - VIEW_RADIUS};
    for (auto& row : near.at) {
        for (const Entity*& entity : row)
            entity = nullptr;
    }
    for (const Entity& entity : g->entities) {
        const int x = entity.pos.x - near.corner.x;
        const int y = entity.pos.y - near.corner.y;
        if (x < 0 || y < 0 || x >= 2 * VIEW_RADIUS || y >= 2 * VIEW_RADIUS) continue;
        if (near.at[y][x] == nullptr) near.at[y][x] = &entity;
    }
}

// The first entity in list order standing on a visible cell.
const Entity* entity_at(const NearEntities& near, IVec2 cell) {
    return near.at[cell.y - near.corner.y][cell.x - near.corner.x];
}

void add_cell(SpriteList& list, const NearEntities& near, IVec2 cell) {
    const Tile& tile = tile_at(cell);
    if (tile.kind == TileKind::NONE) return;
    Vector2 at = project_cell(cell);

    if (tile.height == TileHeight::GROUND)
        add_sprite(list, tile_sprite(tile.kind), at, GROUND_OFFSET);
    add_sprite(list, feature_sprite(tile.feature), at, SPRITE_OFFSET);
    // With smooth motion: what glides through this cell's turn of the drawing order.
    GlideSprite gliding[MAX_GLIDE_SPRITES_AT_CELL];
    const int glides = glide_sprites_drawn_at(cell, gliding);
    for (int i = 0; i < glides; ++i) {
        const Vector2 source =
            gliding[i].player ? player_sprite(g->facing) : entity_sprite(gliding[i].kind);
        add_sprite(list, source, gliding[i].at, SPRITE_OFFSET);
    }
    if (const Entity* entity = entity_at(near, cell)) {
        const auto index = static_cast<size_t>(entity - g->entities.data());
        if (!glide_entity_drawn_elsewhere(index))
            add_moving_sprite(list, entity_sprite(entity->kind), at, glide_entity_offset(index));
    }
    if (cell == g->player.pos && !glide_player_drawn_elsewhere())
        add_moving_sprite(list, player_sprite(g->facing), at, glide_player_offset());
    if (tile.height == TileHeight::WALL) {
        add_sprite(list, tile_sprite(tile.kind), at, SPRITE_OFFSET);
        add_sprite(list, SPRITE_OVERLAY_WALL, at, SPRITE_OFFSET);
    }
}

} // namespace

Vector2 project_cell(IVec2 cell) {
    float x = static_cast<float>(cell.x);
    float y = static_cast<float>(cell.y);
    return {16.0f * x - 16.0f * y, 8.0f * x + 8.0f * y};
}

// NOTE: the bounds are unequal (12 cells before the centre, 11 after); the strict disc test
// leaves out the cells at distance 12 anyway, so no cell of the disc is lost.
int visible_cells(IVec2 center, IVec2 cells[MAX_VISIBLE_CELLS]) {
    int y_begin = std::max(center.y - VIEW_RADIUS, 0);
    int y_end = std::clamp(center.y + VIEW_RADIUS, 0, GRID_SIZE);
    int x_begin = std::max(center.x - VIEW_RADIUS, 0);
    int x_end = std::clamp(center.x + VIEW_RADIUS, 0, GRID_SIZE);
    int count = 0;
    for (int y = y_begin; y < y_end; ++y) {
        for (int x = x_begin; x < x_end; ++x) {
            float dx = static_cast<float>(x - center.x);
            float dy = static_cast<float>(y - center.y);
            if (std::sqrt(dx * dx + dy * dy) < static_cast<float>(VIEW_RADIUS)) {
                cells[count++] = {x, y};
            }
        }
    }
    return count;
}

int world_sprites(WorldSprite sprites[MAX_WORLD_SPRITES]) {
    IVec2 cells[MAX_VISIBLE_CELLS];
    int count = visible_cells(g->player.pos, cells);
    NearEntities near;
    find_near_entities(near);
    SpriteList list{sprites, 0};
    for (int i = 0; i < count; ++i)
        add_cell(list, near, cells[i]);
    return list.count;
}

void draw_world_sprites(const WorldSprite* sprites, int count) {
    for (int i = 0; i < count; ++i) {
        Rectangle rect = {sprites[i].source.x, sprites[i].source.y, SPRITE_CELL_SIZE,
                          SPRITE_CELL_SIZE};
        DrawTextureRec(g->spritesheet, rect, sprites[i].at, WHITE);
    }
}

void draw_world() {
    WorldSprite sprites[MAX_WORLD_SPRITES];
    draw_world_sprites(sprites, world_sprites(sprites));
}
