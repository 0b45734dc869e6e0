// SPDX-License-Identifier: MIT
// host_files.h - the host's file service: the game module's only way to the disk.
//
// The module opens no file and starts no thread. It names files in the working directory by a
// plain name (no slash, no leading dot) and asks the host to read, append, replace, keep aside or
// remove them; the host does the writing on a thread of its own, durably, and refuses anything
// that is not a regular file. A host without the service leaves `Context::files` null, and the
// game then plays without saving anything.
//
// NOTE: the table is shared by every copy of the module a host loads, so a field is only ever
// added at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

// How a file operation ended.
enum class FileStatus : uint8_t {
    OK,
    MISSING,     // no such file
    NOT_REGULAR, // a folder, a link, a FIFO, a device: refused before it is opened
    TOO_LARGE,   // larger than the caller's limit
    FAILED,      // the system refused; `error` says why
};

struct FileResult {
    FileStatus status;
    int error; // errno of the call that failed, 0 when none
};

struct HostFiles {
    // Reads the regular file `name` whole into `out`, refusing one larger than `limit` bytes.
    FileResult (*read)(const char* name, size_t limit, std::pmr::vector<uint8_t>* out);
    // Queues `name` to be replaced by `size` bytes: written aside under a fresh name, flushed,
    // renamed over `name`, the folder flushed. Returns at once.
    void (*replace)(const char* name, const uint8_t* bytes, size_t size);
    // Queues `size` bytes to be appended to `name` and flushed. Returns at once.
    void (*append)(const char* name, const uint8_t* bytes, size_t size);
    // Queues the removal of `name`.
    void (*remove)(const char* name);
    // Renames `name` now to a name of its own that nothing overwrites (`name`, `tag` and a number
    // where one is needed) and writes that name into `kept`.
    FileResult (*keep_aside)(const char* name, const char* tag, char* kept, size_t kept_size);
    // Waits until every queued operation is done.
    void (*wait)();
    // The first queued operation that failed since the last call, or OK. After a failure the
    // host drops further appends to that file until it is replaced.
    FileResult (*take_failure)();
    // The first failed operation on `name` since the last call for it (or since take_failure),
    // or OK: so that each caller learns of its own files' failures only.
    FileResult (*take_failure_of)(const char* name);
};

// The host's side: the service on a POSIX system, for the working directory (host_files.cpp,
// linked by hosts, not by the module). It sets SIGXFSZ to be ignored, so that a file-size limit
// fails a write instead of ending the process; the writer thread starts with the first queued
// operation and ends with the process.
const HostFiles* host_files_posix();
