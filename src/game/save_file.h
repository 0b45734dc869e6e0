// SPDX-License-Identifier: MIT
// save_file.h - the bytes of a saved run: turning the current run into them and back, with every
// size and value checked before anything is believed.
//
// Layout (all numbers little-endian):
//   header, 24 bytes: magic "VORRELSV", format version (u32), level identity (u32, the CRC-32
//   of the two built-in level images), body length (u32), CRC-32 of the body (u32)
//   body: tiles, player, facing, entities, counters, step timer, screen, random source, undo
//   history
// The body's sections are listed in save_file.cpp. Nothing here touches the disk (autosave.h
// does), so the fuzz target and the tests can feed any bytes straight in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <random>
#include <vector>

#include "game_state.h"

constexpr char SAVE_MAGIC[8] = {'V', 'O', 'R', 'R', 'E', 'L', 'S', 'V'};
constexpr uint32_t SAVE_VERSION = 1;
constexpr size_t SAVE_HEADER_SIZE = 24;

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

// The CRC-32 of the two built-in level images, in the order tiles, entities.
uint32_t save_level_identity();

// Replaces `out` with the save of the run in g, with the context's random source.
void save_encode(std::pmr::vector<uint8_t>& out);

// The two halves of save_encode, so the checksum can be left to the thread that writes the save:
// the save with its body's length and checksum still zero, and the filling in of those two.
void save_encode_unsealed(std::pmr::vector<uint8_t>& out);
void save_seal(std::pmr::vector<uint8_t>& out);

// Reads a save into `out`, checked against `level`, a record holding the freshly built level:
// the same level identity, the same number of tiles and entities, walls where the level has them,
// every entity of its level kind or destroyed, every cell on the grid, counters that agree with
// the entities. On failure `why` names the first problem and `out` holds nothing to rely on.
bool save_decode(const uint8_t* bytes, size_t size, const GameMemory& level, SavedRun& out,
                 const char** why);

// Puts a decoded run into the record g points at and into the context's random source; the
// record's assets and its run flag stay as they are.
void save_apply(const SavedRun& run);
