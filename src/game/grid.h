// SPDX-License-Identifier: MIT
// grid.h - the small questions the rules, the history, the lost-run check, the map and the save
// all ask about cells and kinds, answered once.
#pragma once

#include "game_state.h"

// The cell lies on the 128 x 128 grid.
inline bool on_grid(IVec2 cell) {
    return cell.x >= 0 && cell.x < GRID_SIZE && cell.y >= 0 && cell.y < GRID_SIZE;
}

// The kinds the level counts in eggs_total and destruction counts in eggs_destroyed.
inline bool is_egg(EntityKind kind) {
    return kind == EntityKind::EGG || kind == EntityKind::PUSH_EGG || kind == EntityKind::HARD_EGG;
}

// Ground a pushed egg or ball falls into: an empty hole, or one not yet filled up.
inline bool is_hole(TileKind kind) {
    return kind == TileKind::NONE || kind == TileKind::EGG_1 || kind == TileKind::EGG_2 ||
           kind == TileKind::EGG_3 || kind == TileKind::BALL;
}

// The index of the entity the rules take as the cell's occupant: the first at the cell in array
// order, or -1 when there is none. The first match decides even when it is a dead entry, which
// then counts as no occupant.
inline int occupant_index(IVec2 cell) {
    for (size_t i = 0; i < g->entities.size(); ++i) {
        const Entity& entity = g->entities[i];
        if (entity.pos == cell) return entity.kind == EntityKind::NONE ? -1 : static_cast<int>(i);
    }
    return -1;
}
