// SPDX-License-Identifier: MIT
// save_file.h - the bytes of a saved run: turning the current run into them and back, with every
// size and value checked before anything is believed.
//
// Layout (all numbers little-endian):
//   header, 24 bytes: magic "VORRELSV", format version (u32), level identity (u32, the CRC-32
//   of the two built-in level images), body length (u32), CRC-32 of the body (u32)
//   body: tiles, player, facing, entities, counters, step timer, screen, random source, undo
//   history (the snapshot of the run)
//   log (version 2 only): records appended after the body, one per saved change, each a payload
//   length (u32), the payload's CRC-32 (u32) and the payload: what changed since the record
//   before it (see RunChange)
// The sections are listed in save_file.cpp. A version 1 save is a snapshot with no log and still
// loads. Nothing here touches the disk (autosave.h does), so the fuzz target and the tests can
// feed any bytes straight in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <random>
#include <vector>

#include "game_state.h"

constexpr char SAVE_MAGIC[8] = {'V', 'O', 'R', 'R', 'E', 'L', 'S', 'V'};
constexpr uint32_t SAVE_VERSION = 2;
constexpr uint32_t SAVE_VERSION_WITHOUT_LOG = 1; // older saves: the snapshot alone
constexpr size_t SAVE_HEADER_SIZE = 24;
constexpr size_t SAVE_RECORD_HEADER_SIZE = 8;

// A run as read from a save, before it replaces anything in the record.
struct SavedRun {
    std::pmr::vector<Tile> tiles;
    Entity player;
    Direction facing;
    std::pmr::vector<Entity> entities;
    int32_t eggs_destroyed;
    int32_t eggs_total;
    int32_t steps;
    float move_timer;
    Screen screen;
    std::mt19937_64 random;
    History history;
};

// An empty run whose arrays use the general allocator, to decode into.
SavedRun saved_run_empty();
// The same with arrays from `memory` (the writer thread's copy uses the process heap).
SavedRun saved_run_empty_in(std::pmr::memory_resource* memory);

// A tile or an entity as it is now, in a record of what changed.
struct TileNow {
    uint16_t cell; // index into the tiles
    Tile tile;
};
struct EntityNow {
    uint16_t index; // index into the entities
    Entity entity;
};

// One record of the log: how the run changed since the snapshot or the record before.
// NOTE: undo, redo and restart need nothing of their own: the history is sent as its changed
// tail (the entries from `entries_kept` on replace the old ones, as a new step drops what could
// be redone) plus the cursor, and the world as the cells and entities that differ. So one kind of
// record carries any mix of steps, undos, redos and restarts that fell into one frame.
struct RunChange {
    uint32_t entries_kept = 0;                     // history entries left as they were
    std::pmr::vector<HistoryEntry> entries;        // the entries after them
    std::pmr::vector<TileChange> tile_changes;     // those entries' tile slices
    std::pmr::vector<EntityChange> entity_changes; // those entries' entity slices
    uint32_t cursor = 0;                           // the history's cursor
    std::pmr::vector<TileNow> tiles;               // tiles that differ, cells ascending
    std::pmr::vector<EntityNow> entities;          // entities that differ, indices ascending
    Entity player{};
    Direction facing = Direction::DOWN;
    int32_t eggs_destroyed = 0;
    int32_t steps = 0;
    float move_timer = 0.0f;
    Screen screen = Screen::MAIN_MENU;
    bool random_changed = false; // `random` is the new state of the random source
    std::mt19937_64 random;
};

// An empty record whose arrays use `memory`.
RunChange run_change_empty(std::pmr::memory_resource* memory);

// What the log of a save held, as save_decode found it.
struct SaveLogInfo {
    uint32_t records = 0;        // records applied on top of the snapshot
    size_t dropped_bytes = 0;    // bytes after the last good record (a torn or damaged record)
    bool damaged_inside = false; // a bad record with more bytes after it, not only a torn end
    const char* why = nullptr;   // what was wrong with the first dropped record
};

// The CRC-32 of the two built-in level images, in the order tiles, entities.
uint32_t save_level_identity();

// Replaces `out` with the save of the run in g, with the context's random source.
void save_encode(std::pmr::vector<uint8_t>& out);

// The two halves of save_encode, so the checksum can be left to the thread that writes the save:
// the save with its body's length and checksum still zero, and the filling in of those two.
void save_encode_unsealed(std::pmr::vector<uint8_t>& out);
void save_seal(std::pmr::vector<uint8_t>& out);

// A snapshot of `run` alone (a save with an empty log), sealed.
void save_encode_run(const SavedRun& run, std::pmr::vector<uint8_t>& out);

// Appends one record of the log to `out`: its length, checksum and payload.
void save_append_record(const RunChange& change, std::pmr::vector<uint8_t>& out);

// Applies a record to a run it was made against (the writer thread's copy does this, as the
// loader does after checking it).
void save_apply_change(SavedRun& run, const RunChange& change);

// Copies the run in g and the context's random source into `out`.
void saved_run_from_record(SavedRun& out);

// Reads a save into `out`, checked against `level`, a record holding the freshly built level:
// the same level identity, the same number of tiles and entities, walls where the level has them,
// every entity of its level kind or destroyed, every cell on the grid, counters that agree with
// the entities. On failure `why` names the first problem and `out` holds nothing to rely on.
// The log's records are checked the same way and applied in order; the first record that is
// torn, fails its checksum or does not fit the run ends the log, and `out` holds the run as of
// the record before it (`log`, when given, says what was dropped).
bool save_decode(const uint8_t* bytes, size_t size, const GameMemory& level, SavedRun& out,
                 const char** why, SaveLogInfo* log = nullptr);

// Puts a decoded run into the record g points at and into the context's random source; the
// record's assets and its run flag stay as they are.
void save_apply(const SavedRun& run);
