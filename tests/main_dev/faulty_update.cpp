// SPDX-License-Identifier: MIT
// faulty_update.cpp - for a test build of the game module: on the playing screen, the frame
// first changes the record, its arrays and the random source, then faults as the environment
// variable VORREL_TEST_FAULT says; the host must put all of it back.
#include <cstdlib>
#include <cstring>

#include "context.h"
#include "game_state.h"

extern "C" void __real__Z13update_screenv();

namespace {

// The null write must reach the processor: a sanitizer would report it first.
__attribute__((no_sanitize("address", "undefined"))) void fault(const char* kind) {
    if (strcmp(kind, "null") == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (strcmp(kind, "abort") == 0) {
        abort();
    } else if (strcmp(kind, "loop") == 0) {
        for (;;)
            asm volatile("");
    }
}

} // namespace

extern "C" void __wrap__Z13update_screenv() {
    const char* kind = getenv("VORREL_TEST_FAULT");
    if (kind != nullptr && g->screen == Screen::PLAYING) {
        g->steps += 1000;
        g->player.pos.x += 1;
        g->tiles[0].kind = g->tiles[0].kind == TileKind::ROCK ? TileKind::DIRT : TileKind::ROCK;
        g->entities.clear();
        random_u64();
        fault(kind);
    }
    __real__Z13update_screenv();
}
