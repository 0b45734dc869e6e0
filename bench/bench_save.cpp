// SPDX-License-Identifier: MIT
// The cost of autosaving one step: on the game's thread (finding what changed and handing it to
// the writer as a record of the log), and on the writer thread (the record appended and flushed to
// disk), for a fresh run, the committed solution's history (all of it but the last step: one egg
// left), and a history of 100,000 steps; and what a snapshot costs (the first save of a run, and
// the writer's compaction of the log every 1,000 records).
//   build/test/bench/bench_save
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>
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

// One frame's change to the run: a step off the start on even calls, its undo on odd ones, so
// the history keeps its length however many iterations run (the step drops the undone entry).
void change_the_run(size_t call) {
    static const SolutionStep off = step_off_the_start();
    if (call % 2 == 0) {
        request(off);
    } else {
        history_undo();
    }
    autosave_note_change();
}

// A run of `steps` steps of history saved once, so the next save is a record of the log.
void start_saving(GameMemory& record, size_t steps) {
    run_with_history(record, steps);
    g->autosave.checked = true;
    g->autosave.enabled = true;
    autosave_note_change();
    autosave_frame_end();
    autosave_wait();
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The game's thread at the end of a frame that took a step or an undo: the step itself, finding
// what changed and handing the record to the writer thread (which writes it meanwhile).
void BM_SaveStepOnGameThread(benchmark::State& state) {
    Folder folder;
    GameMemory record{};
    start_saving(record, static_cast<size_t>(state.range(0)));
    size_t call = 0;
    for (auto _ : state) {
        change_the_run(call++);
        autosave_frame_end();
    }
    autosave_shutdown();
    std::pmr::vector<uint8_t> bytes;
    save_encode(bytes);
    report(state, bytes.size());
}

// The same without the save: the step or undo alone, to take off the figure above.
void BM_StepWithoutSave(benchmark::State& state) {
    GameMemory record{};
    run_with_history(record, static_cast<size_t>(state.range(0)));
    size_t call = 0;
    for (auto _ : state)
        change_the_run(call++);
    report(state, 0);
}

// Both threads, one step at a time, waiting for the writer to put each record on disk: the time
// is the durable append's wall time (fdatasync-bound), the CPU time both threads'; the counters
// split it into the game thread's and the writer's share per step.
void BM_SaveStepBothThreads(benchmark::State& state) {
    Folder folder;
    GameMemory record{};
    start_saving(record, static_cast<size_t>(state.range(0)));
    size_t call = 0;
    double game_cpu = 0.0;
    for (auto _ : state) {
        const double from = thread_cpu_seconds();
        change_the_run(call++);
        autosave_frame_end();
        game_cpu += thread_cpu_seconds() - from;
        autosave_wait();
    }
    autosave_shutdown();
    state.counters["game_thread_cpu_us"] =
        benchmark::Counter(game_cpu * 1e6, benchmark::Counter::kAvgIterations);
    std::pmr::vector<uint8_t> bytes;
    save_encode(bytes);
    report(state, bytes.size());
}

// The first save of a run (a new run, a continued one, or after a reload of the module): the
// game's thread copies the whole run for the writer and for telling later changes.
void BM_SaveFirstSnapshotOnGameThread(benchmark::State& state) {
    Folder folder;
    GameMemory record{};
    start_saving(record, static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        autosave_new_run(); // forgets the saved copy: the next save is a snapshot
        autosave_note_change();
        autosave_frame_end();
        state.PauseTiming();
        autosave_wait();
        state.ResumeTiming();
    }
    autosave_shutdown();
    std::pmr::vector<uint8_t> bytes;
    save_encode(bytes);
    report(state, bytes.size());
}

// The writer thread: one snapshot put on disk so that a power cut leaves the old or the new one.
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

// The whole committed solution but its last step.
const int64_t SOLUTION_STEPS = static_cast<int64_t>(read_solution_steps().size()) - 1;

BENCHMARK(BM_SaveEncode)->Arg(0)->Arg(SOLUTION_STEPS)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveStepOnGameThread)
    ->Arg(0)
    ->Arg(SOLUTION_STEPS)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepWithoutSave)
    ->Arg(0)
    ->Arg(SOLUTION_STEPS)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveStepBothThreads)
    ->Arg(0)
    ->Arg(SOLUTION_STEPS)
    ->Arg(100000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveFirstSnapshotOnGameThread)
    ->Arg(0)
    ->Arg(SOLUTION_STEPS)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
// The writer's snapshot: what a compaction writes every 1,000 records.
BENCHMARK(BM_SaveWriteToDisk)
    ->Arg(0)
    ->Arg(SOLUTION_STEPS)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
