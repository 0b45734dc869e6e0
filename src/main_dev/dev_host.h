// SPDX-License-Identifier: MIT
// dev_host.h - the development host: it loads the game module as a shared library and swaps in
// a new build of it between two frames, carrying the running game on.
//
// The host never loads the module file itself but a copy of it, so the build can overwrite the
// file while the game runs and every load is a distinct library to the dynamic loader. After each
// frame it reloads when F5 went down or when the file has changed and then stayed unchanged for
// a moment (a linker writes it in pieces); F6 restarts the game with the window kept. A new
// module that lays the record out differently (another size, or another layout fingerprint when
// both builds export one) cannot adopt the record in hand, so the game restarts on it instead,
// and the log says why. A new copy whose undefined symbols the process does not offer is refused
// before it is loaded.
//
// Every call into the module runs under the fault guard (fault_guard.h). After each good frame
// the host keeps a copy of the record, its arrays and the random source. When a call faults, it
// puts that copy back, loads the build it ran before the faulting one again (or, with none,
// waits for the next build), says what happened over the game, and carries on.
#pragma once

#include <cstdint>
#include <ctime>
#include <limits.h>

#include "build_watch.h"
#include "fault_guard.h"
#include "game_api.h"

struct GameMemory;

// The functions of one loaded copy of the module: the eleven host functions, always there, and
// ours beyond them, null when the copy lacks them.
struct ModuleApi {
    void* handle; // the loader's handle of the copy; null when nothing is loaded
#define MODULE_API_FIELD(result, name, params) result(*name) params;
    GAME_HOST_FUNCTIONS(MODULE_API_FIELD)
    GAME_EXTRA_FUNCTIONS(MODULE_API_FIELD)
#undef MODULE_API_FIELD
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

constexpr int DEV_MESSAGE_LINES = 10;
constexpr int DEV_MESSAGE_WIDTH = 160;

// Lines the host shows over the game.
struct DevMessage {
    int count;
    char lines[DEV_MESSAGE_LINES][DEV_MESSAGE_WIDTH];
    double until; // monotonic seconds; 0: until replaced or cleared
};

struct DevHost {
    char module_path[PATH_MAX];  // the module the build writes
    char copy_dir[PATH_MAX / 2]; // private directory of the loaded copies
    char copy_path[PATH_MAX];    // the copy now loaded
    char good_path[PATH_MAX];    // the build that ran before this one, kept to fall back to
    int copies_made;             // names the next copy
    ModuleApi module;            // the copy now loaded; all null while the host waits
    FileStamp loaded;            // the file version last taken (loaded or refused)
    FileStamp seen;              // the file version seen at the last check
    double seen_since;           // monotonic seconds since which `seen` has not changed
    double settle_seconds;       // how long a changed file must stay unchanged before loading
    int64_t module_built_ns;     // modification time of the build now loaded
    int64_t good_built_ns;       // and of the one in good_path
    double changed_at;           // monotonic seconds when the module file last changed
    int reloads;                 // modules swapped in, record carried on
    int restarts;                // games restarted: F6 or another layout
    int faults;                  // faulting calls rolled back
    int refused;                 // new copies refused before loading

    // The record in hand, as the module that made or adopted it lays it out.
    void* record;                // null: none (not made yet, or lost in a fault)
    int64_t record_size;         // game_memory_size() of that module
    uint64_t record_fingerprint; // its game_layout_fingerprint(), 0 when it has none
    bool waiting;                // no module is loaded: a fault with nothing to fall back to

    // The copy of the record after the last good frame; only when the module lays the record
    // out as this host was built to.
    GameMemory* snapshot;
    bool snapshot_taken;
    Fault last_fault;

    DevMessage fault_message; // the last fault, over the game
    DevMessage build_message; // the build's first errors, until a build succeeds
    BuildWatch build;         // runs the build on a change of the sources, when enabled
};

// Prepares the host for the module at `module_path` and loads a first copy; false (logged) when
// the copy cannot be made or loaded. Removes copy folders that killed hosts left behind. Opens
// no window.
bool dev_host_open(DevHost& host, const char* module_path);

// Opens the window and starts the game: game_init_window, then game_init.
void dev_host_start(DevHost& host);

// One pass of the main loop: false when the game does not want to run (nothing is done then);
// otherwise one game_update, followed by a reload or a restart when one is due. While the host
// waits for a new build after a fault, it draws its message itself.
bool dev_host_frame(DevHost& host);

// Swaps in a fresh copy of the module file now; false (logged, the old copy kept) on failure.
bool dev_host_reload(DevHost& host);

// game_shutdown, then game_init, on the module loaded.
void dev_host_restart(DevHost& host, const char* why);

// Releases scratch memory, shuts the game and the window down and removes the copies.
void dev_host_close(DevHost& host);

// The file version of `path` now.
FileStamp file_stamp(const char* path);

// Removes, in the folder `tmp`, the copy folders (vorrel-dev-PID-*) of this user's hosts whose
// process PID no longer runs; the number removed.
int remove_stale_copy_dirs(const char* tmp);

// Writes into `out` (space-separated, cut at `out_size`) the undefined, non-weak dynamic symbols
// of the ELF file `path` that nothing loaded in the process defines; their number, or -1 when
// the file cannot be read as a 64-bit ELF file.
int missing_symbols(const char* path, char* out, size_t out_size);

// Draws the host's messages over whatever is being drawn; the module calls it (through
// host_frame_overlay) just before it ends each frame.
void dev_host_draw_messages(const DevHost& host);

// Makes the module's frames show `host`'s messages (null: none).
void dev_host_show_messages(const DevHost* host);
