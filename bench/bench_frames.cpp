// SPDX-License-Identifier: MIT
// What a player waits for and what a frame costs, through the test host: a new run (the old
// record released until game_init returned), the resident memory over many new runs, and the
// menu and playing frames, each drawn and presented.
//
// Which renderer is measured follows SDL's environment: headless with
//   SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
// and the OpenGL renderer in a real window with DISPLAY set (scripts/bench.sh runs both).
//   cmake --build build/test --target bench_frames && build/test/bench/bench_frames
// The frame time is fixed as in the tests, so frames are not held to 60 per second here.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

#include "game_api.h"
#include "game_state.h"
#include "test_host.h"

namespace {

// Resident memory of this process in KiB, from /proc/self/statm.
double resident_kib() {
    FILE* file = fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0.0;
    long pages = 0;
    long resident = 0;
    int read = fscanf(file, "%ld %ld", &pages, &resident);
    fclose(file);
    if (read != 2) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Bytes of the C heap in use, in KiB: growth here is memory never freed, where growth of the
// resident size alone may be the allocator's or the driver's.
double heap_in_use_kib() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

// What the menu's Enter does to the record, without the save file: the old run's record and
// assets released, a new one created and loaded.
void new_run() {
    game_memory_release();
    game_init();
}

void BM_NewRun(benchmark::State& state) {
    host_open(host_default_dir());
    for (auto _ : state)
        new_run();
    host_close();
}
BENCHMARK(BM_NewRun)->Unit(benchmark::kMillisecond);

// Resident memory over 3000 new runs, back to back. Reported: the growth after the first ten
// runs (allocators and the driver settle there) and over all of them, in KiB. Both ends are
// taken after two frames: the first frames a window draws cost memory once (on OpenGL some
// 5 MiB resident, 1.26 MiB of it heap in use, the same after 20 runs as after 3000), which
// counted as growth over the runs when only the end had drawn them. Also reported: the growth
// after the first thousand runs, since the C heap's main arena can take that long to settle:
// with the bytes in use flat, its size steps up in 2 MiB units now and then in the first
// thousands of runs (a large block not fitting the free space left), then stays.
void BM_ResidentOverNewRuns(benchmark::State& state) {
    const int runs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        host_open(host_default_dir());
        const double at_open = resident_kib();
        double settled = at_open;
        double settled_1000 = at_open;
        double heap_settled = heap_in_use_kib();
        for (int i = 0; i < runs; ++i) {
            new_run();
            if (i == 9 || i == 999) host_frames(2);
            if (i == 9) {
                settled = resident_kib();
                heap_settled = heap_in_use_kib();
            }
            if (i == 999) settled_1000 = resident_kib();
        }
        host_frames(2);
        const double at_end = resident_kib();
        state.counters["heap_growth_after_10_KiB"] = heap_in_use_kib() - heap_settled;
        host_close();
        state.counters["resident_MiB"] = at_end / 1024.0;
        state.counters["growth_all_KiB"] = at_end - at_open;
        state.counters["growth_after_10_KiB"] = at_end - settled;
        state.counters["growth_after_1000_KiB"] = at_end - settled_1000;
    }
}
BENCHMARK(BM_ResidentOverNewRuns)
    ->Arg(3000)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kSecond);

// The same through the game's own path, as a player goes: Enter on the menu starts a run,
// Escape goes back to the menu (two frames each).
void BM_ResidentOverMenuRestarts(benchmark::State& state) {
    const int runs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        host_open(host_default_dir());
        const double at_open = resident_kib();
        double settled = at_open;
        double settled_1000 = at_open;
        double heap_settled = heap_in_use_kib();
        for (int i = 0; i < runs; ++i) {
            host_tap(KEY_ENTER);
            host_tap(KEY_ESCAPE);
            if (i == 9) {
                settled = resident_kib();
                heap_settled = heap_in_use_kib();
            }
            if (i == 999) settled_1000 = resident_kib();
        }
        if (g->screen != Screen::MAIN_MENU) state.SkipWithError("did not get back to the menu");
        const double at_end = resident_kib();
        state.counters["heap_growth_after_10_KiB"] = heap_in_use_kib() - heap_settled;
        host_close();
        state.counters["resident_MiB"] = at_end / 1024.0;
        state.counters["growth_all_KiB"] = at_end - at_open;
        state.counters["growth_after_10_KiB"] = at_end - settled;
        state.counters["growth_after_1000_KiB"] = at_end - settled_1000;
    }
}
BENCHMARK(BM_ResidentOverMenuRestarts)
    ->Arg(3000)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kSecond);

// One main-menu frame.
void BM_MenuFrame(benchmark::State& state) {
    host_open(host_default_dir());
    for (auto _ : state)
        host_frame();
    state.counters["resident_MiB"] = resident_kib() / 1024.0;
    host_close();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// One playing frame, standing at the start of the level.
void BM_PlayingFrame(benchmark::State& state) {
    host_open(host_default_dir());
    host_tap(KEY_ENTER);
    if (g->screen != Screen::PLAYING) state.SkipWithError("Enter did not start a run");
    for (auto _ : state)
        host_frame();
    state.counters["resident_MiB"] = resident_kib() / 1024.0;
    host_close();
}
BENCHMARK(BM_PlayingFrame)->Unit(benchmark::kMicrosecond);

// One playing frame in which the world is drawn again into its render texture, as in the frame
// after every step (the frames between steps draw only its scaled copy).
void BM_PlayingFrameWorldRedrawn(benchmark::State& state) {
    host_open(host_default_dir());
    host_tap(KEY_ENTER);
    if (g->screen != Screen::PLAYING) state.SkipWithError("Enter did not start a run");
    for (auto _ : state) {
        g->world_drawn_count = -1;
        host_frame();
    }
    host_close();
}
BENCHMARK(BM_PlayingFrameWorldRedrawn)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
