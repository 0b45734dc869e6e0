// SPDX-License-Identifier: MIT
/*
 * rutils.cpp - trace log, file loading and memory helpers (raylib's utils module).
 *
 * NOTES:
 *   Messages go to standard output as "LEVEL: text" lines, as raylib prints them. LOG_FATAL
 *   ends the program. MemAlloc returns zeroed memory from the C heap, so buffers from stb and
 *   from MemAlloc can both be released with MemFree.
 *
 * DEPENDENCIES: C standard library.
 */
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "raylib.h"
#include "rutils_internal.h"

//----------------------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------------------
static int log_level_threshold = LOG_INFO; // messages below this level are dropped

//----------------------------------------------------------------------------------------------
// Definitions
//----------------------------------------------------------------------------------------------

// Sets the lowest level that is still printed.
void SetTraceLogLevel(int logLevel) {
    log_level_threshold = logLevel;
}

// The prefix raylib prints before a message of the given level.
static const char* log_prefix(int level) {
    switch (level) {
    case LOG_TRACE:
        return "TRACE: ";
    case LOG_DEBUG:
        return "DEBUG: ";
    case LOG_INFO:
        return "INFO: ";
    case LOG_WARNING:
        return "WARNING: ";
    case LOG_ERROR:
        return "ERROR: ";
    case LOG_FATAL:
        return "FATAL: ";
    default:
        return "";
    }
}

// Prints one message line to standard output.
void TraceLog(int logLevel, const char* text, ...) {
    if (logLevel < log_level_threshold || text == nullptr) return;
    va_list args;
    va_start(args, text);
    fputs(log_prefix(logLevel), stdout);
    vfprintf(stdout, text, args);
    fputc('\n', stdout);
    va_end(args);
    fflush(stdout);
    if (logLevel == LOG_FATAL) exit(EXIT_FAILURE);
}

// Zeroed memory from the C heap.
void* MemAlloc(unsigned int size) {
    return calloc(size, 1);
}

// Heap memory left as it is; the caller writes every byte (a whole file, a whole image).
void* alloc_unzeroed(size_t size) {
    return malloc(size > 0 ? size : 1);
}

// Releases memory from MemAlloc (or from stb, which uses the same heap).
void MemFree(void* ptr) {
    free(ptr);
}

// The size of an open file in bytes, or -1.
static long file_size(FILE* file) {
    if (fseek(file, 0, SEEK_END) != 0) return -1;
    long size = ftell(file);
    if (fseek(file, 0, SEEK_SET) != 0) return -1;
    return size;
}

// Reads an open file of the given size into new memory; null (and a warning) on failure.
static unsigned char* read_whole_file(FILE* file, long size, const char* fileName, int* dataSize) {
    if (size > INT_MAX) {
        TraceLog(LOG_WARNING, "FILEIO: [%s] File is bigger than %i bytes", fileName, INT_MAX);
        return nullptr;
    }
    if (size <= 0) {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to read file", fileName);
        return nullptr;
    }
    unsigned char* data = static_cast<unsigned char*>(alloc_unzeroed(static_cast<size_t>(size)));
    size_t count = data ? fread(data, 1, static_cast<size_t>(size), file) : 0;
    *dataSize = static_cast<int>(count);
    if (count == static_cast<size_t>(size)) {
        TraceLog(LOG_INFO, "FILEIO: [%s] File loaded successfully", fileName);
    } else {
        TraceLog(LOG_WARNING, "FILEIO: [%s] File partially loaded (%i bytes out of %li)", fileName,
                 *dataSize, size);
    }
    return data;
}

// Reads a whole file; null (and a warning) when it cannot be read or is empty.
unsigned char* LoadFileData(const char* fileName, int* dataSize) {
    if (dataSize != nullptr) *dataSize = 0;
    if (fileName == nullptr || dataSize == nullptr) {
        TraceLog(LOG_WARNING, "FILEIO: File name provided is not valid");
        return nullptr;
    }
    // NOTE: a FIFO or a device under an asset's name would block the open or the read for good;
    // only a regular file (a link to one included) is opened.
    struct stat st {};
    if (stat(fileName, &st) == 0 && !S_ISREG(st.st_mode)) {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open file: not a regular file", fileName);
        return nullptr;
    }
    FILE* file = fopen(fileName, "rb");
    if (file == nullptr) {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open file", fileName);
        return nullptr;
    }
    unsigned char* data = read_whole_file(file, file_size(file), fileName, dataSize);
    fclose(file);
    return data;
}

// Releases data from LoadFileData.
void UnloadFileData(unsigned char* data) {
    MemFree(data);
}

//----------------------------------------------------------------------------------------------
// Definitions: shared with the other modules (rutils_internal.h)
//----------------------------------------------------------------------------------------------

// Reads a little-endian 16-bit value.
uint32_t read_u16le(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

// Reads a little-endian 32-bit value.
uint32_t read_u32le(const unsigned char* p) {
    return read_u16le(p) | read_u16le(p + 2) << 16;
}

// Reads a big-endian 16-bit value.
uint32_t read_u16be(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

// Reads a big-endian 32-bit value.
uint32_t read_u32be(const unsigned char* p) {
    return read_u16be(p) << 16 | read_u16be(p + 2);
}

// The extension from the last dot of the name's last path component.
const char* file_extension(const char* fileName) {
    const char* slash = strrchr(fileName, '/');
    const char* dot = strrchr(fileName, '.');
    if (dot == nullptr || (slash != nullptr && dot < slash)) return "";
    return dot;
}
