// SPDX-License-Identifier: MIT
// world_view.cpp - the isometric view of the cells around the player.
//
// Every cell near the player is drawn in layers (ground, feature, entity, player, wall) from the
// one sprite sheet. Rows are the outer loop and columns the inner, so a cell lower on the screen
// is always drawn after the cells it overlaps, and walls in front cover what stands behind them.
#include "world_view.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float SPRITE_SIZE = 32.0f;
constexpr Vector2 GROUND_OFFSET = {-16.0f, -8.0f}; // ground tops sit half a cell lower
constexpr Vector2 SPRITE_OFFSET = {-16.0f, -16.0f};
constexpr Vector2 WALL_OVERLAY = {160.0f, 0.0f};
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
        return {32, 0};
    case TileKind::DIRT:
        return {64, 0};
    case TileKind::GRASS:
        return {96, 0};
    case TileKind::SAND:
        return {128, 0};
    case TileKind::EGG_FULL:
        return {0, 160};
    case TileKind::EGG_1:
        return {96, 160};
    case TileKind::EGG_2:
        return {64, 160};
    case TileKind::EGG_3:
        return {32, 160};
    case TileKind::BALL:
        return {32, 64};
    }
    return NO_SPRITE;
}

Vector2 feature_sprite(TileFeature feature) {
    switch (feature) {
    case TileFeature::NONE:
        return NO_SPRITE;
    case TileFeature::BROKEN_EGG:
        return {0, 128};
    case TileFeature::MUSHROOMS:
        return {32, 128};
    case TileFeature::ROCKS:
        return {64, 128};
    case TileFeature::FLOWERS:
        return {96, 128};
    }
    return NO_SPRITE;
}

Vector2 entity_sprite(EntityKind kind) {
    switch (kind) {
    case EntityKind::NONE:
        return NO_SPRITE;
    case EntityKind::PLAYER:
        return {0, 32};
    case EntityKind::EGG:
        return {0, 96};
    case EntityKind::PUSH_EGG:
        return {32, 96};
    case EntityKind::HARD_EGG:
        return {64, 96};
    case EntityKind::BALL:
        return {32, 64};
    }
    return NO_SPRITE;
}

Vector2 player_sprite(Direction facing) {
    switch (facing) {
    case Direction::LEFT:
        return {64, 32};
    case Direction::UP:
        return {96, 32};
    case Direction::RIGHT:
        return {32, 32};
    case Direction::DOWN:
        return {0, 32};
    }
    return NO_SPRITE;
}

void draw_sprite(Vector2 source, Vector2 at, Vector2 offset) {
    if (!has_sprite(source)) return;
    Rectangle rect = {source.x, source.y, SPRITE_SIZE, SPRITE_SIZE};
    DrawTextureRec(g->spritesheet, rect, {at.x + offset.x, at.y + offset.y}, WHITE);
}

// The first entity in list order standing on the cell; destroyed ones sit at (-1, -1) and never
// match.
const Entity* entity_at(IVec2 cell) {
    for (const Entity& entity : g->entities) {
        if (entity.pos == cell) return &entity;
    }
    return nullptr;
}

void draw_cell(IVec2 cell) {
    const Tile& tile = tile_at(cell);
    if (tile.kind == TileKind::NONE) return;
    Vector2 at = project_cell(cell);

    if (tile.height == TileHeight::GROUND) draw_sprite(tile_sprite(tile.kind), at, GROUND_OFFSET);
    draw_sprite(feature_sprite(tile.feature), at, SPRITE_OFFSET);
    if (const Entity* entity = entity_at(cell)) {
        draw_sprite(entity_sprite(entity->kind), at, SPRITE_OFFSET);
    }
    if (cell == g->player.pos) draw_sprite(player_sprite(g->facing), at, SPRITE_OFFSET);
    if (tile.height == TileHeight::WALL) {
        draw_sprite(tile_sprite(tile.kind), at, SPRITE_OFFSET);
        draw_sprite(WALL_OVERLAY, at, SPRITE_OFFSET);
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

void draw_world() {
    IVec2 cells[MAX_VISIBLE_CELLS];
    int count = visible_cells(g->player.pos, cells);
    for (int i = 0; i < count; ++i)
        draw_cell(cells[i]);
}
