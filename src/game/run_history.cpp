// SPDX-License-Identifier: MIT
// run_history.cpp - the undo history: recording what a step request or a restart changed,
// writing the old values back, and replaying undone entries.
//
// A step can only change what lies on its ray: the cells from the player in the step's direction
// up to the first cell with no live entity on it (the chain of pushed entities and the cell its
// front enters or drops into), the four neighbours of a hard egg on that ray (a ball smashing it
// turns them to egg ground), and the entities standing on the ray. Before the step those tiles and
// entities are copied into the change arrays; after it, the copies of what did not change are
// dropped again. So recording costs time in proportion to the chain, not to the grid, and an
// entry keeps only what changed.
#include "run_history.h"

#include <algorithm>

#include "context.h"
#include "grid.h"
#include "level.h"
#include "level_rooms.h"
#include "rules.h"

namespace {

uint16_t cell_index(IVec2 cell) {
    return static_cast<uint16_t>(cell.y * GRID_SIZE + cell.x);
}

bool same_tile(Tile a, Tile b) {
    return a.kind == b.kind && a.height == b.height && a.feature == b.feature;
}

// Where this entry's slices of the change arrays begin: where the entry before it ends.
uint32_t tiles_begin(uint32_t entry) {
    return entry == 0 ? 0 : g->history.entries[entry - 1].tiles_end;
}
uint32_t entities_begin(uint32_t entry) {
    return entry == 0 ? 0 : g->history.entries[entry - 1].entities_end;
}

// Forgets every entry after the cursor, with its changes: a new step or restart replaces them.
void drop_redo_tail() {
    History& h = g->history;
    if (h.cursor == h.entries.size()) return;
    h.tile_changes.resize(tiles_begin(h.cursor));
    h.entity_changes.resize(entities_begin(h.cursor));
    h.entries.resize(h.cursor);
}

void note_tile(IVec2 cell, uint32_t begin) {
    if (!on_grid(cell)) return;
    const uint16_t index = cell_index(cell);
    std::pmr::vector<TileChange>& changes = g->history.tile_changes;
    for (size_t i = begin; i < changes.size(); ++i) {
        if (changes[i].cell == index) return;
    }
    changes.push_back(TileChange{index, tile_at(cell)});
}

// Copies every tile and entity the step may change into the change arrays.
void note_ray(IVec2 from, IVec2 step, uint32_t tiles_from) {
    IVec2 cell = from;
    for (int n = 0; n < GRID_SIZE; ++n) {
        const IVec2 next{std::clamp(cell.x + step.x, 0, GRID_SIZE - 1),
                         std::clamp(cell.y + step.y, 0, GRID_SIZE - 1)};
        if (next == cell) return;
        cell = next;
        note_tile(cell, tiles_from);
        const int occupant = occupant_index(cell);
        if (occupant < 0) return;
        const Entity& entity = g->entities[static_cast<size_t>(occupant)];
        g->history.entity_changes.push_back(EntityChange{static_cast<uint16_t>(occupant), entity});
        if (entity.kind == EntityKind::HARD_EGG) {
            note_tile({cell.x - 1, cell.y}, tiles_from);
            note_tile({cell.x + 1, cell.y}, tiles_from);
            note_tile({cell.x, cell.y - 1}, tiles_from);
            note_tile({cell.x, cell.y + 1}, tiles_from);
        }
    }
}

// Drops the copies, from `begin` on, of tiles and entities the step left as they were.
void keep_only_changes(uint32_t tiles_from, uint32_t entities_from) {
    History& h = g->history;
    auto tile_kept = h.tile_changes.begin() + tiles_from;
    h.tile_changes.erase(
        std::remove_if(tile_kept, h.tile_changes.end(),
                       [](const TileChange& c) { return same_tile(c.before, g->tiles[c.cell]); }),
        h.tile_changes.end());
    auto entity_kept = h.entity_changes.begin() + entities_from;
    h.entity_changes.erase(std::remove_if(entity_kept, h.entity_changes.end(),
                                          [](const EntityChange& c) {
                                              return same_entity(c.before, g->entities[c.index]);
                                          }),
                           h.entity_changes.end());
}

HistoryEntry entry_before(HistoryKind kind, IVec2 step, Direction facing_before) {
    return HistoryEntry{
        .kind = kind,
        .facing_before = facing_before,
        .facing_after = g->facing,
        .step = step,
        .player_before = g->player.pos,
        .eggs_destroyed_before = g->eggs_destroyed,
        .steps_before = g->steps,
        .tiles_end = 0,
        .entities_end = 0,
    };
}

void push_entry(HistoryEntry entry) {
    History& h = g->history;
    entry.tiles_end = static_cast<uint32_t>(h.tile_changes.size());
    entry.entities_end = static_cast<uint32_t>(h.entity_changes.size());
    h.entries.push_back(entry);
    h.cursor = static_cast<uint32_t>(h.entries.size());
}

// The level as a new run builds it, in a record of its own. The level build leaves the random
// source at the start of a run, as a restart wants it.
// NOTE: the record is plain data with no assets loaded, so it is merely dropped afterwards.
void build_fresh_level(GameMemory& fresh) {
    GameMemory* current = g;
    fresh.tiles = std::pmr::vector<Tile>(general_allocator());
    fresh.entities = std::pmr::vector<Entity>(general_allocator());
    g = &fresh;
    level_build_builtin();
    g = current;
}

// Rewrites the run as the fresh level; when `record` is set, copies the old value of everything
// that differs into the change arrays first.
void apply_restart(bool record) {
    GameMemory fresh{};
    build_fresh_level(fresh);
    const size_t tile_count = std::min(g->tiles.size(), fresh.tiles.size());
    for (size_t i = 0; i < tile_count; ++i) {
        if (same_tile(g->tiles[i], fresh.tiles[i])) continue;
        if (record) g->history.tile_changes.push_back({static_cast<uint16_t>(i), g->tiles[i]});
        g->tiles[i] = fresh.tiles[i];
    }
    const size_t entity_count = std::min(g->entities.size(), fresh.entities.size());
    for (size_t i = 0; i < entity_count; ++i) {
        if (same_entity(g->entities[i], fresh.entities[i])) continue;
        if (record) {
            g->history.entity_changes.push_back({static_cast<uint16_t>(i), g->entities[i]});
        }
        g->entities[i] = fresh.entities[i];
    }
    g->player.pos = fresh.player.pos;
    g->facing = Direction::DOWN;
    g->eggs_destroyed = 0;
    g->steps = 0;
    g->move_timer = STEP_INTERVAL;
}

// The entry at which the player last entered the room they now stand in: the first of the done
// entries after which they stayed in it. Walking back, the player stood in the room before each
// entry up to the one that brought them in (or a run restart, which puts them at the start).
// `room` is the room the player stands in now.
uint32_t room_entry_moment(int room) {
    const History& h = g->history;
    uint32_t moment = h.cursor;
    while (moment > 0) {
        const HistoryEntry& entry = h.entries[moment - 1];
        if (entry.kind == HistoryKind::RESTART || room_at(entry.player_before) != room) break;
        moment -= 1;
    }
    return moment;
}

// The world as it stood before entry `moment`: the current tiles and entities with the old values
// of every later done entry written back, newest first.
void world_before(uint32_t moment, std::pmr::vector<Tile>& tiles,
                  std::pmr::vector<Entity>& entities) {
    const History& h = g->history;
    for (uint32_t e = h.cursor; e > moment; --e) {
        for (uint32_t i = h.entries[e - 1].tiles_end; i > tiles_begin(e - 1); --i) {
            const TileChange& change = h.tile_changes[i - 1];
            tiles[change.cell] = change.before;
        }
        for (uint32_t i = h.entries[e - 1].entities_end; i > entities_begin(e - 1); --i) {
            const EntityChange& change = h.entity_changes[i - 1];
            entities[change.index] = change.before;
        }
    }
}

// Rewrites the world as it stood when the player entered the room they stand in; when `record`
// is set, copies the old value of everything that differs into the change arrays first. False
// when there is nothing to go back to.
bool apply_room_restart(bool record) {
    const int room = room_at(g->player.pos);
    if (room < 0) return false;
    const uint32_t moment = room_entry_moment(room);
    if (moment == g->history.cursor) return false;
    // NOTE: from the general heap, given back on return: a save's replay plays many of these
    // within one frame, and the scratch arena is released only at the frame's end.
    std::pmr::vector<Tile> tiles(g->tiles, general_allocator());
    std::pmr::vector<Entity> entities(g->entities, general_allocator());
    world_before(moment, tiles, entities);
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (same_tile(g->tiles[i], tiles[i])) continue;
        if (record) g->history.tile_changes.push_back({static_cast<uint16_t>(i), g->tiles[i]});
        g->tiles[i] = tiles[i];
    }
    for (size_t i = 0; i < entities.size(); ++i) {
        if (same_entity(g->entities[i], entities[i])) continue;
        if (record) g->history.entity_changes.push_back({static_cast<uint16_t>(i), g->entities[i]});
        g->entities[i] = entities[i];
    }
    const HistoryEntry& then = g->history.entries[moment];
    g->player.pos = then.player_before;
    g->facing = then.facing_before;
    g->steps = then.steps_before;
    if (g->eggs_destroyed != then.eggs_destroyed_before) {
        g->eggs_destroyed = then.eggs_destroyed_before;
        random_restore();
    }
    g->move_timer = STEP_INTERVAL;
    return true;
}

} // namespace

