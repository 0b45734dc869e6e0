// SPDX-License-Identifier: MIT
// other_size_module.cpp - a stand-in game module whose record differs in size from the game's:
// a host must not hand it the game's record. It clears the screen to MAGENTA, counts its frames
// and its inits in its record, and is driven like the game through the eleven functions.
//
// Built two more ways: SAME_SIZE_OTHER_LAYOUT gives its record the game's size but a layout
// fingerprint of its own (a field added in the tail padding looks like this to a host);
// CALLS_UNDEFINED makes it call a function that nothing defines.
#include "context.h"
#include "game_api.h"
#include "game_state.h"
#include "raylib.h"

#ifdef CALLS_UNDEFINED
void function_nobody_defines(int);
#endif

namespace {

struct OtherRecord {
    int64_t frames; // game_update calls on this record
    int64_t inits;  // 1: made by game_init
    bool run;       // false ends the main loop
#ifdef SAME_SIZE_OTHER_LAYOUT
    uint8_t bulk[sizeof(GameMemory) - 24]; // the game's size
#else
    uint8_t bulk[4096]; // makes the size differ from the game's record
#endif
};
#ifdef SAME_SIZE_OTHER_LAYOUT
static_assert(sizeof(OtherRecord) == sizeof(GameMemory));
#endif

OtherRecord* g_other = nullptr;

} // namespace

void game_init_window() {
    InitWindow(1280, 720, "other size");
}

void game_init() {
    g_other = static_cast<OtherRecord*>(general_allocator()->allocate(sizeof(OtherRecord)));
    *g_other = OtherRecord{};
    g_other->inits = 1;
    g_other->run = true;
}

void game_update() {
    ++g_other->frames;
#ifdef CALLS_UNDEFINED
    function_nobody_defines(static_cast<int>(g_other->frames));
#endif
    BeginDrawing();
    ClearBackground(MAGENTA);
    EndDrawing();
    scratch_release();
}

bool game_should_run() {
    return !WindowShouldClose() && g_other->run;
}

void game_shutdown() {
    general_allocator()->deallocate(g_other, sizeof(OtherRecord));
}

void game_shutdown_window() {
    CloseWindow();
}

void* game_memory() {
    return g_other;
}

int64_t game_memory_size() {
    return static_cast<int64_t>(sizeof(OtherRecord));
}

void game_hot_reloaded(void* memory) {
    g_other = static_cast<OtherRecord*>(memory);
}

bool game_force_reload() {
    return IsKeyPressed(KEY_F5);
}

bool game_force_restart() {
    return IsKeyPressed(KEY_F6);
}

#ifdef SAME_SIZE_OTHER_LAYOUT
uint64_t game_layout_fingerprint() {
    return 0x5EED;
}
#endif
