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
constexpr uint8_t LAST_HISTORY_KIND = static_cast<uint8_t>(HistoryKind::RESTART);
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
    static RandomWords cache[2];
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

void put_history(Writer& w, const History& h, const std::vector<uint64_t>& random_at_start) {
    put_u32(w, static_cast<uint32_t>(h.entries.size()));
    for (const HistoryEntry& e : h.entries) {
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
    put_u32(w, static_cast<uint32_t>(h.tile_changes.size()));
    for (const TileChange& c : h.tile_changes) {
        put_u16(w, c.cell);
        put_u8(w, static_cast<uint8_t>(c.before.kind));
        put_u8(w, static_cast<uint8_t>(c.before.height));
        put_u8(w, static_cast<uint8_t>(c.before.feature));
    }
    put_u32(w, static_cast<uint32_t>(h.entity_changes.size()));
    for (const EntityChange& c : h.entity_changes) {
        put_u16(w, c.index);
        put_entity(w, c.before);
    }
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

const char* get_history_changes(Reader& r, const GameMemory& level, History& h) {
    const uint32_t tile_count = get_u32(r);
    if (r.failed || !has(r, size_t{tile_count} * TILE_CHANGE_BYTES))
        return "the file ends inside the history";
    h.tile_changes.resize(tile_count);
    for (TileChange& c : h.tile_changes) {
        c.cell = get_u16(r);
        if (c.cell >= level.tiles.size()) return "a history tile off the grid";
        if (const char* why = get_tile(r, level, c.cell, c.before)) return why;
    }
    const uint32_t entity_count = get_u32(r);
    if (r.failed || !has(r, size_t{entity_count} * ENTITY_CHANGE_BYTES))
        return "the file ends inside the history";
    h.entity_changes.resize(entity_count);
    for (EntityChange& c : h.entity_changes) {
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
    if (const char* why = get_history_changes(r, level, h)) return why;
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

const char* get_header(Reader& r, uint32_t& body_size, uint32_t& body_crc) {
    if (!has(r, SAVE_HEADER_SIZE)) return "shorter than a header";
    if (std::memcmp(r.at, SAVE_MAGIC, sizeof SAVE_MAGIC) != 0) return "not a save of this game";
    r.at += sizeof SAVE_MAGIC;
    r.left -= sizeof SAVE_MAGIC;
    if (get_u32(r) != SAVE_VERSION) return "saved by another version of the game";
    if (get_u32(r) != save_level_identity()) return "saved for another level";
    body_size = get_u32(r);
    body_crc = get_u32(r);
    if (body_size != r.left) return "the body's length does not match the file";
    return nullptr;
}

// The CRC-32 of the two built-in level images, in the order tiles, entities.
uint32_t level_crc() {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, embed_level_tiles_png, static_cast<uInt>(embed_level_tiles_png_size));
    crc = crc32(crc, embed_level_entities_png, static_cast<uInt>(embed_level_entities_png_size));
    return static_cast<uint32_t>(crc);
}

} // namespace

SavedRun saved_run_empty() {
    return SavedRun{
        .tiles = std::pmr::vector<Tile>(general_allocator()),
        .player = {},
        .facing = Direction::DOWN,
        .entities = std::pmr::vector<Entity>(general_allocator()),
        .eggs_destroyed = 0,
        .eggs_total = 0,
        .steps = 0,
        .move_timer = 0.0f,
        .screen = Screen::MAIN_MENU,
        .random = {},
        .history = history_empty(),
    };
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
    const std::vector<uint64_t>& random = random_words(context().random, 0);
    const std::vector<uint64_t>& random_at_start = random_words(g->history.random_at_start, 1);
    const History& h = g->history;
    out.resize(SAVE_HEADER_SIZE + 4 + g->tiles.size() * TILE_BYTES + ENTITY_BYTES + 1 + 4 +
               g->entities.size() * ENTITY_BYTES + 12 + 4 + 1 + 4 + random.size() * 8 + 4 +
               h.entries.size() * HISTORY_ENTRY_BYTES + 4 +
               h.tile_changes.size() * TILE_CHANGE_BYTES + 4 +
               h.entity_changes.size() * ENTITY_CHANGE_BYTES + 4 + 4 + random_at_start.size() * 8);
    Writer w{out.data()};
    std::memcpy(w.at, SAVE_MAGIC, sizeof SAVE_MAGIC);
    w.at += sizeof SAVE_MAGIC;
    put_u32(w, SAVE_VERSION);
    put_u32(w, save_level_identity());
    put_u32(w, 0); // body length, filled in below
    put_u32(w, 0); // body CRC, filled in below

    put_u32(w, static_cast<uint32_t>(g->tiles.size()));
    for (const Tile& t : g->tiles) {
        put_u8(w, static_cast<uint8_t>(t.kind));
        put_u8(w, static_cast<uint8_t>(t.height));
        put_u8(w, static_cast<uint8_t>(t.feature));
    }
    put_entity(w, g->player);
    put_u8(w, static_cast<uint8_t>(g->facing));
    put_u32(w, static_cast<uint32_t>(g->entities.size()));
    for (const Entity& e : g->entities)
        put_entity(w, e);
    put_i32(w, g->eggs_destroyed);
    put_i32(w, g->eggs_total);
    put_i32(w, g->steps);
    uint32_t timer_bits = 0;
    std::memcpy(&timer_bits, &g->move_timer, sizeof timer_bits);
    put_u32(w, timer_bits);
    put_u8(w, static_cast<uint8_t>(g->screen));
    put_random(w, random);
    put_history(w, h, random_at_start);
}

void save_seal(std::pmr::vector<uint8_t>& out) {
    const size_t body_size = out.size() - SAVE_HEADER_SIZE;
    const uint32_t body_crc = crc_of(out.data() + SAVE_HEADER_SIZE, body_size);
    for (int i = 0; i < 4; ++i) {
        out[16 + i] = static_cast<uint8_t>(body_size >> (8 * i));
        out[20 + i] = static_cast<uint8_t>(body_crc >> (8 * i));
    }
}

bool save_decode(const uint8_t* bytes, size_t size, const GameMemory& level, SavedRun& out,
                 const char** why) {
    Reader r{bytes, size, false};
    uint32_t body_size = 0;
    uint32_t body_crc = 0;
    *why = get_header(r, body_size, body_crc);
    if (*why != nullptr) return false;
    if (crc_of(r.at, r.left) != body_crc) {
        *why = "the checksum does not match";
        return false;
    }
    *why = get_body(r, level, out);
    return *why == nullptr;
}

void save_apply(const SavedRun& run) {
    g->tiles.assign(run.tiles.begin(), run.tiles.end());
    g->player = run.player;
    g->facing = run.facing;
    g->entities.assign(run.entities.begin(), run.entities.end());
    g->eggs_destroyed = run.eggs_destroyed;
    g->eggs_total = run.eggs_total;
    g->steps = run.steps;
    g->move_timer = run.move_timer;
    g->screen = run.screen;
    context().random = run.random;
    History& h = g->history;
    h.entries.assign(run.history.entries.begin(), run.history.entries.end());
    h.tile_changes.assign(run.history.tile_changes.begin(), run.history.tile_changes.end());
    h.entity_changes.assign(run.history.entity_changes.begin(), run.history.entity_changes.end());
    h.cursor = run.history.cursor;
    h.random_at_start = run.history.random_at_start;
}
