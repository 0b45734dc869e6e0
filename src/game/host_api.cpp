// SPDX-License-Identifier: MIT
// host_api.cpp - the functions a host drives the game module with.
#include "assets.h"
#include "autosave.h"
#include "context.h"
#include "game_api.h"
#include "game_memory_fields.h"
#include "game_state.h"
#include "run_history.h"
#include "screens.h"
#include "settings.h"

namespace {

// The window's size at start, and again whenever F5 asks for it.
constexpr int DEFAULT_WIDTH = 1280;
constexpr int DEFAULT_HEIGHT = 720;

} // namespace

void game_init_window() {
    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    InitWindow(DEFAULT_WIDTH, DEFAULT_HEIGHT, "Vorrel - By Pellimar for Mordavel");
    SetWindowPosition(200, 200);
    SetTargetFPS(60);
    InitAudioDevice();
    SetExitKey(KEY_NULL);
}

void game_init() {
    game_init_record();
    history_reset();
}

void game_update() {
    autosave_check_at_start();
    update_screen();
    if (IsKeyPressed(KEY_F5)) SetWindowSize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    settings_frame_keys();
    autosave_frame_end();
    scratch_release();
}

bool game_should_run() {
    if (WindowShouldClose()) return false;
    return g->run;
}

void game_shutdown() {
    settings_at_shutdown();
    autosave_shutdown();
    game_memory_release();
    settings_carry_drop();
}

void game_shutdown_window() {
    CloseWindow();
}

void* game_memory() {
    return g;
}

int64_t game_memory_size() {
    return static_cast<int64_t>(sizeof(GameMemory));
}

void game_hot_reloaded(void* memory) {
    g = static_cast<GameMemory*>(memory);
}

bool game_force_reload() {
    return IsKeyPressed(KEY_F5);
}

bool game_force_restart() {
    return IsKeyPressed(KEY_F6);
}

// Ours: lets a development host tell a build that lays the record out differently from one it
// can hand the record to, also when the size is the same.
uint64_t game_layout_fingerprint() {
    return GAME_MEMORY_FINGERPRINT;
}
