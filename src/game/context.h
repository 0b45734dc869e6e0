// SPDX-License-Identifier: MIT
// context.h - the execution context every call into the game module runs in: the general
// allocator, the per-frame scratch arena, the logger and the shared random source.
//
// The context belongs to the host process, not to the module: it lives in context_host.cpp,
// which hosts link, and the module reaches it through the one function host_context(). A module
// loaded as a shared library takes that symbol from its host at load time, so a reloaded copy of
// the module goes on with the same allocators, logger and random source, state included. A host
// that sets nothing up gets the defaults (the process heap, a console logger, seed 42) on first
// use. All of it is per thread, and only the main thread uses it.
//
// The module refers to host_context weakly: a host that knows only the eleven game_* functions
// and exports no host_context still loads it, and the module then runs in a context of its own
// (the process heap, its own scratch arena, log lines to standard error, seed 42), which lasts as
// long as that copy of the module is loaded.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory_resource>
#include <random>

#include "host_files.h"
#include "logger.h"

struct Context {
    std::pmr::memory_resource* general;           // the process heap
    std::pmr::monotonic_buffer_resource* scratch; // per-frame arena, released as a whole
    Logger logger;                                // file or console logger
    std::mt19937_64 random;                       // the one random source of the game
    const HostFiles* files;                       // the host's file service, or null: no saving
};

// The calling thread's context, owned by the host. Plain C name and default visibility, so a
// separately loaded module finds it in the host process by name; weak, so it is null in a module
// whose host exports none.
extern "C" __attribute__((visibility("default"), weak)) Context* host_context();

// The module's own context, for a host without host_context (context.cpp, one of the game's
// objects). Weak, so a host that links the context but not the game's objects needs none: it
// has host_context, and the call is never made there.
__attribute__((weak)) Context& module_default_context();

// The calling thread's context.
inline Context& context() {
    if (host_context == nullptr) [[unlikely]]
        return module_default_context();
    return *host_context();
}

// The general allocator, for records and growable arrays that outlive a frame.
inline std::pmr::memory_resource* general_allocator() {
    return context().general;
}

// The per-frame scratch arena.
inline std::pmr::memory_resource* scratch_allocator() {
    return context().scratch;
}

// Releases everything in the scratch arena at once.
inline void scratch_release() {
    context().scratch->release();
}

// printf-style formatting into a zero-terminated string in scratch memory.
char* scratch_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Resets the random source to a seed.
inline void random_seed(uint64_t seed) {
    context().random.seed(seed);
}

// One uniformly distributed unsigned 64-bit value.
inline uint64_t random_u64() {
    return context().random();
}

// A random fraction in [0, 1): a draw's lowest 24 bits divided by 2^24.
inline float random_fraction() {
    return static_cast<float>(random_u64() & 0xFFFFFFu) / 16777216.0f;
}

// Writes one line through the context's logger.
inline void log_message(LogLevel level, const char* text, const LogSite& where) {
    const Logger& logger = context().logger;
    if (logger.procedure == nullptr) return;
    if (static_cast<int>(level) < static_cast<int>(logger.lowest_level)) return;
    logger.procedure(logger.data, level, logger.options, text, where);
}

// Logs with the caller's file, line and procedure.
#define GAME_LOG(level, text) log_message((level), (text), LogSite{__FILE__, __LINE__, __func__})
