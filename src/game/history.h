// SPDX-License-Identifier: MIT
// history.h - the run's undo history: what every step request (and every restart) changed, so it
// can be taken back and done again.
//
// The history is plain data: records of fixed-size fields in growable arrays that use the
// general allocator, no pointers. It lives in the game-state record, so a module reload carries
// it, and it can be written out and read back field by field.
//
// An entry holds only what its step changed: the old values of the tiles and entities the step
// rewrote (in two shared change arrays, where each entry owns the slice that ends at its
// `tiles_end` / `entities_end` and starts at the previous entry's end), and the old values of the
// player's cell and facing and of the counters. Undo writes the old values back; redo replays the
// step through the rules, which gives the same result, sound and pitch included, because undo has
// put the random source back where it stood.
//
// The random source need not be stored per entry: nothing but egg destruction draws from it in
// play, three draws per egg, so its state follows from `random_at_start` and `eggs_destroyed`.
//
// NOTE: this header is included from the middle of game_state.h, after the tile and entity types
// it builds on and before the record that holds a History.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <random>
#include <vector>

// What an entry undoes.
enum class HistoryKind : uint8_t {
    STEP,         // one step request of the player (blocked ones included)
    RESTART,      // the run started afresh on the playing screen (key R)
    RESTART_ROOM, // back to the moment the player entered the room they stand in (key T)
};

// The old value of one tile a step rewrote.
struct TileChange {
    uint16_t cell; // index into GameMemory::tiles: y * 128 + x
    Tile before;   // the whole tile (kind, height, feature) as it was before the step
};

// The old value of one entity a step moved or destroyed.
struct EntityChange {
    uint16_t index; // index into GameMemory::entities
    Entity before;  // the whole entity (kind, cell) as it was before the step
};

// One step request or one restart.
struct HistoryEntry {
    HistoryKind kind;              // what the entry undoes
    Direction facing_before;       // GameMemory::facing before the request
    Direction facing_after;        // GameMemory::facing the request set; redo sets it again
    IVec2 step;                    // the requested step, components -1, 0 or +1 (STEP only)
    IVec2 player_before;           // GameMemory::player.pos before the request
    int32_t eggs_destroyed_before; // GameMemory::eggs_destroyed before (sets the random state)
    int32_t steps_before;          // GameMemory::steps before
    uint32_t tiles_end;            // end (exclusive) of this entry's slice of tile_changes
    uint32_t entities_end;         // end (exclusive) of this entry's slice of entity_changes
};

// Everything undo and redo need. Entries [0, cursor) are done and can be undone, in reverse
// order; entries [cursor, size) were undone and can be redone, in order, until a new step or
// restart is recorded, which drops them (and their change slices).
struct History {
    std::pmr::vector<HistoryEntry> entries;        // oldest first
    std::pmr::vector<TileChange> tile_changes;     // the entries' tile slices, back to back
    std::pmr::vector<EntityChange> entity_changes; // the entries' entity slices, back to back
    uint32_t cursor = 0;                           // number of entries done
    std::mt19937_64 random_at_start;               // the random source right after the level
                                                   // build; a plain value (its state words)
};
