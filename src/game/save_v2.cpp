// SPDX-License-Identifier: MIT
// save_v2.cpp - converting the saves of format versions 1 and 2, which held the run's world and
// its undo history, into the actions that make that history.
//
// Version 2 (version 1 is the same without the log), numbers little-endian:
//   header   magic, version, level identity, body length, body CRC-32 (u32 each after the magic)
//   body     tiles (u32 count, then kind, height, feature per tile), player (kind u8, x, y i32),
//            facing (u8), entities (u32 count, then kind u8, x, y i32 each), eggs destroyed,
//            eggs total, steps (i32 each), step timer (u32), screen (u8), random source (u32
//            count, then that many u64), history: u32 entry count, then per entry kind, facing
//            before, facing after (u8 each), step x, y, player before x, y, eggs destroyed
//            before, steps before (i32 each), tiles end, entities end (u32 each); u32 count and
//            5-byte tile changes; u32 count and 11-byte entity changes; cursor (u32); the random
//            source at the run's start
//   log      records of u32 payload length, u32 payload CRC-32 and the payload: entries kept
//            (u32), new entries and their changes (as above), cursor (u32), u32 count and tiles
//            that differ (cell u16, kind, height, feature), u32 count and entities that differ
//            (index u16, kind u8, x, y i32), player (9 bytes), facing (u8), eggs destroyed,
//            steps (i32 each), step timer (u32), screen (u8), random flag (u8) and, when 1, the
//            random source
// The history's entries are played again from the fresh level (each step with the facing it
// set, each restart, then an undo per entry that was undone), and the world they give must be
// the world the file holds: a history that does not fit its world is refused.
#include <cstring>

#include "game_state.h"
#include "run_actions.h"
#include "save_file.h"

