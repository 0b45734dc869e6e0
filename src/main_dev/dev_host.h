// SPDX-License-Identifier: MIT
// dev_host.h - the development host: it loads the game module as a shared library and swaps in
// a new build of it between two frames, carrying the running game on.
//
// The host never loads the module file itself but a copy of it, so the build can overwrite the
// file while the game runs and every load is a distinct library to the dynamic loader. After each
// frame it reloads when F5 went down or when the file has changed and then stayed unchanged for
// a moment (a linker writes it in pieces); F6 restarts the game with the window kept. A new
// module whose record has another size cannot adopt the record in hand, so the game restarts on
// it instead, and the log says why.
#pragma once

#include <cstdint>
#include <ctime>
#include <limits.h>

// The eleven host functions of one loaded copy of the module.
struct ModuleApi {
    void* handle; // the loader's handle of the copy; null when nothing is loaded
    void (*init_window)();
    void (*init)();
    void (*update)();
    bool (*should_run)();
    void (*shutdown)();
    void (*shutdown_window)();
    void* (*memory)();
    int64_t (*memory_size)();
    void (*hot_reloaded)(void* memory);
    bool (*force_reload)();
    bool (*force_restart)();
};

// What identifies one version of the module file on disk.
struct FileStamp {
    bool exists;
    uint64_t inode;
    int64_t size;
    int64_t mtime_ns; // modification time in nanoseconds
};

inline bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.exists == b.exists && a.inode == b.inode && a.size == b.size &&
           a.mtime_ns == b.mtime_ns;
}

struct DevHost {
    char module_path[PATH_MAX];  // the module the build writes
    char copy_dir[PATH_MAX / 2]; // private directory of the loaded copies
    char copy_path[PATH_MAX];    // the copy now loaded
    int copies_made;             // names the next copy
    ModuleApi module;            // the copy now loaded
    FileStamp loaded;            // the file version last taken (loaded or refused)
    FileStamp seen;              // the file version seen at the last check
    double seen_since;           // monotonic seconds since which `seen` has not changed
    double settle_seconds;       // how long a changed file must stay unchanged before loading
    int reloads;                 // modules swapped in, record carried on
    int restarts;                // games restarted: F6 or a record size change
};

// Prepares the host for the module at `module_path` and loads a first copy; false (logged) when
// the copy cannot be made or loaded. Opens no window.
bool dev_host_open(DevHost& host, const char* module_path);

// Opens the window and starts the game: game_init_window, then game_init.
void dev_host_start(DevHost& host);

// One pass of the main loop: false when the game does not want to run (nothing is done then);
// otherwise one game_update, followed by a reload or a restart when one is due.
bool dev_host_frame(DevHost& host);

// Swaps in a fresh copy of the module file now; false (logged, the old copy kept) on failure.
bool dev_host_reload(DevHost& host);

// game_shutdown, then game_init, on the module loaded.
void dev_host_restart(DevHost& host, const char* why);

// Releases scratch memory, shuts the game and the window down and removes the copies.
void dev_host_close(DevHost& host);

// The file version of `path` now.
FileStamp file_stamp(const char* path);
