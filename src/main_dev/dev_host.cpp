// SPDX-License-Identifier: MIT
// dev_host.cpp - loading, swapping and restarting the game module under a running window.
#include "dev_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "context.h"

namespace {

constexpr double DEFAULT_SETTLE_SECONDS = 0.25;

// Logs a formatted line at info level through the context's logger.
void dev_log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void dev_log(LogLevel level, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log_message(level, text, LogSite{__FILE__, __LINE__, "dev_host"});
}

double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Copies the file `from` to a new file `to` (mode 0755); false on any failure.
bool copy_file(const char* from, const char* to) {
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    bool ok = out >= 0;
    char buffer[1 << 16];
    while (ok) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0) break;
        ok = n > 0;
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
            ok = w > 0;
            done += w;
        }
    }
    close(in);
    if (out >= 0 && close(out) != 0) ok = false;
    return ok;
}

// Whether the file at `path` is a whole 64-bit ELF file: every loaded segment and the section
// header table lie within it. The loader maps segments without checking the file's size, and
// touching a page past the end of a file that a build is still writing kills the process.
bool elf_file_complete(const char* path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    Elf64_Ehdr header{};
    bool ok = fstat(fd, &st) == 0 && pread(fd, &header, sizeof header, 0) == sizeof header &&
              memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
              header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_phentsize == sizeof(Elf64_Phdr);
    uint64_t size = static_cast<uint64_t>(st.st_size);
    ok = ok && header.e_shoff + uint64_t{header.e_shnum} * header.e_shentsize <= size &&
         header.e_phoff + uint64_t{header.e_phnum} * sizeof(Elf64_Phdr) <= size;
    for (int i = 0; ok && i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        off_t at = static_cast<off_t>(header.e_phoff + static_cast<uint64_t>(i) * sizeof segment);
        ok = pread(fd, &segment, sizeof segment, at) == sizeof segment &&
             segment.p_offset + segment.p_filesz <= size;
    }
    close(fd);
    return ok;
}

// Looks up one function of a loaded copy; true when found.
template <typename Function> bool find(void* handle, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(handle, name));
    return out != nullptr;
}

// Copies the module file and loads the copy; a zeroed ModuleApi (logged) on failure.
ModuleApi load_copy(DevHost& host, char* copy_path, size_t copy_path_size) {
    snprintf(copy_path, copy_path_size, "%s/game-%d.so", host.copy_dir, host.copies_made++);
    ModuleApi api{};
    if (!copy_file(host.module_path, copy_path) || !elf_file_complete(copy_path)) {
        dev_log(LogLevel::ERROR, "cannot load %s: not a whole library (still being written?)",
                host.module_path);
        unlink(copy_path);
        return api;
    }
    // RTLD_LOCAL: each copy keeps its own symbols, so two copies never bind to each other.
    api.handle = dlopen(copy_path, RTLD_NOW | RTLD_LOCAL);
    if (api.handle == nullptr) {
        dev_log(LogLevel::ERROR, "cannot load %s: %s", host.module_path, dlerror());
        unlink(copy_path);
        return api;
    }
    bool all = find(api.handle, "game_init_window", api.init_window) &&
               find(api.handle, "game_init", api.init) &&
               find(api.handle, "game_update", api.update) &&
               find(api.handle, "game_should_run", api.should_run) &&
               find(api.handle, "game_shutdown", api.shutdown) &&
               find(api.handle, "game_shutdown_window", api.shutdown_window) &&
               find(api.handle, "game_memory", api.memory) &&
               find(api.handle, "game_memory_size", api.memory_size) &&
               find(api.handle, "game_hot_reloaded", api.hot_reloaded) &&
               find(api.handle, "game_force_reload", api.force_reload) &&
               find(api.handle, "game_force_restart", api.force_restart);
    if (!all) {
        dev_log(LogLevel::ERROR, "%s lacks a game_* function: %s", host.module_path, dlerror());
        dlclose(api.handle);
        unlink(copy_path);
        api = ModuleApi{};
    }
    return api;
}