namespace {

struct Reader {
    const uint8_t* at;
    size_t left;
    bool failed = false;
};

// Moves past `n` bytes, returning where they start, or null (and failed) when fewer remain.
const uint8_t* take(Reader& r, size_t n) {
    if (r.failed || r.left < n) {
        r.failed = true;
        return nullptr;
    }
    const uint8_t* at = r.at;
    r.at += n;
    r.left -= n;
    return at;
}

uint32_t u32(Reader& r) {
    const uint8_t* at = take(r, 4);
    if (at == nullptr) return 0;
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint8_t u8(Reader& r) {
    const uint8_t* at = take(r, 1);
    return at == nullptr ? 0 : at[0];
}

int32_t i32(Reader& r) {
    return static_cast<int32_t>(u32(r));
}

// A u32 count of items of `size` bytes each, checked against the bytes left.
uint32_t count_of(Reader& r, size_t size) {
    const uint32_t n = u32(r);
    if (!r.failed && r.left / size < n) r.failed = true;
    return r.failed ? 0 : n;
}

void skip_items(Reader& r, size_t size) {
    const uint32_t n = count_of(r, size);
    take(r, size_t{n} * size);
}

struct OldEntry {
    uint8_t kind;
    uint8_t facing_after;
    IVec2 step;
};

// The run as the file holds it.
struct OldRun {
    std::vector<uint8_t> tiles; // three bytes per tile
    std::vector<Entity> entities;
    IVec2 player;
    int32_t eggs_destroyed;
    int32_t steps;
    std::vector<OldEntry> entries;
    uint32_t cursor;
};

Entity entity(Reader& r) {
    Entity e{};
    e.kind = static_cast<EntityKind>(u8(r));
    e.pos.x = i32(r);
    e.pos.y = i32(r);
    return e;
}

// New entries and their changes, then the cursor.
void entries(Reader& r, OldRun& run) {
    const uint32_t n = count_of(r, 35);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = take(r, 35);
        Reader f{e + 3, 8};
        run.entries.push_back({e[0], e[2], {i32(f), i32(f)}});
    }
    skip_items(r, 5);
    skip_items(r, 11);
    run.cursor = u32(r);
}

bool body(Reader& r, OldRun& run) {
    const uint32_t tiles = count_of(r, 3);
    const uint8_t* t = take(r, size_t{tiles} * 3);
    if (t != nullptr) run.tiles.assign(t, t + size_t{tiles} * 3);
    run.player = entity(r).pos;
    u8(r);
    const uint32_t n = count_of(r, 9);
    for (uint32_t i = 0; i < n; ++i)
        run.entities.push_back(entity(r));
    run.eggs_destroyed = i32(r);
    i32(r);
    run.steps = i32(r);
    take(r, 5);
    skip_items(r, 8);
    entries(r, run);
    skip_items(r, 8);
    return !r.failed && r.left == 0;
}

// One log record on top of `run`; false when it does not fit, which ends the log.
bool record(Reader& r, OldRun& run) {
    const uint32_t kept = u32(r);
    if (r.failed || kept > run.entries.size()) return false;
    run.entries.resize(kept);
    entries(r, run);
    const uint32_t tiles = count_of(r, 5);
    for (uint32_t i = 0; i < tiles; ++i) {
        const uint8_t* t = take(r, 5);
        const size_t cell = t[0] | size_t{t[1]} << 8;
        if (cell * 3 >= run.tiles.size()) return false;
        std::memcpy(&run.tiles[cell * 3], t + 2, 3);
    }
    const uint32_t changed = count_of(r, 11);
    for (uint32_t i = 0; i < changed; ++i) {
        const uint8_t* at = take(r, 2);
        const size_t index = at[0] | size_t{at[1]} << 8;
        if (index >= run.entities.size()) return false;
        run.entities[index] = entity(r);
    }
    run.player = entity(r).pos;
    u8(r);
    run.eggs_destroyed = i32(r);
    run.steps = i32(r);
    take(r, 5);
    if (u8(r) == 1) skip_items(r, 8);
    return !r.failed && r.left == 0 && run.cursor <= run.entries.size();
}

void log(Reader& r, OldRun& run) {
    while (r.left >= 8) {
        const uint32_t size = u32(r);
        const uint32_t crc = u32(r);
        if (size == 0 || size > r.left || save_crc32(r.at, size) != crc) return;
        OldRun next = run;
        Reader payload{r.at, size};
        if (!record(payload, next)) return;
        run = std::move(next);
        take(r, size);
    }
}

bool play(const OldEntry& e) {
    if (e.kind == 1) return play_action(ACTION_RESTART_RUN);
    const bool step_ok = e.kind == 0 && e.facing_after <= 3 && e.step.x >= -1 && e.step.x <= 1 &&
                         e.step.y >= -1 && e.step.y <= 1;
    return step_ok && play_action(step_action(e.step, static_cast<Direction>(e.facing_after)));
}

bool same_world(const OldRun& run) {
    if (run.tiles.size() != g->tiles.size() * 3 || run.entities.size() != g->entities.size())
        return false;
    for (size_t i = 0; i < g->tiles.size(); ++i) {
        const Tile& t = g->tiles[i];
        const uint8_t* o = &run.tiles[i * 3];
        if (o[0] != static_cast<uint8_t>(t.kind) || o[1] != static_cast<uint8_t>(t.height) ||
            o[2] != static_cast<uint8_t>(t.feature))
            return false;
    }
    for (size_t i = 0; i < g->entities.size(); ++i) {
        if (run.entities[i].kind != g->entities[i].kind ||
            !(run.entities[i].pos == g->entities[i].pos))
            return false;
    }
    return run.player == g->player.pos && run.eggs_destroyed == g->eggs_destroyed &&
           run.steps == g->steps;
}

} // namespace

bool save_convert_v2(const uint8_t* bytes, size_t size, const char** why) {
    Reader r{bytes + 16, size - 16};
    const uint32_t body_size = u32(r);
    const uint32_t body_crc = u32(r);
    const bool v1 = bytes[8] == 1;
    if (r.failed || body_size > r.left || (v1 && body_size != r.left) ||
        save_crc32(r.at, body_size) != body_crc) {
        *why = "an older save whose checksum does not match";
        return false;
    }
    OldRun run;
    Reader b{r.at, body_size};
    if (!body(b, run) || run.cursor > run.entries.size()) {
        *why = "an older save that cannot be read";
        return false;
    }
    Reader rest{r.at + body_size, r.left - body_size};
    log(rest, run);
    if (run.cursor > run.entries.size()) {
        *why = "an older save whose history does not fit";
        return false;
    }
    for (const OldEntry& e : run.entries) {
        if (!play(e)) {
            *why = "an older save whose history cannot be played";
            return false;
        }
    }
    for (size_t undone = run.cursor; undone < run.entries.size(); ++undone)
        play_action(ACTION_UNDO);
    if (!same_world(run)) {
        *why = "an older save whose history does not give its world";
        return false;
    }
    return true;
}
