// SPDX-License-Identifier: MIT
// The cost of autosaving one step: on the game's thread (encoding the run and handing it to the
// writer), and on the writer thread (the new file flushed, renamed and the folder flushed), for a
// fresh run, the committed solution's history (1,180 steps, one egg left), and a history of
// 100,000 steps.
//   build/test/bench/bench_save
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "autosave.h"
#include "game_state.h"
#include "level.h"
#include "run_history.h"
#include "save_file.h"
#include "solution_steps.h"

namespace {

namespace fs = std::filesystem;

bool free_cell(IVec2 cell) {
    const Tile tile = tile_at(cell);
    const bool ground = tile.kind == TileKind::ROCK || tile.kind == TileKind::DIRT ||
                        tile.kind == TileKind::GRASS || tile.kind == TileKind::SAND;
    if (tile.height != TileHeight::GROUND || !ground) return false;
    for (const Entity& e : g->entities)
        if (e.pos == cell) return false;
    return true;
}

// A step from the start onto free ground, so that it and its way back change nothing else.
SolutionStep step_off_the_start() {
    const SolutionStep candidates[] = {{{-1, 0}, Direction::LEFT},
                                       {{0, -1}, Direction::UP},
                                       {{1, 0}, Direction::RIGHT},
                                       {{0, 1}, Direction::DOWN}};
    for (const SolutionStep& c : candidates) {
        if (free_cell({g->player.pos.x + c.step.x, g->player.pos.y + c.step.y})) return c;
    }
    std::fprintf(stderr, "no free cell beside the start\n");
    std::abort();
}

SolutionStep opposite(const SolutionStep& s) {
    constexpr Direction OPPOSITE[] = {Direction::RIGHT, Direction::DOWN, Direction::LEFT,
                                      Direction::UP};
    return {{-s.step.x, -s.step.y}, OPPOSITE[static_cast<int>(s.facing)]};
}

void request(const SolutionStep& s) {
    const Direction before = g->facing;
    g->facing = s.facing;
    history_take_step(s.step, before);
}

// A run with `steps` step requests of history and one egg left: steps off the start and back
// again, then the committed solution up to its last step. `steps` must leave an even number for
// the walk at the start.
GameMemory& run_with_history(GameMemory& record, size_t steps) {
    static const std::vector<SolutionStep> solution = read_solution_steps();
    record = GameMemory{};
    g = &record;
    level_build_builtin();
    history_reset();
    g->screen = Screen::PLAYING;
    const size_t played = std::min(steps, solution.size() - 1);
    const SolutionStep off = step_off_the_start();
    for (size_t i = played; i < steps; ++i)
        request((i - played) % 2 == 0 ? off : opposite(off));
    for (size_t i = 0; i < played; ++i)
        request(solution[i]);
    return record;
}

// Runs the benchmark inside a fresh folder, removed afterwards.
struct Folder {
    fs::path old_dir = fs::current_path();
    fs::path dir;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "vorrel_bench_XXXXXX").string();
        dir = mkdtemp(pattern.data());
        fs::current_path(dir);
    }
    ~Folder() {
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }
};

void report(benchmark::State& state, size_t bytes) {
    state.counters["history_steps"] = static_cast<double>(g->history.entries.size());
    state.counters["save_bytes"] = static_cast<double>(bytes);
}

// The game's thread: encoding the run into the save's bytes.
void BM_SaveEncode(benchmark::State& state) {
    GameMemory record{};
    run_with_history(record, static_cast<size_t>(state.range(0)));
    std::pmr::vector<uint8_t> bytes;
    for (auto _ : state) {
        save_encode(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    report(state, bytes.size());
}

// The game's thread at the end of a frame that took a step: encoding, and handing the bytes to
// the writer thread (which writes them meanwhile).
void BM_SaveStepOnGameThread(benchmark::State& state) {
    Folder folder;
    GameMemory record{};
    run_with_history(record, static_cast<size_t>(state.range(0)));
    g->autosave.checked = true;
    g->autosave.enabled = true;
    for (auto _ : state) {
        autosave_note_change();
        autosave_frame_end();
    }
    autosave_shutdown();
    std::pmr::vector<uint8_t> bytes;
    save_encode(bytes);
    report(state, bytes.size());
}

// The writer thread: one save put on disk so that a power cut leaves the old or the new one.
void BM_SaveWriteToDisk(benchmark::State& state) {
    Folder folder;
    GameMemory record{};
    run_with_history(record, static_cast<size_t>(state.range(0)));
    std::pmr::vector<uint8_t> bytes;
    save_encode(bytes);
    for (auto _ : state) {
        if (!autosave_write_file(bytes.data(), bytes.size())) state.SkipWithError("write failed");
    }
    report(state, bytes.size());
}

constexpr int64_t SOLUTION_STEPS = 1180; // the whole solution but its last step

BENCHMARK(BM_SaveEncode)->Arg(0)->Arg(SOLUTION_STEPS)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveStepOnGameThread)
    ->Arg(0)
    ->Arg(SOLUTION_STEPS)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveWriteToDisk)->Arg(0)->Arg(SOLUTION_STEPS)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
