// SPDX-License-Identifier: MIT
// game_api.h - the functions through which a host drives the game module. They have C linkage
// and plain names, so a host can find them by name in a separately loaded module. All of them
// live in host_api.cpp.
#pragma once

#include <cstdint>

#define GAME_API extern "C" __attribute__((visibility("default")))

GAME_API void game_init_window();              // window, frame rate, audio device, no exit key
GAME_API void game_init();                     // a new record with its assets and level
GAME_API void game_update();                   // one frame
GAME_API bool game_should_run();               // no close request and the record's run flag
GAME_API void game_shutdown();                 // releases the record
GAME_API void game_shutdown_window();          // closes the window
GAME_API void* game_memory();                  // the record's address
GAME_API int64_t game_memory_size();           // the record's size in bytes
GAME_API void game_hot_reloaded(void* memory); // adopts a record handed over by a host
GAME_API bool game_force_reload();             // F5 went down this frame
GAME_API bool game_force_restart();            // F6 went down this frame
