// SPDX-License-Identifier: MIT
// run_change.cpp - comparing the run with its saved copy, for the save's log.
//
// The world is compared whole (16,384 tiles are a few microseconds of memcmp), the history only
// from the first entry that may have changed, so a record costs the same with a long history as
// with a short one.
#include "run_change.h"

#include <algorithm>
#include <cstring>

#include "context.h"
#include "run_history.h"

namespace {

static_assert(sizeof(Tile) == 3, "tiles are compared as bytes");

bool same_tile(const Tile& a, const Tile& b) {
    return std::memcmp(&a, &b, sizeof(Tile)) == 0;
}

uint32_t tiles_begin(const History& h, uint32_t entry) {
    return entry == 0 ? 0 : h.entries[entry - 1].tiles_end;
}

uint32_t entities_begin(const History& h, uint32_t entry) {
    return entry == 0 ? 0 : h.entries[entry - 1].entities_end;
}

// Entry `i` of both histories, whose entries before it are the same, with the same changes.
bool same_entry_and_slices(const History& a, const History& b, uint32_t i) {
    if (!same_history_entry(a.entries[i], b.entries[i])) return false;
    for (uint32_t t = tiles_begin(a, i); t < a.entries[i].tiles_end; ++t) {
        if (a.tile_changes[t].cell != b.tile_changes[t].cell ||
            !same_tile(a.tile_changes[t].before, b.tile_changes[t].before))
            return false;
    }
    for (uint32_t e = entities_begin(a, i); e < a.entries[i].entities_end; ++e) {
        if (a.entity_changes[e].index != b.entity_changes[e].index ||
            !same_entity(a.entity_changes[e].before, b.entity_changes[e].before))
            return false;
    }
    return true;
}

void history_change(const History& was, uint32_t unchanged_below, RunChange& out) {
    const History& now = g->history;
    const auto was_size = static_cast<uint32_t>(was.entries.size());
    const auto now_size = static_cast<uint32_t>(now.entries.size());
    uint32_t kept = std::min({unchanged_below, was_size, now_size});
    while (kept < was_size && kept < now_size && same_entry_and_slices(was, now, kept))
        ++kept;
    out.entries_kept = kept;
    out.entries.assign(now.entries.begin() + kept, now.entries.end());
    out.tile_changes.assign(now.tile_changes.begin() + tiles_begin(now, kept),
                            now.tile_changes.end());
    out.entity_changes.assign(now.entity_changes.begin() + entities_begin(now, kept),
                              now.entity_changes.end());
    out.cursor = now.cursor;
}

// The tiles that differ, in blocks first: a step changes a handful of 16,384.
void tiles_change(const SavedRun& saved, RunChange& out) {
    constexpr size_t BLOCK = 64;
    out.tiles.clear();
    const size_t count = g->tiles.size();
    for (size_t from = 0; from < count; from += BLOCK) {
        const size_t to = std::min(count, from + BLOCK);
        if (std::memcmp(&saved.tiles[from], &g->tiles[from], (to - from) * sizeof(Tile)) == 0)
            continue;
        for (size_t i = from; i < to; ++i) {
            if (!same_tile(saved.tiles[i], g->tiles[i]))
                out.tiles.push_back(TileNow{static_cast<uint16_t>(i), g->tiles[i]});
        }
    }
}

void entities_change(const SavedRun& saved, RunChange& out) {
    out.entities.clear();
    for (size_t i = 0; i < g->entities.size(); ++i) {
        if (!same_entity(saved.entities[i], g->entities[i]))
            out.entities.push_back(EntityNow{static_cast<uint16_t>(i), g->entities[i]});
    }
}

} // namespace

bool run_change_since(const SavedRun& saved, uint32_t unchanged_below, RunChange& out) {
    if (saved.tiles.size() != g->tiles.size() || saved.entities.size() != g->entities.size() ||
        saved.eggs_total != g->eggs_total ||
        saved.history.random_at_start != g->history.random_at_start)
        return false;
    history_change(saved.history, unchanged_below, out);
    tiles_change(saved, out);
    entities_change(saved, out);
    out.player = g->player;
    out.facing = g->facing;
    out.eggs_destroyed = g->eggs_destroyed;
    out.steps = g->steps;
    out.move_timer = g->move_timer;
    out.screen = g->screen;
    out.random_changed = saved.random != context().random;
    if (out.random_changed) out.random = context().random;
    return true;
}
