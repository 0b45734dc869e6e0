// SPDX-License-Identifier: MIT
// save_file.cpp - encoding the run into the bytes of a save and checking them on the way back.
//
// Body sections, in this order:
//   tiles      u32 count (16384), then kind, height, feature: one byte each per tile
//   player     kind (u8), x (i32), y (i32)
//   facing     u8
//   entities   u32 count, then kind (u8), x (i32), y (i32) per entity
//   counters   eggs_destroyed, eggs_total, steps (i32 each)
//   move_timer the float's bits (u32)
//   screen     u8
//   random     u32 count, then that many u64: the numbers of the standard library's textual form
//              of the engine's state, in its order
//   history    u32 entry count, then per entry: kind, facing before, facing after (u8 each),
//              step x, y, player before x, y, eggs destroyed before, steps before (i32 each),
//              tiles end, entities end (u32 each);
//              u32 tile change count, then per change: cell (u16), kind, height, feature (u8);
//              u32 entity change count, then per change: index (u16), kind (u8), x, y (i32);
//              cursor (u32); the random source at the run's start (as above)
//
// Log record payload (version 2), in this order:
//   history    entries kept (u32), u32 entry count and the entries that follow them (as above),
//              u32 tile change count and their changes, u32 entity change count and their
//              changes (as above: the new entries' slices), cursor (u32)
//   tiles      u32 count, then per tile that differs: cell (u16), kind, height, feature (u8)
//   entities   u32 count, then per entity that differs: index (u16), kind (u8), x, y (i32)
//   player     kind (u8), x (i32), y (i32); facing (u8)
//   counters   eggs_destroyed, steps (i32 each), move_timer's bits (u32), screen (u8)
//   random     u8: 1 when the random source follows (as above), 0 when it did not change
// The decoder never reads a byte it has not checked is there, never trusts a count before it has
// checked the bytes for it remain, and refuses any value the game could not have produced.
#include "save_file.h"

#include <cstring>
#include <sstream>
#include <zlib.h>

#include "context.h"
#include "embedded.h"
#include "run_history.h"

