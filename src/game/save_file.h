// SPDX-License-Identifier: MIT
// save_file.h - the bytes of a saved run: the run's actions after a header (the layout is in
// docs/SAVE.md), and loading them, which plays the actions again through the rules.
//
// Nothing here touches the disk (autosave.h asks the host to), so the fuzz target and the tests
// feed any bytes straight in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

constexpr char SAVE_MAGIC[8] = {'V', 'O', 'R', 'R', 'E', 'L', 'S', 'V'};
constexpr uint32_t SAVE_VERSION = 3;
// Raised with every change of the rules that plays a list of actions differently: a save made
// under other rules is kept aside, not played into another run.
constexpr uint32_t SAVE_RULES_REVISION = 1;
constexpr size_t SAVE_HEADER_SIZE = 24;
constexpr size_t SAVE_RECORD_SIZE = 2; // the action and its check
// A save larger than this is not one of ours: four million actions, seconds of replay.
constexpr size_t SAVE_MAX_BYTES = 8 << 20;

// The level's identity: the CRC-32 of the level as built (every tile's kind, height and
// feature, every entity's kind and cell, the start cell).
uint32_t save_level_identity();

// The CRC-32 of the two built-in level images, tiles then entities: the level identity of the
// saves of versions 1 and 2.
uint32_t save_level_images_crc();

// Replaces `out` with the save of the run in g: the header and a record per action.
void save_encode(std::pmr::vector<uint8_t>& out);

// The check byte of the record of `action` at `index` (0 for the first after the header).
uint8_t save_record_check(size_t index, uint8_t action);

// Appends the records of g->actions from index `from` on to `out`.
void save_encode_records(size_t from, std::pmr::vector<uint8_t>& out);

// What loading made of a file.
enum class SaveVerdict : uint8_t {
    LOADED,        // the run is in g (perhaps without a damaged or torn end: see below)
    NOT_A_SAVE,    // no save of this game, or its header is damaged
    OTHER_LEVEL,   // a save of another level
    OTHER_VERSION, // a save of a format or rules this build does not play
    DAMAGED,       // an older save whose run does not add up
};

struct SaveLoad {
    SaveVerdict verdict = SaveVerdict::NOT_A_SAVE;
    uint32_t version = 0;        // the file's format version
    size_t dropped_bytes = 0;    // bytes after the last action played
    bool damaged_inside = false; // the actions stop before the end, not at a torn last record
    const char* why = nullptr;   // the first problem found, or null
};

// Plays the save in `bytes` on the run in g, which must be the level as freshly built with its
// history reset: the actions in order, eggs breaking silently, up to the first one whose check
// fails or that cannot be played; then the lost-run check. A version 2 save is converted: its
// history is played and must give the world it stored. g->actions then holds what was played.
SaveLoad save_load(const uint8_t* bytes, size_t size);

// -- save_v2.cpp ---------------------------------------------------------------------------------

// Plays a version 1 or 2 save, header included, as save_load does: false with `why` when it is
// damaged or its history does not give the world it stored.
bool save_convert_v2(const uint8_t* bytes, size_t size, const char** why);

// The CRC-32 zlib computes.
uint32_t save_crc32(const uint8_t* bytes, size_t size);
