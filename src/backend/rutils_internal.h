// SPDX-License-Identifier: MIT
/*
 * rutils_internal.h - byte readers and path helpers the backend's modules share. Internal to the
 * backend (defined in rutils.cpp).
 *
 * NOTES:
 *   The readers take a pointer the caller has bounded: they read exactly 2 or 4 bytes.
 */
#ifndef RUTILS_INTERNAL_H
#define RUTILS_INTERNAL_H

#include <cstddef>
#include <cstdint>

// Reads a little-endian 16-bit value.
uint32_t read_u16le(const unsigned char* p);

// Reads a little-endian 32-bit value.
uint32_t read_u32le(const unsigned char* p);

// Reads a big-endian 16-bit value.
uint32_t read_u16be(const unsigned char* p);

// Reads a big-endian 32-bit value.
uint32_t read_u32be(const unsigned char* p);

// The extension of a file name from its last dot, dot included; "" when it has none, also when
// the last dot belongs to a directory name.
const char* file_extension(const char* fileName);

// Heap memory the caller overwrites in full before reading it: not zeroed, unlike MemAlloc, and
// released with MemFree all the same.
void* alloc_unzeroed(size_t size);

#endif // RUTILS_INTERNAL_H
