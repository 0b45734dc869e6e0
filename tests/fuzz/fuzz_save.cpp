// SPDX-License-Identifier: MIT
// Fuzz target: saved runs read by the save loader, checked against the level that ships. A save
// the loader accepts must also go into a record and come out again as the very same bytes: the
// loader may believe nothing that the encoder would not write back.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game_state.h"
#include "level.h"
#include "save_file.h"

namespace {

// The freshly built level every input is checked against, built once.
const GameMemory& fresh_level() {
    static GameMemory* level = [] {
        GameMemory* record = new GameMemory{};
        g = record;
        level_build_builtin();
        return record;
    }();
    return *level;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const GameMemory& level = fresh_level();
    SavedRun run = saved_run_empty();
    const char* why = nullptr;
    SaveLogInfo log;
    if (!save_decode(data, size, level, run, &why, &log)) return 0;
    GameMemory record = level;
    g = &record;
    save_apply(run);
    std::pmr::vector<uint8_t> again;
    save_encode(again);
    // A current save with nothing in its log is written back exactly as it was read.
    uint32_t version = 0;
    std::memcpy(&version, data + 8, sizeof version);
    const bool snapshot_alone = log.records == 0 && log.dropped_bytes == 0;
    if (snapshot_alone && version == SAVE_VERSION &&
        (again.size() != size || std::memcmp(again.data(), data, size) != 0))
        __builtin_trap();
    // Whatever the log held, the run it gave is a snapshot that loads back as itself.
    SavedRun reloaded = saved_run_empty();
    if (!save_decode(again.data(), again.size(), level, reloaded, &why)) __builtin_trap();
    std::pmr::vector<uint8_t> twice;
    save_encode_run(reloaded, twice);
    if (twice != again) __builtin_trap();
    return 0;
}
