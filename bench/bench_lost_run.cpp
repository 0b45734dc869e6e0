// SPDX-License-Identifier: MIT
// The lost-run check after every step of the committed solution, played once from the fresh
// level: the steps that pushed or broke something (a full check) apart from those that only
// walked (the kept verdict), and the check asked again of an unchanged world (the kept verdict
// alone). Instructions per check, with callgrind:
//   valgrind --tool=callgrind --toggle-collect='*check_after_*' build/t/bench/bench_lost_run
//   callgrind_annotate --inclusive=yes callgrind.out.PID | grep check_after_
// divided by the counts the benchmark reports (pushes, walks, steps).
#include <benchmark/benchmark.h>

#include <vector>

#include "game_state.h"
#include "level.h"
#include "lost_run.h"
#include "rules.h"
#include "solution_steps.h"

namespace {

int checks[3] = {}; // the calls of each of the three below

__attribute__((noinline)) LostTrap check_after_push() {
    checks[0] += 1; // also keeps the three apart, so that callgrind names each
    IVec2 cell{};
    return lost_run_check(&cell);
}

__attribute__((noinline)) LostTrap check_after_walk() {
    checks[1] += 1; // also keeps the three apart, so that callgrind names each
    IVec2 cell{};
    return lost_run_check(&cell);
}

__attribute__((noinline)) LostTrap check_after_nothing() {
    checks[2] += 1; // also keeps the three apart, so that callgrind names each
    IVec2 cell{};
    return lost_run_check(&cell);
}

bool entities_moved(const std::vector<Entity>& before) {
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i].kind != g->entities[i].kind || before[i].pos != g->entities[i].pos)
            return true;
    return false;
}

void BM_LostRunAlongTheSolution(benchmark::State& state) {
    const std::vector<IVec2> steps = read_solution_moves();
    static GameMemory record{};
    int pushes = 0, walks = 0, lost = 0;
    for (auto _ : state) {
        record = GameMemory{};
        g = &record;
        level_build_builtin();
        pushes = walks = lost = 0;
        for (IVec2 step : steps) {
            const std::vector<Entity> before(g->entities.begin(), g->entities.end());
            g->steps += 1;
            move_entity_ivec2(g->player, step);
            if (entities_moved(before)) {
                ++pushes;
                lost += check_after_push() != LostTrap::NONE;
            } else {
                ++walks;
                lost += check_after_walk() != LostTrap::NONE;
            }
            lost += check_after_nothing() != LostTrap::NONE;
        }
    }
    state.counters["pushes"] = pushes;
    state.counters["walks"] = walks;
    state.counters["steps"] = static_cast<double>(steps.size());
    if (lost != 0) state.SkipWithError("the check called the committed solution lost");
}
BENCHMARK(BM_LostRunAlongTheSolution)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
