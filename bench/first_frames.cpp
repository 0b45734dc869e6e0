// SPDX-License-Identifier: MIT
// first_frames.cpp - what a player waits for before the game answers: the program's way to its
// first frame, the first new run of a process and a later one, and the frames of walking, each
// phase timed and, under callgrind, dumped on its own.
//
// It goes the shipped program's way (game_init_window, game_init, game_update) with raylib's
// public API only, so it builds against our backend and against an installed raylib alike, and
// both are measured by the same code. Steps are taken through the rules, not keys, since an
// installed raylib cannot be handed input.
//
//   build/t/bench/bench_first_frames [assets folder]
//   valgrind --tool=callgrind --separate-threads=yes build/t/bench/bench_first_frames
//   (scripts/bench_callgrind.sh runs it so and prints the main thread's instructions by phase)
//
// Environment: BENCH_FRAME_CAP=1 keeps the 60 frames per second the game asks for in the frames
// measured after the first one (by default they run uncapped, so a frame's figure is its work
// and not the waiting of the frame cap).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

// valgrind's client requests cost nothing outside valgrind; without its headers the phases are
// only timed.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(name) ((void)(name))
#endif

#include "game_api.h"
#include "game_state.h"
#include "raylib.h"
#include "rules.h"

namespace {

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Resident memory of this process in MiB, from /proc/self/statm.
double resident_mib() {
    FILE* file = fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0.0;
    long pages = 0;
    long resident = 0;
    const int read = fscanf(file, "%ld %ld", &pages, &resident);
    fclose(file);
    if (read != 2) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Ends a phase: its wall time printed, and under callgrind its costs dumped under its name.
double phase_start = 0.0;
void end_phase(const char* name, int frames) {
    CALLGRIND_DUMP_STATS_AT(name);
    const double ms = now_ms() - phase_start;
    if (frames > 1)
        printf("%-22s %9.3f ms  (%d, %.3f ms each)\n", name, ms, frames, ms / frames);
    else
        printf("%-22s %9.3f ms\n", name, ms);
    fflush(stdout);
    phase_start = now_ms();
}

void frames(int count) {
    for (int i = 0; i < count; ++i)
        game_update();
}

// What the menu's Enter does to the record, without the save file.
void new_run() {
    game_memory_release();
    game_init();
    g->screen = Screen::PLAYING;
}

// One step of the player through the rules, as a held key takes it; the way back when the way
// on is blocked, so the player keeps walking to and fro.
IVec2 walk_step{1, 0};
void step_player() {
    const IVec2 before = g->player.pos;
    for (int tries = 0; tries < 4; ++tries) {
        move_entity_ivec2(g->player, walk_step);
        if (g->player.pos.x != before.x || g->player.pos.y != before.y) {
            g->steps += 1;
            return;
        }
        walk_step =
            tries % 2 == 0 ? IVec2{-walk_step.x, -walk_step.y} : IVec2{walk_step.y, walk_step.x};
    }
}

} // namespace

int main(int argc, char** argv) {
    // The game reads its art relative to the working directory, as the shipped program does.
    if (argc > 1 && chdir(argv[1]) != 0) {
        fprintf(stderr, "cannot enter %s\n", argv[1]);
        return 1;
    }
    SetTraceLogLevel(LOG_WARNING);
    phase_start = now_ms();
    game_init_window();
    game_init();
    game_update();
    end_phase("first_frame", 1);
    printf("%-22s %9.1f MiB\n", "resident_first_frame", resident_mib());

    const bool capped = getenv("BENCH_FRAME_CAP") != nullptr;
    if (!capped) SetTargetFPS(0);
    frames(5);
    end_phase("menu_frames", 5);

    new_run();
    end_phase("first_new_run", 1);
    frames(1);
    end_phase("first_playing_frame", 1);
    frames(5);
    end_phase("playing_idle_frames", 5);
    printf("%-22s %9.1f MiB\n", "resident_playing", resident_mib());

    for (int i = 0; i < 3; ++i) {
        new_run();
        frames(1);
    }
    end_phase("three_more_runs", 3);
    new_run();
    end_phase("later_new_run", 1);
    frames(1);
    end_phase("later_run_frame", 1);

    // Walking: a step every 11 frames (0.18 s at 60 frames per second).
    const int walking = 44;
    for (int i = 0; i < walking; ++i) {
        if (i % 11 == 0) step_player();
        game_update();
    }
    end_phase("walking_frames", walking);
    printf("%-22s %9d\n", "steps_taken", g->steps);

    game_shutdown();
    game_shutdown_window();
    return 0;
}
