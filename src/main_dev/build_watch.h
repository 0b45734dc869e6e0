// SPDX-License-Identifier: MIT
// build_watch.h - runs the build when a source file changes, without stopping the game: the host
// polls the source folder ten times a second, starts the build command in a child process with
// its output in a log file, and reaps it between frames (the module it wrote is then loaded at
// once). A failed build's first errors are kept for the host to show.
#pragma once

#include <cstdint>
#include <limits.h>
#include <sys/types.h>

constexpr int BUILD_ERROR_LINES = 8;
constexpr int BUILD_ERROR_WIDTH = 160;

struct BuildWatch {
    bool enabled;
    char command[4096];        // run with /bin/sh -c
    char source_dir[PATH_MAX]; // watched: its files, not its subfolders
    char log_path[PATH_MAX];   // the last build's output
    uint64_t sources_stamp;    // what the source files looked like at the last look
    double next_look;          // monotonic seconds of the next look
    pid_t child;               // the build running, or 0
    bool again;                // the sources changed while it ran
    double started;            // monotonic seconds
    double last_seconds;       // how long the last build took
    bool failed;               // the last build failed
    int error_count;
    char errors[BUILD_ERROR_LINES][BUILD_ERROR_WIDTH]; // its first error lines
};

enum class BuildEvent {
    NONE,
    STARTED,
    SUCCEEDED,
    FAILED
};

// Enables the watch of `source_dir` with `command`; the log goes to `log_path`.
void build_watch_open(BuildWatch& watch, const char* source_dir, const char* command,
                      const char* log_path);

// Looks at the sources when it is time, starts a build on a change, reaps a finished one.
BuildEvent build_watch_poll(BuildWatch& watch, double now);

// Waits for a running build and forgets it.
void build_watch_close(BuildWatch& watch);

// A stamp of the regular files in `dir` (names, sizes, modification times); 0 if unreadable.
uint64_t sources_stamp(const char* dir);

// Picks the error lines out of a build's output: lines with "error" or "undefined reference" in
// them, but not make's own "Error N" summaries; the last lines when there are none. Returns the
// number of lines written.
int pick_build_errors(const char* output, char lines[][BUILD_ERROR_WIDTH], int max_lines);
