// SPDX-License-Identifier: MIT
// game_api.h - the functions through which a host drives the game module. They have C linkage
// and plain names, so a host can find them by name in a separately loaded module. The eleven
// host functions live in host_api.cpp.
//
// Each function is listed once, here: the declarations below, the module's export list (the
// build writes the linker's version script from these lines, cmake/ModuleExports.cmake) and the
// development host's loader (src/main_dev) are all made from the two lists.
#pragma once

#include <cstdint>

#define GAME_API extern "C" __attribute__((visibility("default")))

// X(result, name without the game_ prefix, parameter list): the eleven host functions, in the
// order a host meets them.
#define GAME_HOST_FUNCTIONS(X)                                                                     \
    X(void, init_window, ())              /* window, frame rate, audio device, no exit key */      \
    X(void, init, ())                     /* a new record with its assets and level */             \
    X(void, update, ())                   /* one frame */                                          \
    X(bool, should_run, ())               /* no close request and the record's run flag */         \
    X(void, shutdown, ())                 /* releases the record */                                \
    X(void, shutdown_window, ())          /* closes the window */                                  \
    X(void*, memory, ())                  /* the record's address */                               \
    X(int64_t, memory_size, ())           /* the record's size in bytes */                         \
    X(void, hot_reloaded, (void* memory)) /* adopts a record handed over by a host */              \
    X(bool, force_reload, ())             /* F5 went down this frame */                            \
    X(bool, force_restart, ())            /* F6 went down this frame */

// Ours, beyond the eleven: what a development host may use when the module has it, and does
// without when it has not, so a host that knows only the eleven loads the module all the same.
#define GAME_EXTRA_FUNCTIONS(X)                                                                    \
    X(uint64_t, layout_fingerprint, ()) /* every field's offset and size in GameMemory, hashed */

#define GAME_DECLARE_FUNCTION(result, name, params) GAME_API result game_##name params;
GAME_HOST_FUNCTIONS(GAME_DECLARE_FUNCTION)
GAME_EXTRA_FUNCTIONS(GAME_DECLARE_FUNCTION)
#undef GAME_DECLARE_FUNCTION
