// SPDX-License-Identifier: MIT
// The save at 100,000 actions: its size, and the time to load it (the file's checks and the
// replay of every action through the rules, then the lost-run check); and what one action costs
// the frame (its record encoded for the host). The run is seeded random play over the shipped
// level: steps in the eight directions, with undos and redos among them.
//   build/t/bench/bench_save
#include <benchmark/benchmark.h>

#include <random>

#include "context.h"
#include "game_state.h"
#include "level.h"
#include "run_actions.h"
#include "run_history.h"
#include "save_file.h"

namespace {

constexpr size_t ACTIONS = 100000;

void fresh(GameMemory& record) {
    record = GameMemory{};
    g = &record;
    level_build_builtin();
    history_reset();
}

// The save of a seeded random run of `count` actions.
std::pmr::vector<uint8_t> random_run_save(size_t count) {
    GameMemory record{};
    fresh(record);
    std::mt19937 random(7);
    constexpr IVec2 STEPS[8] = {{1, 0}, {-1, 0},  {0, 1},  {0, -1},
                                {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    g->replaying = true;
    while (g->actions.size() < count) {
        const auto roll = random() % 10;
        if (roll == 0) {
            play_action(ACTION_UNDO);
        } else if (roll == 1) {
            play_action(ACTION_REDO);
        } else {
            const IVec2 step = STEPS[random() % 8];
            play_action(step_action(step, step.x < 0   ? Direction::LEFT
                                          : step.x > 0 ? Direction::RIGHT
                                          : step.y < 0 ? Direction::UP
                                                       : Direction::DOWN));
        }
    }
    std::pmr::vector<uint8_t> bytes;
    save_encode(bytes);
    g = nullptr;
    return bytes;
}

void BM_LoadSaveOf100kActions(benchmark::State& state) {
    const std::pmr::vector<uint8_t> bytes = random_run_save(ACTIONS);
    GameMemory record{};
    for (auto _ : state) {
        state.PauseTiming();
        fresh(record);
        state.ResumeTiming();
        const SaveLoad loaded = save_load(bytes.data(), bytes.size());
        if (loaded.verdict != SaveVerdict::LOADED || loaded.dropped_bytes != 0)
            state.SkipWithError("the save did not load whole");
        benchmark::DoNotOptimize(g->steps);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["actions"] = static_cast<double>(ACTIONS);
    state.counters["steps"] = static_cast<double>(record.steps);
    g = nullptr;
}
BENCHMARK(BM_LoadSaveOf100kActions)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The frame's share of saving one action: its record, as autosave_frame_end hands it over.
void BM_EncodeOneActionsRecord(benchmark::State& state) {
    GameMemory record{};
    fresh(record);
    g->actions.assign(ACTIONS, step_action({1, 0}, Direction::RIGHT));
    std::pmr::vector<uint8_t> bytes;
    for (auto _ : state) {
        bytes.clear();
        save_encode_records(ACTIONS - 1, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    g = nullptr;
}
BENCHMARK(BM_EncodeOneActionsRecord);

} // namespace

BENCHMARK_MAIN();
