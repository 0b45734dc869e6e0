// SPDX-License-Identifier: MIT
// movement.cpp - one step of an entity on the grid, with everything the step sets off: pushing
// chains, the player breaking eggs, a ball breaking a hard egg, and pushed entities dropping
// into holes and filling them.
//
// A step first settles the entity standing on the target cell (the occupant), then the target
// tile. Pushing recurses into the occupant before the pusher looks at the tile, so a chain is
// resolved from its front: the front moves or drops first and every pusher behind it enters the
// cell just freed.
//
// NOTE: this file and tools/level/rules.py (the level tools' simulation, with which the level
// and its solution are made) are a deliberate pair, the game and the reference: change one,
// change the other. The test rules_pair_agree (tests/rules_pair) plays the solution and seeded
// random play through both and fails at the first step after which they disagree.
#include <algorithm>

#include "grid.h"
#include "rules.h"

// The cell one step away, held on the grid.
static IVec2 step_target(IVec2 from, IVec2 step) {
    return {std::clamp(from.x + step.x, 0, GRID_SIZE - 1),
            std::clamp(from.y + step.y, 0, GRID_SIZE - 1)};
}

// The cell's occupant (grid.h), or null.
static Entity* find_occupant(IVec2 cell) {
    const int index = occupant_index(cell);
    return index < 0 ? nullptr : &g->entities[static_cast<size_t>(index)];
}

static bool is_pusher(EntityKind kind) {
    return kind == EntityKind::PLAYER || kind == EntityKind::PUSH_EGG || kind == EntityKind::BALL;
}

// A ball smashes a hard egg: the egg's cell and its four orthogonal neighbours become egg
// ground. Only the kinds change, so walls stay walls and features stay.
static void smash_hard_egg(Entity& hard_egg, IVec2 cell) {
    destroy_entity(hard_egg);
    const IVec2 covered[5] = {
        cell,
        {cell.x - 1, cell.y},
        {cell.x + 1, cell.y},
        {cell.x, cell.y - 1},
        {cell.x, cell.y + 1},
    };
    // NOTE: a hard egg on the grid's edge has neighbours off the grid; writing them would
    // corrupt the row beside it or run past the array.
    for (IVec2 c : covered) {
        if (on_grid(c)) tile_at(c).kind = TileKind::EGG_FULL;
    }
}

// The stage a hole reaches when a pushed egg or ball falls into it.
static TileKind filled_hole(EntityKind mover, TileKind hole) {
    const bool ball = mover == EntityKind::BALL;
    switch (hole) {
    case TileKind::NONE:
        return ball ? TileKind::BALL : TileKind::EGG_1;
    case TileKind::EGG_1:
        return ball ? TileKind::EGG_FULL : TileKind::EGG_2;
    case TileKind::EGG_2:
        return ball ? TileKind::EGG_FULL : TileKind::EGG_3;
    default:
        return TileKind::EGG_FULL; // a third egg's hole or a ball's hole fills up
    }
}

// The target tile decides: ground lets the mover in, a hole swallows a pushed entity.
static bool enter_tile(Entity& mover, IVec2 target) {
    Tile& tile = tile_at(target);
    if (!is_hole(tile.kind)) {
        if (tile.height != TileHeight::GROUND) return false;
        mover.pos = target;
        return true;
    }
    if (mover.kind == EntityKind::PLAYER) return false;
    if (mover.kind == EntityKind::BALL && tile.kind == TileKind::BALL) return false;
    const TileKind filled = filled_hole(mover.kind, tile.kind);
    // NOTE: an egg that fills a ball's hole is consumed, yet the step reports false, so the
    // chain behind it stays put for this step.
    const bool went_through = tile.kind != TileKind::BALL;
    destroy_entity(mover);
    tile.kind = filled;
    return went_through;
}

bool move_entity_ivec2(Entity& mover, IVec2 step) {
    if (!is_pusher(mover.kind)) return false;
    const IVec2 target = step_target(mover.pos, step);
    // A step off the grid's edge clamps to the mover's own cell, where a pushed entity would
    // find itself as the occupant and push itself forever.
    if (target == mover.pos) return false;

    Entity* occupant = find_occupant(target);
    if (occupant != nullptr) {
        switch (occupant->kind) {
        case EntityKind::EGG:
            if (mover.kind != EntityKind::PLAYER) return false;
            destroy_entity(*occupant);
            tile_at(target).feature = TileFeature::BROKEN_EGG;
            break;
        case EntityKind::PUSH_EGG:
        case EntityKind::BALL:
            if (!move_entity_ivec2(*occupant, step)) return false;
            break;
        case EntityKind::HARD_EGG:
            if (mover.kind != EntityKind::BALL) return false;
            smash_hard_egg(*occupant, target);
            if (tile_at(target).height != TileHeight::GROUND) return false;
            mover.pos = target;
            return true;
        default:
            return false;
        }
    }
    return enter_tile(mover, target);
}
