// SPDX-License-Identifier: MIT
// memory_files.h - a host file service that keeps its files in memory, for tests of what the
// game reads and writes through it. Every operation is done at once; none fails but a read the
// test refuses.
#pragma once

#include <cstdint>
#include <map>
#include <memory_resource>
#include <string>
#include <vector>

#include "context.h"

struct MemoryFiles {
    std::map<std::string, std::string> files;   // name -> bytes
    std::map<std::string, FileStatus> refusals; // names whose read fails with this status
    int replaces = 0;
};

inline MemoryFiles* t_memory_files = nullptr;

inline FileResult memory_read(const char* name, size_t limit, std::pmr::vector<uint8_t>* out) {
    auto refused = t_memory_files->refusals.find(name);
    if (refused != t_memory_files->refusals.end()) return {refused->second, 0};
    auto it = t_memory_files->files.find(name);
    if (it == t_memory_files->files.end()) return {FileStatus::MISSING, 0};
    if (it->second.size() > limit) return {FileStatus::TOO_LARGE, 0};
    out->assign(it->second.begin(), it->second.end());
    return {FileStatus::OK, 0};
}

inline void memory_replace(const char* name, const uint8_t* bytes, size_t size) {
    t_memory_files->files[name] = std::string(reinterpret_cast<const char*>(bytes), size);
    ++t_memory_files->replaces;
}

inline void memory_append(const char* name, const uint8_t* bytes, size_t size) {
    t_memory_files->files[name].append(reinterpret_cast<const char*>(bytes), size);
}

inline void memory_remove(const char* name) {
    t_memory_files->files.erase(name);
}

inline FileResult memory_keep_aside(const char* name, const char* tag, char* kept,
                                    size_t kept_size) {
    auto it = t_memory_files->files.find(name);
    if (it == t_memory_files->files.end()) return {FileStatus::MISSING, 0};
    const std::string new_name = std::string(name) + "." + tag;
    t_memory_files->files[new_name] = it->second;
    t_memory_files->files.erase(name);
    if (kept_size > 0) kept[new_name.copy(kept, kept_size - 1)] = '\0';
    return {FileStatus::OK, 0};
}

inline void memory_wait() {}

inline FileResult memory_take_failure() {
    return {FileStatus::OK, 0};
}

inline FileResult memory_take_failure_of(const char*) {
    return {FileStatus::OK, 0};
}

inline const HostFiles MEMORY_HOST_FILES{memory_read,         memory_replace,        memory_append,
                                         memory_remove,       memory_keep_aside,     memory_wait,
                                         memory_take_failure, memory_take_failure_of};

// Serves `files` as the context's file service while it lives.
struct UseMemoryFiles {
    explicit UseMemoryFiles(MemoryFiles& files) : before(context().files) {
        t_memory_files = &files;
        context().files = &MEMORY_HOST_FILES;
    }
    ~UseMemoryFiles() {
        context().files = before;
        t_memory_files = nullptr;
    }
    const HostFiles* before;
};