int room_at(IVec2 cell) {
    for (size_t i = 0; i < std::size(LEVEL_ROOMS); ++i) {
        const LevelRoom& r = LEVEL_ROOMS[i];
        if (cell.x >= r.x0 && cell.x <= r.x1 && cell.y >= r.y0 && cell.y <= r.y1) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool history_restart_room() {
    const int room = room_at(g->player.pos);
    if (room < 0 || room_entry_moment(room) == g->history.cursor) return false;
    drop_redo_tail();
    HistoryEntry entry = entry_before(HistoryKind::RESTART_ROOM, {0, 0}, g->facing);
    apply_room_restart(true);
    entry.facing_after = g->facing;
    push_entry(entry);
    return true;
}

History history_empty() {
    return History{
        .entries = std::pmr::vector<HistoryEntry>(general_allocator()),
        .tile_changes = std::pmr::vector<TileChange>(general_allocator()),
        .entity_changes = std::pmr::vector<EntityChange>(general_allocator()),
        .cursor = 0,
        .random_at_start = std::mt19937_64{},
    };
}

void history_reset() {
    History& h = g->history;
    h.entries.clear();
    h.tile_changes.clear();
    h.entity_changes.clear();
    h.cursor = 0;
    h.random_at_start = context().random;
}

void history_take_step(IVec2 step, Direction facing_before) {
    drop_redo_tail();
    HistoryEntry entry = entry_before(HistoryKind::STEP, step, facing_before);
    const auto tiles_from = static_cast<uint32_t>(g->history.tile_changes.size());
    const auto entities_from = static_cast<uint32_t>(g->history.entity_changes.size());
    note_ray(g->player.pos, step, tiles_from);
    g->steps += 1;
    move_entity_ivec2(g->player, step);
    keep_only_changes(tiles_from, entities_from);
    push_entry(entry);
}

void history_restart() {
    drop_redo_tail();
    HistoryEntry entry = entry_before(HistoryKind::RESTART, {0, 0}, g->facing);
    apply_restart(true);
    entry.facing_after = g->facing;
    push_entry(entry);
}

bool history_undo() {
    History& h = g->history;
    if (h.cursor == 0) return false;
    h.cursor -= 1;
    const HistoryEntry& entry = h.entries[h.cursor];
    // Newest first, so a cell noted twice ends with its oldest value.
    for (uint32_t i = entry.tiles_end; i > tiles_begin(h.cursor); --i) {
        const TileChange& change = h.tile_changes[i - 1];
        g->tiles[change.cell] = change.before;
    }
    for (uint32_t i = entry.entities_end; i > entities_begin(h.cursor); --i) {
        const EntityChange& change = h.entity_changes[i - 1];
        g->entities[change.index] = change.before;
    }
    g->player.pos = entry.player_before;
    g->facing = entry.facing_before;
    g->steps = entry.steps_before;
    if (g->eggs_destroyed != entry.eggs_destroyed_before) {
        g->eggs_destroyed = entry.eggs_destroyed_before;
        random_restore();
    }
    return true;
}

bool history_redo() {
    History& h = g->history;
    if (h.cursor == h.entries.size()) return false;
    const HistoryEntry entry = h.entries[h.cursor];
    // The state and the random source stand as before the entry was first done, so the rules
    // give the same result, and the changes it holds stay true.
    if (entry.kind == HistoryKind::RESTART) {
        apply_restart(false);
    } else if (entry.kind == HistoryKind::RESTART_ROOM) {
        apply_room_restart(false);
    } else {
        g->facing = entry.facing_after;
        g->steps += 1;
        move_entity_ivec2(g->player, entry.step);
    }
    h.cursor += 1;
    return true;
}

void random_restore() {
    std::mt19937_64& random = context().random;
    random = g->history.random_at_start;
    random.discard(static_cast<unsigned long long>(g->eggs_destroyed) * RANDOM_DRAWS_PER_EGG);
}

bool same_entity(const Entity& a, const Entity& b) {
    return a.kind == b.kind && a.pos == b.pos;
}

bool same_history_entry(const HistoryEntry& a, const HistoryEntry& b) {
    return a.kind == b.kind && a.facing_before == b.facing_before &&
           a.facing_after == b.facing_after && a.step == b.step &&
           a.player_before == b.player_before &&
           a.eggs_destroyed_before == b.eggs_destroyed_before && a.steps_before == b.steps_before &&
           a.tiles_end == b.tiles_end && a.entities_end == b.entities_end;
}