// Unloads a copy and removes its file.
void unload_copy(ModuleApi& api, const char* copy_path) {
    if (api.handle != nullptr) dlclose(api.handle);
    api = ModuleApi{};
    unlink(copy_path);
}

// Whether the module file has changed and since stayed unchanged long enough to be loaded.
bool module_changed(DevHost& host) {
    FileStamp now = file_stamp(host.module_path);
    double t = monotonic_seconds();
    if (!(now == host.seen)) {
        host.seen = now;
        host.seen_since = t;
    }
    if (!now.exists || now.size == 0 || now == host.loaded) return false;
    return t - host.seen_since >= host.settle_seconds;
}

} // namespace

FileStamp file_stamp(const char* path) {
    struct stat st {};
    if (stat(path, &st) != 0) return FileStamp{};
    return FileStamp{true, static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool dev_host_open(DevHost& host, const char* module_path) {
    host = DevHost{};
    host.settle_seconds = DEFAULT_SETTLE_SECONDS;
    snprintf(host.module_path, sizeof host.module_path, "%s", module_path);
    const char* tmp = getenv("TMPDIR");
    snprintf(host.copy_dir, sizeof host.copy_dir, "%s/vorrel-dev-XXXXXX",
             tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp");
    if (mkdtemp(host.copy_dir) == nullptr) {
        dev_log(LogLevel::ERROR, "cannot make a directory for module copies in %s", host.copy_dir);
        return false;
    }
    host.loaded = file_stamp(host.module_path);
    host.seen = host.loaded;
    host.seen_since = monotonic_seconds();
    host.module = load_copy(host, host.copy_path, sizeof host.copy_path);
    if (host.module.handle == nullptr) {
        rmdir(host.copy_dir);
        return false;
    }
    dev_log(LogLevel::INFO, "loaded %s", host.module_path);
    return true;
}

void dev_host_start(DevHost& host) {
    host.module.init_window();
    host.module.init();
}

bool dev_host_frame(DevHost& host) {
    if (!host.module.should_run()) return false;
    host.module.update();
    // F5 and F6 are read from the copy that drew this frame, before any swap.
    bool reload_key = host.module.force_reload();
    bool restart_key = host.module.force_restart();
    if (reload_key || module_changed(host)) dev_host_reload(host);
    if (restart_key) dev_host_restart(host, "F6");
    return true;
}

bool dev_host_reload(DevHost& host) {
    host.loaded = file_stamp(host.module_path);
    char copy_path[PATH_MAX];
    ModuleApi next = load_copy(host, copy_path, sizeof copy_path);
    if (next.handle == nullptr) return false;

    void* memory = host.module.memory();
    int64_t size = host.module.memory_size();
    int64_t next_size = next.memory_size();
    if (next_size == size) {
        next.hot_reloaded(memory);
        ++host.reloads;
        dev_log(LogLevel::INFO, "reloaded %s, record of %lld bytes carried on", host.module_path,
                static_cast<long long>(size));
    } else {
        // The old copy releases the record it made; the new one builds its own.
        host.module.shutdown();
        next.init();
        ++host.restarts;
        dev_log(LogLevel::WARNING,
                "reloaded %s: the record's size changed from %lld to %lld bytes, so the game "
                "restarted",
                host.module_path, static_cast<long long>(size), static_cast<long long>(next_size));
    }
    unload_copy(host.module, host.copy_path);
    host.module = next;
    memcpy(host.copy_path, copy_path, sizeof copy_path);
    return true;
}

void dev_host_restart(DevHost& host, const char* why) {
    host.module.shutdown();
    host.module.init();
    ++host.restarts;
    dev_log(LogLevel::INFO, "restarted the game (%s)", why);
}

void dev_host_close(DevHost& host) {
    scratch_release();
    host.module.shutdown();
    host.module.shutdown_window();
    unload_copy(host.module, host.copy_path);
    rmdir(host.copy_dir);
}
