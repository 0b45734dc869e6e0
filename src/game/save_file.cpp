// SPDX-License-Identifier: MIT
// save_file.cpp - the save's header and its records, and loading by playing them.
//
// Header (24 bytes, numbers little-endian): magic "VORRELSV", format version (u32), level
// identity (u32), rules revision (u32), CRC-32 of those 20 bytes (u32). Then one record per
// action: the action (run_actions.h) and a check byte, the CRC-8 of the record's index (two
// bytes) and the action. A single flipped bit, a torn or a zeroed record, and most records out of
// place fail the check; loading then stops before that record, at a state the run really had.
#include "save_file.h"

#include <cstring>
#include <zlib.h>

#include "context.h"
#include "embedded.h"
#include "game_state.h"
#include "level.h"
#include "lost_run.h"
#include "run_actions.h"

namespace {

void put_u32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get_u32(const uint8_t* at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(at[i]) << (8 * i);
    return v;
}

// CRC-8 with the polynomial x^8 + x^2 + x + 1, started at 0xFF so that zeros do not check.
uint8_t crc8(uint8_t crc, uint8_t byte) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
        crc = static_cast<uint8_t>((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
    return crc;
}

// Plays the records after the header until one fails its check or cannot be played.
void play_records(const uint8_t* at, size_t left, SaveLoad& out) {
    size_t index = 0;
    for (; left >= SAVE_RECORD_SIZE; at += SAVE_RECORD_SIZE, left -= SAVE_RECORD_SIZE, ++index) {
        if (save_record_check(index, at[0]) != at[1]) {
            out.why = "an action's check does not match";
            break;
        }
        if (!play_action(at[0])) {
            out.why = "an action that cannot be played there";
            break;
        }
    }
    if (left == 1 && out.why == nullptr) out.why = "a torn last action";
    out.dropped_bytes = left;
    // A torn record is what a cut in the middle of an append leaves; so is one last record
    // never written (zeros). Anything before the last record is damage.
    out.damaged_inside = left > SAVE_RECORD_SIZE;
}

} // namespace

uint8_t save_record_check(size_t index, uint8_t action) {
    uint8_t crc = crc8(0xFF, static_cast<uint8_t>(index));
    crc = crc8(crc, static_cast<uint8_t>(index >> 8));
    return crc8(crc, action);
}

uint32_t save_crc32(const uint8_t* bytes, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt; feed it in pieces so any size fits.
    while (size > 0) {
        const uInt piece = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, bytes, piece);
        bytes += piece;
        size -= piece;
    }
    return static_cast<uint32_t>(crc);
}

// NOTE: the identity is taken from the level as built, not from the images' bytes, so images
// written again with the same pixels (another encoder, a padding chunk) keep every save.
uint32_t save_level_identity() {
    static const uint32_t identity = [] {
        GameMemory* outer = g;
        const std::mt19937_64 random = context().random;
        std::pmr::polymorphic_allocator<GameMemory> alloc(general_allocator());
        GameMemory* level = alloc.new_object<GameMemory>();
        g = level;
        level_build_builtin();
        std::pmr::vector<uint8_t> bytes(general_allocator());
        auto put = [&](int32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        };
        for (const Tile& t : level->tiles) {
            bytes.push_back(static_cast<uint8_t>(t.kind));
            bytes.push_back(static_cast<uint8_t>(t.height));
            bytes.push_back(static_cast<uint8_t>(t.feature));
        }
        for (const Entity& e : level->entities) {
            bytes.push_back(static_cast<uint8_t>(e.kind));
            put(e.pos.x);
            put(e.pos.y);
        }
        put(level->player.pos.x);
        put(level->player.pos.y);
        alloc.delete_object(level);
        g = outer;
        context().random = random;
        return save_crc32(bytes.data(), bytes.size());
    }();
    return identity;
}

uint32_t save_level_images_crc() {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, embed_level_tiles_png, static_cast<uInt>(embed_level_tiles_png_size));
    crc = crc32(crc, embed_level_entities_png, static_cast<uInt>(embed_level_entities_png_size));
    return static_cast<uint32_t>(crc);
}

void save_encode(std::pmr::vector<uint8_t>& out) {
    out.resize(SAVE_HEADER_SIZE);
    std::memcpy(out.data(), SAVE_MAGIC, sizeof SAVE_MAGIC);
    put_u32(out.data() + 8, SAVE_VERSION);
    put_u32(out.data() + 12, save_level_identity());
    put_u32(out.data() + 16, SAVE_RULES_REVISION);
    put_u32(out.data() + 20, save_crc32(out.data(), 20));
    save_encode_records(0, out);
}

void save_encode_records(size_t from, std::pmr::vector<uint8_t>& out) {
    for (size_t i = from; i < g->actions.size(); ++i) {
        out.push_back(g->actions[i]);
        out.push_back(save_record_check(i, g->actions[i]));
    }
}

SaveLoad save_load(const uint8_t* bytes, size_t size) {
    SaveLoad out;
    if (size < SAVE_HEADER_SIZE || std::memcmp(bytes, SAVE_MAGIC, sizeof SAVE_MAGIC) != 0) {
        out.why = "not a save of this game";
        return out;
    }
    out.version = get_u32(bytes + 8);
    g->replaying = true;
    if (out.version == 1 || out.version == 2) {
        // The world the file holds shows whether it fits this level, whatever images the level
        // had then; one that does not fit is damaged only if it names this build's images.
        if (save_convert_v2(bytes, size, &out.why)) {
            out.verdict = SaveVerdict::LOADED;
        } else if (get_u32(bytes + 12) == save_level_images_crc()) {
            out.verdict = SaveVerdict::DAMAGED;
        } else {
            out.verdict = SaveVerdict::OTHER_LEVEL;
            out.why = "a save of another level";
        }
    } else if (out.version != SAVE_VERSION) {
        out.verdict = SaveVerdict::OTHER_VERSION;
        out.why = "a save of another version of the game";
    } else if (get_u32(bytes + 20) != save_crc32(bytes, 20)) {
        out.why = "its header's checksum does not match";
    } else if (get_u32(bytes + 12) != save_level_identity()) {
        out.verdict = SaveVerdict::OTHER_LEVEL;
        out.why = "a save of another level";
    } else if (get_u32(bytes + 16) != SAVE_RULES_REVISION) {
        out.verdict = SaveVerdict::OTHER_VERSION;
        out.why = "a save made under other rules";
    } else {
        out.verdict = SaveVerdict::LOADED;
        play_records(bytes + SAVE_HEADER_SIZE, size - SAVE_HEADER_SIZE, out);
    }
    g->replaying = false;
    if (out.verdict == SaveVerdict::LOADED) lost_run_update();
    return out;
}
