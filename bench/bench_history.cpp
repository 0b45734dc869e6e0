// SPDX-License-Identifier: MIT
// The undo history's cost: the time of one undo (by what it restores, not by the grid), the
// memory of 100,000 recorded steps, and the lost-run check that follows every step.
//   cmake --build build/test --target bench_history && build/test/bench/bench_history
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "game_state.h"
#include "level.h"
#include "lost_run.h"
#include "run_history.h"

namespace {

std::vector<IVec2> solution_steps() {
    std::ifstream file(GAME_SOURCE_DIR "/data/level/solution.txt");
    std::vector<IVec2> steps;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("#", 0) == 0) continue;
        for (char ch : line) {
            const IVec2 step = ch == 'U'   ? IVec2{0, -1}
                               : ch == 'D' ? IVec2{0, 1}
                               : ch == 'L' ? IVec2{-1, 0}
                               : ch == 'R' ? IVec2{1, 0}
                               : ch == '7' ? IVec2{-1, -1}
                               : ch == '9' ? IVec2{1, -1}
                               : ch == '1' ? IVec2{-1, 1}
                               : ch == '3' ? IVec2{1, 1}
                                           : IVec2{0, 0};
            if (step.x != 0 || step.y != 0) steps.push_back(step);
        }
    }
    return steps;
}

void fresh_level(GameMemory& record) {
    record = GameMemory{};
    g = &record;
    level_build_builtin();
    history_reset();
}

size_t history_bytes(const History& h) {
    return h.entries.capacity() * sizeof(HistoryEntry) +
           h.tile_changes.capacity() * sizeof(TileChange) +
           h.entity_changes.capacity() * sizeof(EntityChange);
}

// One undo at a time over the whole committed solution; when the start is reached, the run is
// redone untimed and the undoing goes on.
void BM_UndoSolutionStep(benchmark::State& state) {
    const std::vector<IVec2> steps = solution_steps();
    GameMemory record;
    fresh_level(record);
    for (IVec2 step : steps)
        history_take_step(step, g->facing);
    for (auto _ : state) {
        if (!history_undo()) {
            state.PauseTiming();
            while (history_redo()) {}
            state.ResumeTiming();
            history_undo();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UndoSolutionStep);

// Undo and redo of one push of a chain of N push eggs along an open row: undo time grows with
// the chain, which is what it restores, on the same 128 x 128 grid.
void BM_UndoRedoChain(benchmark::State& state) {
    const auto length = static_cast<size_t>(state.range(0));
    GameMemory record;
    g = &record;
    g->tiles.assign(GRID_SIZE * GRID_SIZE,
                    Tile{TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE});
    g->player.pos = {0, 10};
    for (size_t i = 1; i <= length; ++i)
        g->entities.push_back(Entity{EntityKind::PUSH_EGG, {static_cast<int32_t>(i), 10}});
    history_reset();
    history_take_step({1, 0}, g->facing);
    for (auto _ : state) {
        history_undo();
        history_redo();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["changes"] = static_cast<double>(g->history.entity_changes.size());
}
BENCHMARK(BM_UndoRedoChain)->Arg(1)->Arg(8)->Arg(64);

// Undo and redo of the step that destroys the last egg: the random source is put back by
// replaying the draws of every egg destroyed before it, the most an undo ever replays.
void BM_UndoRedoLastEgg(benchmark::State& state) {
    const std::vector<IVec2> steps = solution_steps();
    GameMemory record;
    fresh_level(record);
    for (IVec2 step : steps)
        history_take_step(step, g->facing);
    while (g->history.entries[g->history.cursor - 1].eggs_destroyed_before == g->eggs_destroyed)
        history_undo();
    for (auto _ : state) {
        history_undo();
        history_redo();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UndoRedoLastEgg);

// 100,000 recorded steps: the committed solution over and over, with a restart between runs.
// Reports the history's memory (array capacities included) in all and per step.
void BM_HistoryMemory100k(benchmark::State& state) {
    const std::vector<IVec2> steps = solution_steps();
    constexpr size_t TOTAL = 100000;
    size_t bytes = 0;
    size_t restarts = 0;
    for (auto _ : state) {
        GameMemory record;
        fresh_level(record);
        size_t taken = 0;
        restarts = 0;
        while (taken < TOTAL) {
            for (size_t i = 0; i < steps.size() && taken < TOTAL; ++i, ++taken)
                history_take_step(steps[i], g->facing);
            if (taken < TOTAL) {
                history_restart();
                ++restarts;
            }
        }
        bytes = history_bytes(g->history);
    }
    state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["bytes_per_step"] = static_cast<double>(bytes) / TOTAL;
    state.counters["restarts"] = static_cast<double>(restarts);
    state.counters["entry_bytes"] = sizeof(HistoryEntry);
    state.counters["tile_change_bytes"] = sizeof(TileChange);
    state.counters["entity_change_bytes"] = sizeof(EntityChange);
}
BENCHMARK(BM_HistoryMemory100k)->Unit(benchmark::kMillisecond)->Iterations(1);

// The lost-run check on the world as it stands after every step of the solution, in turn.
void BM_LostRunCheck(benchmark::State& state) {
    const std::vector<IVec2> steps = solution_steps();
    GameMemory record;
    fresh_level(record);
    for (IVec2 step : steps)
        history_take_step(step, g->facing);
    while (history_undo()) {}
    for (auto _ : state) {
        if (!history_redo()) {
            state.PauseTiming();
            while (history_undo()) {}
            state.ResumeTiming();
        }
        IVec2 cell{};
        benchmark::DoNotOptimize(lost_run_check(&cell));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LostRunCheck)->Unit(benchmark::kMicrosecond);

} // namespace
