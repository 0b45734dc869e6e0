// SPDX-License-Identifier: MIT
// Walking frames: the player walks back and forth (a key held, then the opposite one), so the
// world is drawn again at every step and only scaled up between steps, as while a player walks.
// Reported: the frames per step taken, to show the walk went on.
//
// The main thread's instructions per walking frame, with callgrind (in a real window for SDL's
// OpenGL renderer, DISPLAY set; headless on SDL's software renderer otherwise):
//   valgrind --tool=callgrind --separate-threads=yes --toggle-collect='*walking_frame*'
//       build/test/bench/bench_walking     (one command)
// then the instructions of the main thread's part (callgrind.out.PID-01) divided by the 600
// frames. BENCH_SMOOTH_MOTION=1 walks with the smooth motion setting on.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game_state.h"
#include "test_host.h"

namespace {

constexpr int FRAMES_EACH_WAY = 66; // about six steps of 0.18 s at 60 frames a second

// One frame of the walk: which key is held follows the frame's number.
__attribute__((noinline)) void walking_frame(long frame) {
    const bool right = (frame / FRAMES_EACH_WAY) % 2 == 0;
    if (frame % FRAMES_EACH_WAY == 0) {
        host_key_up(right ? KEY_LEFT : KEY_RIGHT);
        host_key_down(right ? KEY_RIGHT : KEY_LEFT);
    }
    host_frame();
}

void BM_WalkingFrame(benchmark::State& state) {
    host_open(host_default_dir());
    host_tap(KEY_ENTER);
    if (g->screen != Screen::PLAYING) state.SkipWithError("Enter did not start a run");
    g->settings.smooth_motion = std::getenv("BENCH_SMOOTH_MOTION") != nullptr;
    host_frames(30); // the first frames' one-off costs (the driver's shaders) left out
    const int steps_before = g->steps;
    long frame = 0;
    for (auto _ : state)
        walking_frame(frame++);
    const int steps = g->steps - steps_before;
    if (steps == 0) state.SkipWithError("the player did not walk");
    state.counters["frames"] = static_cast<double>(frame);
    state.counters["frames_per_step"] = steps > 0 ? static_cast<double>(frame) / steps : 0.0;
    host_close();
}
// A fixed number of frames, run once, so that callgrind sees exactly these.
BENCHMARK(BM_WalkingFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