namespace {

// Bytes written in order into a buffer sized for the whole save beforehand.
struct Writer {
    uint8_t* at;
};

void put_u8(Writer& w, uint8_t v) {
    *w.at++ = v;
}

void put_u16(Writer& w, uint16_t v) {
    *w.at++ = static_cast<uint8_t>(v);
    *w.at++ = static_cast<uint8_t>(v >> 8);
}

void put_u32(Writer& w, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        *w.at++ = static_cast<uint8_t>(v >> (8 * i));
}

void put_u64(Writer& w, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        *w.at++ = static_cast<uint8_t>(v >> (8 * i));
}

void put_i32(Writer& w, int32_t v) {
    put_u32(w, static_cast<uint32_t>(v));
}

void put_entity(Writer& w, const Entity& e) {
    put_u8(w, static_cast<uint8_t>(e.kind));
    put_i32(w, e.pos.x);
    put_i32(w, e.pos.y);
}

// Bytes read in order; a read past the end sets `failed` and yields zeros, so a caller checks
// once per section instead of once per number.
struct Reader {
    const uint8_t* at;
    size_t left;
    bool failed;
};

bool has(Reader& r, size_t n) {
    if (r.failed || r.left < n) {
        r.failed = true;
        return false;
    }
    return true;
}

uint8_t get_u8(Reader& r) {
    if (!has(r, 1)) return 0;
    uint8_t v = r.at[0];
    r.at += 1;
    r.left -= 1;
    return v;
}

uint32_t get_u32(Reader& r) {
    if (!has(r, 4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(r.at[i]) << (8 * i);
    r.at += 4;
    r.left -= 4;
    return v;
}

uint64_t get_u64(Reader& r) {
    if (!has(r, 8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(r.at[i]) << (8 * i);
    r.at += 8;
    r.left -= 8;
    return v;
}

int32_t get_i32(Reader& r) {
    return static_cast<int32_t>(get_u32(r));
}

uint32_t crc_of(const uint8_t* bytes, size_t size) {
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

bool on_grid(IVec2 p) {
    return p.x >= 0 && p.x < GRID_SIZE && p.y >= 0 && p.y < GRID_SIZE;
}

bool is_egg(EntityKind kind) {
    return kind == EntityKind::EGG || kind == EntityKind::PUSH_EGG || kind == EntityKind::HARD_EGG;
}

constexpr size_t TILE_BYTES = 3;
constexpr size_t ENTITY_BYTES = 9;
constexpr size_t HISTORY_ENTRY_BYTES = 35;
constexpr size_t TILE_CHANGE_BYTES = 5;
constexpr size_t ENTITY_CHANGE_BYTES = 11;
constexpr uint8_t LAST_HISTORY_KIND = static_cast<uint8_t>(HistoryKind::RESTART_ROOM);
constexpr uint8_t LAST_TILE_KIND = static_cast<uint8_t>(TileKind::BALL);
constexpr uint8_t LAST_FEATURE = static_cast<uint8_t>(TileFeature::FLOWERS);
constexpr uint8_t LAST_DIRECTION = static_cast<uint8_t>(Direction::DOWN);
constexpr uint8_t LAST_SCREEN = static_cast<uint8_t>(Screen::END_SCREEN);

// An engine's state as the numbers of its textual form, kept for the engine last asked about:
// the random source changes only when an egg is destroyed, so most saves reuse the numbers.
struct RandomWords {
    std::mt19937_64 engine;
    std::vector<uint64_t> words;
};

// Slot 0 serves the random source, slot 1 the history's state at the run's start.
const std::vector<uint64_t>& random_words(const std::mt19937_64& random, int slot) {
    // Per thread: the writer thread encodes its own copy of the run.
    thread_local RandomWords cache[2];
    RandomWords& c = cache[slot];
    if (!c.words.empty() && c.engine == random) return c.words;
    std::ostringstream text;
    text << random;
    std::istringstream numbers(text.str());
    c.words.clear();
    unsigned long long word = 0;
    while (numbers >> word)
        c.words.push_back(word);
    c.engine = random;
    return c.words;
}

void put_random(Writer& w, const std::vector<uint64_t>& words) {
    put_u32(w, static_cast<uint32_t>(words.size()));
    for (uint64_t v : words)
        put_u64(w, v);
}

// How many numbers this standard library writes for the engine's state.
size_t random_word_count() {
    std::ostringstream text;
    text << std::mt19937_64{};
    std::istringstream numbers(text.str());
    size_t count = 0;
    unsigned long long word = 0;
    while (numbers >> word)
        ++count;
    return count;
}

bool get_random(Reader& r, std::mt19937_64& random) {
    const uint32_t count = get_u32(r);
    if (r.failed || count != random_word_count() || !has(r, size_t{count} * 8)) return false;
    std::ostringstream text;
    for (uint32_t i = 0; i < count; ++i)
        text << get_u64(r) << ' ';
    std::istringstream in(text.str());
    in >> random;
    return !in.fail();
}

// A tile as the rules can leave it on a cell of the level: a known kind and feature, and the
// level's height there (no rule ever raises or lowers a cell).
const char* get_tile(Reader& r, const GameMemory& level, size_t cell, Tile& out) {
    const uint8_t kind = get_u8(r);
    const uint8_t height = get_u8(r);
    const uint8_t feature = get_u8(r);
    if (kind > LAST_TILE_KIND || feature > LAST_FEATURE) return "a tile of unknown kind";
    if (height != static_cast<uint8_t>(level.tiles[cell].height)) return "a wall moved";
    out = Tile{static_cast<TileKind>(kind), static_cast<TileHeight>(height),
               static_cast<TileFeature>(feature)};
    return nullptr;
}

// An entity as the rules can leave the level's entity `index`: its level kind on the grid, or
// destroyed (kind NONE at (-1, -1)).
const char* get_entity(Reader& r, const GameMemory& level, size_t index, Entity& out) {
    out.kind = static_cast<EntityKind>(get_u8(r));
    out.pos.x = get_i32(r);
    out.pos.y = get_i32(r);
    const bool destroyed = out.kind == EntityKind::NONE && out.pos == IVec2{-1, -1};
    const bool alive = out.kind == level.entities[index].kind && on_grid(out.pos);
    if (!destroyed && !alive) return "an entity changed kind or left the grid";
    return nullptr;
}

// Tiles: the level's count, known kinds and features, and walls exactly where the level has them
// (no rule ever raises or lowers a cell).
const char* get_tiles(Reader& r, const GameMemory& level, SavedRun& out) {
    const uint32_t count = get_u32(r);
    if (r.failed) return "the file ends inside the tiles";
    if (count != level.tiles.size()) return "the tile count is not the level's";
    if (!has(r, size_t{count} * TILE_BYTES)) return "the file ends inside the tiles";
    out.tiles.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (const char* why = get_tile(r, level, i, out.tiles[i])) return why;
    }
    return nullptr;
}

// Entities: the level's count and order; each keeps its level kind and stands on the grid, or
// is destroyed (kind NONE at (-1, -1)).
const char* get_entities(Reader& r, const GameMemory& level, SavedRun& out) {
    const uint32_t count = get_u32(r);
    if (r.failed) return "the file ends inside the entities";
    if (count != level.entities.size()) return "the entity count is not the level's";
    if (!has(r, size_t{count} * ENTITY_BYTES)) return "the file ends inside the entities";
    out.entities.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (const char* why = get_entity(r, level, i, out.entities[i])) return why;
    }
    return nullptr;
}

const char* get_counters(Reader& r, const GameMemory& level, SavedRun& out) {
    out.eggs_destroyed = get_i32(r);
    out.eggs_total = get_i32(r);
    out.steps = get_i32(r);
    const uint32_t timer_bits = get_u32(r);
    std::memcpy(&out.move_timer, &timer_bits, sizeof timer_bits);
    const uint8_t screen = get_u8(r);
    if (r.failed) return "the file ends inside the counters";
    if (out.eggs_total != level.eggs_total) return "the egg total is not the level's";
    int32_t destroyed = 0;
    for (size_t i = 0; i < out.entities.size(); ++i) {
        if (is_egg(level.entities[i].kind) && out.entities[i].kind == EntityKind::NONE) ++destroyed;
    }
    if (out.eggs_destroyed != destroyed) return "the destroyed eggs do not add up";
    if (out.steps < 0) return "a negative step count";
    // Written this way round so a NaN fails too.
    if (!(out.move_timer >= 0.0f && out.move_timer <= STEP_INTERVAL))
        return "the step timer is out of range";
    if (screen > LAST_SCREEN) return "an unknown screen";
    out.screen = static_cast<Screen>(screen);
    return nullptr;
}

void put_entries(Writer& w, const HistoryEntry* entries, size_t count) {
    put_u32(w, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const HistoryEntry& e = entries[i];
        put_u8(w, static_cast<uint8_t>(e.kind));
        put_u8(w, static_cast<uint8_t>(e.facing_before));
        put_u8(w, static_cast<uint8_t>(e.facing_after));
        put_i32(w, e.step.x);
        put_i32(w, e.step.y);
        put_i32(w, e.player_before.x);
        put_i32(w, e.player_before.y);
        put_i32(w, e.eggs_destroyed_before);
        put_i32(w, e.steps_before);
        put_u32(w, e.tiles_end);
        put_u32(w, e.entities_end);
    }
}

void put_tile(Writer& w, uint16_t cell, const Tile& t) {
    put_u16(w, cell);
    put_u8(w, static_cast<uint8_t>(t.kind));
    put_u8(w, static_cast<uint8_t>(t.height));
    put_u8(w, static_cast<uint8_t>(t.feature));
}

void put_changes(Writer& w, const TileChange* tiles, size_t tile_count,
                 const EntityChange* entities, size_t entity_count) {
    put_u32(w, static_cast<uint32_t>(tile_count));
    for (size_t i = 0; i < tile_count; ++i)
        put_tile(w, tiles[i].cell, tiles[i].before);
    put_u32(w, static_cast<uint32_t>(entity_count));
    for (size_t i = 0; i < entity_count; ++i) {
        put_u16(w, entities[i].index);
        put_entity(w, entities[i].before);
    }
}

void put_history(Writer& w, const History& h, const std::vector<uint64_t>& random_at_start) {
    put_entries(w, h.entries.data(), h.entries.size());
    put_changes(w, h.tile_changes.data(), h.tile_changes.size(), h.entity_changes.data(),
                h.entity_changes.size());
    put_u32(w, h.cursor);
    put_random(w, random_at_start);
}

bool is_unit(int32_t v) {
    return v >= -1 && v <= 1;
}

uint16_t get_u16(Reader& r) {
    const uint8_t low = get_u8(r);
    return static_cast<uint16_t>(low | (get_u8(r) << 8));
}

// One entry: known kinds and facings, a one-cell step, the player on the grid, counters the run
// could have had, and change slices that only grow (checked against the arrays' sizes later).
const char* get_history_entry(Reader& r, const SavedRun& run, HistoryEntry& e, uint32_t tiles_from,
                              uint32_t entities_from) {
    const uint8_t kind = get_u8(r);
    const uint8_t facing_before = get_u8(r);
    const uint8_t facing_after = get_u8(r);
    e.step.x = get_i32(r);
    e.step.y = get_i32(r);
    e.player_before.x = get_i32(r);
    e.player_before.y = get_i32(r);
    e.eggs_destroyed_before = get_i32(r);
    e.steps_before = get_i32(r);
    e.tiles_end = get_u32(r);
    e.entities_end = get_u32(r);
    if (kind > LAST_HISTORY_KIND || facing_before > LAST_DIRECTION || facing_after > LAST_DIRECTION)
        return "a history entry of unknown kind";
    e.kind = static_cast<HistoryKind>(kind);
    e.facing_before = static_cast<Direction>(facing_before);
    e.facing_after = static_cast<Direction>(facing_after);
    if (!is_unit(e.step.x) || !is_unit(e.step.y) || !on_grid(e.player_before))
        return "a history entry off the grid";
    if (e.eggs_destroyed_before < 0 || e.eggs_destroyed_before > run.eggs_total ||
        e.steps_before < 0)
        return "a history entry's counters are out of range";
    if (e.tiles_end < tiles_from || e.entities_end < entities_from)
        return "a history entry's changes run backwards";
    return nullptr;
}

const char* get_history_changes(Reader& r, const GameMemory& level,
                                std::pmr::vector<TileChange>& tile_changes,
                                std::pmr::vector<EntityChange>& entity_changes) {
    const uint32_t tile_count = get_u32(r);
    if (r.failed || !has(r, size_t{tile_count} * TILE_CHANGE_BYTES))
        return "the file ends inside the history";
    tile_changes.resize(tile_count);
    for (TileChange& c : tile_changes) {
        c.cell = get_u16(r);
        if (c.cell >= level.tiles.size()) return "a history tile off the grid";
        if (const char* why = get_tile(r, level, c.cell, c.before)) return why;
    }
    const uint32_t entity_count = get_u32(r);
    if (r.failed || !has(r, size_t{entity_count} * ENTITY_CHANGE_BYTES))
        return "the file ends inside the history";
    entity_changes.resize(entity_count);
    for (EntityChange& c : entity_changes) {
        c.index = get_u16(r);
        if (c.index >= level.entities.size()) return "a history entity that is not the level's";
        if (const char* why = get_entity(r, level, c.index, c.before)) return why;
    }
    return nullptr;
}

const char* get_history(Reader& r, const GameMemory& level, SavedRun& run) {
    History& h = run.history;
    const uint32_t count = get_u32(r);
    if (r.failed || !has(r, size_t{count} * HISTORY_ENTRY_BYTES))
        return "the file ends inside the history";
    h.entries.resize(count);
    uint32_t tiles_end = 0;
    uint32_t entities_end = 0;
    for (HistoryEntry& e : h.entries) {
        if (const char* why = get_history_entry(r, run, e, tiles_end, entities_end)) return why;
        tiles_end = e.tiles_end;
        entities_end = e.entities_end;
    }
    if (const char* why = get_history_changes(r, level, h.tile_changes, h.entity_changes))
        return why;
    if (tiles_end != h.tile_changes.size() || entities_end != h.entity_changes.size())
        return "the history's changes do not add up";
    h.cursor = get_u32(r);
    if (r.failed) return "the file ends inside the history";
    if (h.cursor > count) return "the history's cursor is past its end";
    if (!get_random(r, h.random_at_start)) return "the history's random source is unreadable";
    return nullptr;
}

const char* get_body(Reader& r, const GameMemory& level, SavedRun& out) {
    if (const char* why = get_tiles(r, level, out)) return why;
    out.player = Entity{static_cast<EntityKind>(get_u8(r)), {get_i32(r), get_i32(r)}};
    const uint8_t facing = get_u8(r);
    if (r.failed) return "the file ends inside the player";
    if (out.player.kind != EntityKind::PLAYER || !on_grid(out.player.pos))
        return "the player is not a player on the grid";
    if (facing > LAST_DIRECTION) return "an unknown facing";
    out.facing = static_cast<Direction>(facing);
    if (const char* why = get_entities(r, level, out)) return why;
    if (const char* why = get_counters(r, level, out)) return why;
    if (!get_random(r, out.random)) return "the random source's state is unreadable";
    if (const char* why = get_history(r, level, out)) return why;
    if (r.left != 0) return "bytes after the end";
    return nullptr;
}

// The snapshot's header. A version 1 save is the body alone; a version 2 body may be followed by
// the log.
const char* get_header(Reader& r, uint32_t& version, uint32_t& body_size, uint32_t& body_crc) {
    if (!has(r, SAVE_HEADER_SIZE)) return "shorter than a header";
    if (std::memcmp(r.at, SAVE_MAGIC, sizeof SAVE_MAGIC) != 0) return "not a save of this game";
    r.at += sizeof SAVE_MAGIC;
    r.left -= sizeof SAVE_MAGIC;
    version = get_u32(r);
    if (version != SAVE_VERSION && version != SAVE_VERSION_WITHOUT_LOG)
        return "saved by another version of the game";
    if (get_u32(r) != save_level_identity()) return "saved for another level";
    body_size = get_u32(r);
    body_crc = get_u32(r);
    if (version == SAVE_VERSION_WITHOUT_LOG ? body_size != r.left : body_size > r.left)
        return "the body's length does not match the file";
    return nullptr;
}

// The CRC-32 of the two built-in level images, in the order tiles, entities.
uint32_t level_crc() {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, embed_level_tiles_png, static_cast<uInt>(embed_level_tiles_png_size));
    crc = crc32(crc, embed_level_entities_png, static_cast<uInt>(embed_level_entities_png_size));
    return static_cast<uint32_t>(crc);
}

// Where an entry's slices of the change arrays begin: where the entry before it ends.
uint32_t tiles_begin(const History& h, uint32_t entry) {
    return entry == 0 ? 0 : h.entries[entry - 1].tiles_end;
}
uint32_t entities_begin(const History& h, uint32_t entry) {
    return entry == 0 ? 0 : h.entries[entry - 1].entities_end;
}

bool destroyed(const Entity& e) {
    return e.kind == EntityKind::NONE;
}

// A record's history: the kept entries exist, the new ones continue their slices, and the
// slices add up to the changes sent with them.
const char* get_change_history(Reader& r, const GameMemory& level, const SavedRun& run,
                               RunChange& c) {
    const History& h = run.history;
    c.entries_kept = get_u32(r);
    const uint32_t count = get_u32(r);
    if (r.failed || !has(r, size_t{count} * HISTORY_ENTRY_BYTES))
        return "the record ends inside the history";
    if (c.entries_kept > h.entries.size()) return "the record keeps entries the run does not have";
    const uint32_t tiles_base = tiles_begin(h, c.entries_kept);
    const uint32_t entities_base = entities_begin(h, c.entries_kept);
    c.entries.resize(count);
    uint32_t tiles_end = tiles_base;
    uint32_t entities_end = entities_base;
    for (HistoryEntry& e : c.entries) {
        if (const char* why = get_history_entry(r, run, e, tiles_end, entities_end)) return why;
        tiles_end = e.tiles_end;
        entities_end = e.entities_end;
    }
    if (const char* why = get_history_changes(r, level, c.tile_changes, c.entity_changes))
        return why;
    if (tiles_end - tiles_base != c.tile_changes.size() ||
        entities_end - entities_base != c.entity_changes.size())
        return "the record's history changes do not add up";
    c.cursor = get_u32(r);
    if (r.failed) return "the record ends inside the history";
    if (c.cursor > c.entries_kept + count) return "the record's cursor is past the history's end";
    return nullptr;
}

// A record's tiles and entities: on the level, each named once in ascending order, each a value
// the rules can produce there.
const char* get_change_world(Reader& r, const GameMemory& level, RunChange& c) {
    const uint32_t tile_count = get_u32(r);
    if (r.failed || tile_count > level.tiles.size() ||
        !has(r, size_t{tile_count} * TILE_CHANGE_BYTES))
        return "the record ends inside the tiles";
    c.tiles.resize(tile_count);
    for (uint32_t i = 0; i < tile_count; ++i) {
        TileNow& t = c.tiles[i];
        t.cell = get_u16(r);
        if (t.cell >= level.tiles.size() || (i > 0 && t.cell <= c.tiles[i - 1].cell))
            return "a record's tiles are off the grid or out of order";
        if (const char* why = get_tile(r, level, t.cell, t.tile)) return why;
    }
    const uint32_t entity_count = get_u32(r);
    if (r.failed || entity_count > level.entities.size() ||
        !has(r, size_t{entity_count} * ENTITY_CHANGE_BYTES))
        return "the record ends inside the entities";
    c.entities.resize(entity_count);
    for (uint32_t i = 0; i < entity_count; ++i) {
        EntityNow& e = c.entities[i];
        e.index = get_u16(r);
        if (e.index >= level.entities.size() || (i > 0 && e.index <= c.entities[i - 1].index))
            return "a record's entities are not the level's or out of order";
        if (const char* why = get_entity(r, level, e.index, e.entity)) return why;
    }
    return nullptr;
}

// The destroyed eggs of `run` once the record's entities are in place.
int32_t eggs_destroyed_after(const GameMemory& level, const SavedRun& run, const RunChange& c) {
    int32_t count = run.eggs_destroyed;
    for (const EntityNow& e : c.entities) {
        if (!is_egg(level.entities[e.index].kind)) continue;
        count += (destroyed(e.entity) ? 1 : 0) - (destroyed(run.entities[e.index]) ? 1 : 0);
    }
    return count;
}

const char* get_change_rest(Reader& r, const GameMemory& level, const SavedRun& run, RunChange& c) {
    c.player = Entity{static_cast<EntityKind>(get_u8(r)), {get_i32(r), get_i32(r)}};
    const uint8_t facing = get_u8(r);
    c.eggs_destroyed = get_i32(r);
    c.steps = get_i32(r);
    const uint32_t timer_bits = get_u32(r);
    std::memcpy(&c.move_timer, &timer_bits, sizeof timer_bits);
    const uint8_t screen = get_u8(r);
    const uint8_t random_flag = get_u8(r);
    if (r.failed) return "the record ends inside the counters";
    if (c.player.kind != EntityKind::PLAYER || !on_grid(c.player.pos))
        return "the record's player is not a player on the grid";
    if (facing > LAST_DIRECTION) return "an unknown facing";
    c.facing = static_cast<Direction>(facing);
    if (c.eggs_destroyed != eggs_destroyed_after(level, run, c))
        return "the record's destroyed eggs do not add up";
    if (c.steps < 0) return "a negative step count";
    if (!(c.move_timer >= 0.0f && c.move_timer <= STEP_INTERVAL))
        return "the step timer is out of range";
    if (screen > LAST_SCREEN) return "an unknown screen";
    c.screen = static_cast<Screen>(screen);
    if (random_flag > 1) return "an unknown random flag";
    c.random_changed = random_flag == 1;
    if (c.random_changed && !get_random(r, c.random))
        return "the record's random source is unreadable";
    if (r.left != 0) return "bytes after the record's end";
    return nullptr;
}

const char* get_change(Reader& r, const GameMemory& level, const SavedRun& run, RunChange& c) {
    if (const char* why = get_change_history(r, level, run, c)) return why;
    if (const char* why = get_change_world(r, level, c)) return why;
    return get_change_rest(r, level, run, c);
}

// Applies the log's records in order until the first that is torn, damaged or does not fit.
void get_log(Reader& r, const GameMemory& level, SavedRun& run, SaveLogInfo& log) {
    std::pmr::memory_resource* memory = run.tiles.get_allocator().resource();
    while (r.left > 0) {
        const size_t left = r.left;
        const char* why = nullptr;
        size_t record_size = left + 1; // past the end until the length is known
        if (left < SAVE_RECORD_HEADER_SIZE) {
            why = "a record torn inside its header";
        } else {
            const uint32_t size = get_u32(r);
            const uint32_t crc = get_u32(r);
            record_size = SAVE_RECORD_HEADER_SIZE + size;
            if (size == 0) {
                // What a power cut can leave: the file grown, its new bytes never written.
                why = "zeros where a record should be";
                record_size = left + 1;
            } else if (size > r.left) {
                why = "a record torn inside its payload";
            } else if (crc_of(r.at, size) != crc) {
                why = "a record's checksum does not match";
            } else {
                Reader payload{r.at, size, false};
                RunChange change = run_change_empty(memory);
                why = get_change(payload, level, run, change);
                if (why == nullptr) {
                    save_apply_change(run, change);
                    r.at += size;
                    r.left -= size;
                    ++log.records;
                    continue;
                }
            }
        }
        log.dropped_bytes = left;
        log.damaged_inside = record_size < left;
        log.why = why;
        return;
    }
}

// The run's fields as the snapshot encoder reads them, from the record or from a saved copy.
struct RunRef {
    const std::pmr::vector<Tile>& tiles;
    const Entity& player;
    Direction facing;
    const std::pmr::vector<Entity>& entities;
    int32_t eggs_destroyed;
    int32_t eggs_total;
    int32_t steps;
    float move_timer;
    Screen screen;
    const std::mt19937_64& random;
    const History& history;
};

void encode_snapshot(const RunRef& run, std::pmr::vector<uint8_t>& out) {
    const std::vector<uint64_t>& random = random_words(run.random, 0);
    const std::vector<uint64_t>& random_at_start = random_words(run.history.random_at_start, 1);
    const History& h = run.history;
    out.resize(SAVE_HEADER_SIZE + 4 + run.tiles.size() * TILE_BYTES + ENTITY_BYTES + 1 + 4 +
               run.entities.size() * ENTITY_BYTES + 12 + 4 + 1 + 4 + random.size() * 8 + 4 +
               h.entries.size() * HISTORY_ENTRY_BYTES + 4 +
               h.tile_changes.size() * TILE_CHANGE_BYTES + 4 +
               h.entity_changes.size() * ENTITY_CHANGE_BYTES + 4 + 4 + random_at_start.size() * 8);
    Writer w{out.data()};
    std::memcpy(w.at, SAVE_MAGIC, sizeof SAVE_MAGIC);
    w.at += sizeof SAVE_MAGIC;
    put_u32(w, SAVE_VERSION);
    put_u32(w, save_level_identity());
    put_u32(w, 0); // body length, filled in by save_seal
    put_u32(w, 0); // body CRC, filled in by save_seal

    put_u32(w, static_cast<uint32_t>(run.tiles.size()));
    for (const Tile& t : run.tiles) {
        put_u8(w, static_cast<uint8_t>(t.kind));
        put_u8(w, static_cast<uint8_t>(t.height));
        put_u8(w, static_cast<uint8_t>(t.feature));
    }
    put_entity(w, run.player);
    put_u8(w, static_cast<uint8_t>(run.facing));
    put_u32(w, static_cast<uint32_t>(run.entities.size()));
    for (const Entity& e : run.entities)
        put_entity(w, e);
    put_i32(w, run.eggs_destroyed);
    put_i32(w, run.eggs_total);
    put_i32(w, run.steps);
    uint32_t timer_bits = 0;
    std::memcpy(&timer_bits, &run.move_timer, sizeof timer_bits);
    put_u32(w, timer_bits);
    put_u8(w, static_cast<uint8_t>(run.screen));
    put_random(w, random);
    put_history(w, h, random_at_start);
}

template <typename T> void assign(std::pmr::vector<T>& to, const std::pmr::vector<T>& from) {
    to.assign(from.begin(), from.end());
}

} // namespace

SavedRun saved_run_empty() {
    return saved_run_empty_in(general_allocator());
}

SavedRun saved_run_empty_in(std::pmr::memory_resource* memory) {
    return SavedRun{
        .tiles = std::pmr::vector<Tile>(memory),
        .player = {},
        .facing = Direction::DOWN,
        .entities = std::pmr::vector<Entity>(memory),
        .eggs_destroyed = 0,
        .eggs_total = 0,
        .steps = 0,
        .move_timer = 0.0f,
        .screen = Screen::MAIN_MENU,
        .random = {},
        .history =
            History{
                .entries = std::pmr::vector<HistoryEntry>(memory),
                .tile_changes = std::pmr::vector<TileChange>(memory),
                .entity_changes = std::pmr::vector<EntityChange>(memory),
                .cursor = 0,
                .random_at_start = std::mt19937_64{},
            },
    };
}

RunChange run_change_empty(std::pmr::memory_resource* memory) {
    RunChange c;
    c.entries = std::pmr::vector<HistoryEntry>(memory);
    c.tile_changes = std::pmr::vector<TileChange>(memory);
    c.entity_changes = std::pmr::vector<EntityChange>(memory);
    c.tiles = std::pmr::vector<TileNow>(memory);
    c.entities = std::pmr::vector<EntityNow>(memory);
    return c;
}

uint32_t save_level_identity() {
    static const uint32_t identity = level_crc();
    return identity;
}

void save_encode(std::pmr::vector<uint8_t>& out) {
    save_encode_unsealed(out);
    save_seal(out);
}

void save_encode_unsealed(std::pmr::vector<uint8_t>& out) {
    encode_snapshot(RunRef{g->tiles, g->player, g->facing, g->entities, g->eggs_destroyed,
                           g->eggs_total, g->steps, g->move_timer, g->screen, context().random,
                           g->history},
                    out);
}

void save_encode_run(const SavedRun& run, std::pmr::vector<uint8_t>& out) {
    encode_snapshot(RunRef{run.tiles, run.player, run.facing, run.entities, run.eggs_destroyed,
                           run.eggs_total, run.steps, run.move_timer, run.screen, run.random,
                           run.history},
                    out);
    save_seal(out);
}

void save_seal(std::pmr::vector<uint8_t>& out) {
    const size_t body_size = out.size() - SAVE_HEADER_SIZE;
    const uint32_t body_crc = crc_of(out.data() + SAVE_HEADER_SIZE, body_size);
    for (int i = 0; i < 4; ++i) {
        out[16 + i] = static_cast<uint8_t>(body_size >> (8 * i));
        out[20 + i] = static_cast<uint8_t>(body_crc >> (8 * i));
    }
}

void save_append_record(const RunChange& c, std::pmr::vector<uint8_t>& out) {
    const std::vector<uint64_t>* random = c.random_changed ? &random_words(c.random, 0) : nullptr;
    const size_t payload = 4 + 4 + c.entries.size() * HISTORY_ENTRY_BYTES + 4 +
                           c.tile_changes.size() * TILE_CHANGE_BYTES + 4 +
                           c.entity_changes.size() * ENTITY_CHANGE_BYTES + 4 + 4 +
                           c.tiles.size() * TILE_CHANGE_BYTES + 4 +
                           c.entities.size() * ENTITY_CHANGE_BYTES + ENTITY_BYTES + 1 + 4 + 4 + 4 +
                           1 + 1 + (random != nullptr ? 4 + random->size() * 8 : 0);
    const size_t at = out.size();
    out.resize(at + SAVE_RECORD_HEADER_SIZE + payload);
    Writer w{out.data() + at + SAVE_RECORD_HEADER_SIZE};
    put_u32(w, c.entries_kept);
    put_entries(w, c.entries.data(), c.entries.size());
    put_changes(w, c.tile_changes.data(), c.tile_changes.size(), c.entity_changes.data(),
                c.entity_changes.size());
    put_u32(w, c.cursor);
    put_u32(w, static_cast<uint32_t>(c.tiles.size()));
    for (const TileNow& t : c.tiles)
        put_tile(w, t.cell, t.tile);
    put_u32(w, static_cast<uint32_t>(c.entities.size()));
    for (const EntityNow& e : c.entities) {
        put_u16(w, e.index);
        put_entity(w, e.entity);
    }
    put_entity(w, c.player);
    put_u8(w, static_cast<uint8_t>(c.facing));
    put_i32(w, c.eggs_destroyed);
    put_i32(w, c.steps);
    uint32_t timer_bits = 0;
    std::memcpy(&timer_bits, &c.move_timer, sizeof timer_bits);
    put_u32(w, timer_bits);
    put_u8(w, static_cast<uint8_t>(c.screen));
    put_u8(w, random != nullptr ? 1 : 0);
    if (random != nullptr) put_random(w, *random);
    Writer head{out.data() + at};
    put_u32(head, static_cast<uint32_t>(payload));
    put_u32(head, crc_of(out.data() + at + SAVE_RECORD_HEADER_SIZE, payload));
}

void save_apply_change(SavedRun& run, const RunChange& c) {
    History& h = run.history;
    h.tile_changes.resize(tiles_begin(h, c.entries_kept));
    h.entity_changes.resize(entities_begin(h, c.entries_kept));
    h.entries.resize(c.entries_kept);
    h.entries.insert(h.entries.end(), c.entries.begin(), c.entries.end());
    h.tile_changes.insert(h.tile_changes.end(), c.tile_changes.begin(), c.tile_changes.end());
    h.entity_changes.insert(h.entity_changes.end(), c.entity_changes.begin(),
                            c.entity_changes.end());
    h.cursor = c.cursor;
    for (const TileNow& t : c.tiles)
        run.tiles[t.cell] = t.tile;
    for (const EntityNow& e : c.entities)
        run.entities[e.index] = e.entity;
    run.player = c.player;
    run.facing = c.facing;
    run.eggs_destroyed = c.eggs_destroyed;
    run.steps = c.steps;
    run.move_timer = c.move_timer;
    run.screen = c.screen;
    if (c.random_changed) run.random = c.random;
}

void saved_run_from_record(SavedRun& out) {
    assign(out.tiles, g->tiles);
    out.player = g->player;
    out.facing = g->facing;
    assign(out.entities, g->entities);
    out.eggs_destroyed = g->eggs_destroyed;
    out.eggs_total = g->eggs_total;
    out.steps = g->steps;
    out.move_timer = g->move_timer;
    out.screen = g->screen;
    out.random = context().random;
    assign(out.history.entries, g->history.entries);
    assign(out.history.tile_changes, g->history.tile_changes);
    assign(out.history.entity_changes, g->history.entity_changes);
    out.history.cursor = g->history.cursor;
    out.history.random_at_start = g->history.random_at_start;
}

bool save_decode(const uint8_t* bytes, size_t size, const GameMemory& level, SavedRun& out,
                 const char** why, SaveLogInfo* log) {
    Reader r{bytes, size, false};
    uint32_t version = 0;
    uint32_t body_size = 0;
    uint32_t body_crc = 0;
    *why = get_header(r, version, body_size, body_crc);
    if (*why != nullptr) return false;
    if (crc_of(r.at, body_size) != body_crc) {
        *why = "the checksum does not match";
        return false;
    }
    Reader body{r.at, body_size, false};
    *why = get_body(body, level, out);
    if (*why != nullptr) return false;
    Reader rest{r.at + body_size, r.left - body_size, false};
    SaveLogInfo found;
    get_log(rest, level, out, found);
    if (log != nullptr) *log = found;
    return true;
}

void save_apply(const SavedRun& run) {
    assign(g->tiles, run.tiles);
    g->player = run.player;
    g->facing = run.facing;
    assign(g->entities, run.entities);
    g->eggs_destroyed = run.eggs_destroyed;
    g->eggs_total = run.eggs_total;
    g->steps = run.steps;
    g->move_timer = run.move_timer;
    g->screen = run.screen;
    context().random = run.random;
    History& h = g->history;
    assign(h.entries, run.history.entries);
    assign(h.tile_changes, run.history.tile_changes);
    assign(h.entity_changes, run.history.entity_changes);
    h.cursor = run.history.cursor;
    h.random_at_start = run.history.random_at_start;
}
