// SPDX-License-Identifier: MIT
// Fuzz target: saved runs played by the save loader on the level that ships. Every input is
// played twice: as it is, and with its checksums made to match, so that mutations get past the
// checks and into the actions. Whatever loads must save back to a file that loads to the same
// run; a current save that loads whole must save back as the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "context.h"
#include "game_state.h"
#include "level.h"
#include "run_history.h"
#include "save_file.h"

namespace {

struct Fresh {
    GameMemory level;
    std::mt19937_64 random;
};

// The freshly built level and the random source after it, built once.
const Fresh& fresh() {
    static Fresh* f = [] {
        Fresh* made = new Fresh{};
        g = &made->level;
        level_build_builtin();
        history_reset();
        made->random = context().random;
        return made;
    }();
    return *f;
}

struct Run {
    std::vector<Tile> tiles;
    std::vector<Entity> entities;
    IVec2 player;
    int32_t eggs_destroyed;
    int32_t steps;
    size_t entries;
    uint32_t cursor;
};

bool same(const Run& a, const Run& b) {
    return a.tiles.size() == b.tiles.size() &&
           std::memcmp(a.tiles.data(), b.tiles.data(), a.tiles.size() * sizeof(Tile)) == 0 &&
           a.entities.size() == b.entities.size() &&
           std::equal(a.entities.begin(), a.entities.end(), b.entities.begin(),
                      [](const Entity& x, const Entity& y) {
                          return x.kind == y.kind && x.pos == y.pos;
                      }) &&
           a.player == b.player && a.eggs_destroyed == b.eggs_destroyed && a.steps == b.steps &&
           a.entries == b.entries && a.cursor == b.cursor;
}

Run run_of(const GameMemory& r) {
    return Run{{r.tiles.begin(), r.tiles.end()},
               {r.entities.begin(), r.entities.end()},
               r.player.pos,
               r.eggs_destroyed,
               r.steps,
               r.history.entries.size(),
               r.history.cursor};
}

// Plays `bytes` on a copy of the fresh level in `record`.
SaveLoad play(const uint8_t* bytes, size_t size, GameMemory& record) {
    record = fresh().level;
    g = &record;
    context().random = fresh().random;
    return save_load(bytes, size);
}

void check(const uint8_t* data, size_t size) {
    GameMemory record{};
    const SaveLoad loaded = play(data, size, record);
    if (loaded.verdict != SaveVerdict::LOADED) return;
    const Run run = run_of(record);
    std::pmr::vector<uint8_t> again;
    save_encode(again);
    if (loaded.version == SAVE_VERSION && loaded.dropped_bytes == 0 &&
        (again.size() != size || std::memcmp(again.data(), data, size) != 0))
        __builtin_trap();
    GameMemory reloaded{};
    const SaveLoad back = play(again.data(), again.size(), reloaded);
    if (back.verdict != SaveVerdict::LOADED || back.dropped_bytes != 0) __builtin_trap();
    if (!same(run, run_of(reloaded))) __builtin_trap();
}

void put_u32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The checksums of a version 3 save recomputed; of an older one, the body's.
void fix_checksums(std::vector<uint8_t>& b) {
    if (b.size() < SAVE_HEADER_SIZE || std::memcmp(b.data(), SAVE_MAGIC, 8) != 0) return;
    if (b[8] == 1 || b[8] == 2) {
        const uint32_t body = std::min<uint32_t>(static_cast<uint32_t>(b.size() - 24),
                                                 b[16] | b[17] << 8 | b[18] << 16 | b[19] << 24);
        put_u32(&b[16], body);
        put_u32(&b[20], save_crc32(&b[24], body));
        return;
    }
    put_u32(&b[20], save_crc32(b.data(), 20));
    for (size_t at = SAVE_HEADER_SIZE, i = 0; at + 1 < b.size(); at += 2, ++i)
        b[at + 1] = save_record_check(i, b[at]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(data, size);
    std::vector<uint8_t> fixed(data, data + size);
    fix_checksums(fixed);
    check(fixed.data(), fixed.size());
    scratch_release(); // as the end of a frame does
    return 0;
}
