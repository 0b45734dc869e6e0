// context.h - the execution context every call into the game module runs in: the general
// allocator, the per-frame scratch arena, the logger and the shared random source.
//
// The entry point sets it up before game_init (context_init); a host that does not gets the
// defaults (the process heap, a console logger) on first use. All of it is per thread, and only
// the main thread uses it.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory_resource>
#include <random>

#include "logger.h"

struct Context {
    std::pmr::memory_resource* general;           // the process heap
    std::pmr::monotonic_buffer_resource* scratch; // per-frame arena, released as a whole
    Logger logger;                                // file or console logger
    std::mt19937_64 random;                       // the one random source of the game
};

// The calling thread's context.
Context& context();

// The general allocator, for records and growable arrays that outlive a frame.
std::pmr::memory_resource* general_allocator();

// The per-frame scratch arena.
std::pmr::memory_resource* scratch_allocator();

// Releases everything in the scratch arena at once.
void scratch_release();

// printf-style formatting into a zero-terminated string in scratch memory.
char* scratch_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Resets the random source to a seed.
void random_seed(uint64_t seed);

// One uniformly distributed unsigned 64-bit value.
uint64_t random_u64();

// A random fraction in [0, 1): a draw's lowest 24 bits divided by 2^24.
float random_fraction();
