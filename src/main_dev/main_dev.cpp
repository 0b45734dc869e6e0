// SPDX-License-Identifier: MIT
// main_dev.cpp - vorrel-dev, the development host: the game as the stand-alone program runs it,
// but with the game module loaded from libgame.so beside the executable and swapped for a new
// build while the game runs (see dev_host.h). Not shipped to players.
//
// Like the stand-alone program it enters its own directory, so the assets beside it are found.
// Its log lines (loads, reloads, restarts, faults, builds) go to the console. Options:
//   --build                 run the build whenever a file in the game's sources changes, and
//                           show its errors in the window (the command: see DEFAULT_BUILD)
//   --build-command=CMD     the same with another command, run by /bin/sh
//   --watchdog=SECONDS      end a call into the game that runs longer (default 3; 0: never)
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "context.h"
#include "dev_host.h"
#include "program_dir.h"

namespace {

constexpr double DEFAULT_WATCHDOG_SECONDS = 3.0;
// The build tree and sources this host was built from.
constexpr const char* DEFAULT_BUILD = "cmake --build '" GAME_BINARY_DIR "' --target game_module";
constexpr const char* SOURCE_DIR = GAME_SOURCE_DIR "/src/game";

int usage(const char* arg) {
    fprintf(stderr,
            "vorrel-dev: unknown option %s\n"
            "usage: vorrel-dev [--build] [--build-command=CMD] [--watchdog=SECONDS]\n",
            arg);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    detect_terminal_colors();
    install_logger(-1);
    const char* build_command = nullptr;
    double watchdog = DEFAULT_WATCHDOG_SECONDS;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (strcmp(arg, "--build") == 0)
            build_command = DEFAULT_BUILD;
        else if (strncmp(arg, "--build-command=", 16) == 0)
            build_command = arg + 16;
        else if (strncmp(arg, "--watchdog=", 11) == 0)
            watchdog = atof(arg + 11);
        else
            return usage(arg);
    }
    char dir[PATH_MAX] = ".";
    if (argc > 0 && argv[0][0] != '\0') {
        std::pmr::string program_dir = program_directory(argv[0], scratch_allocator());
        // Resolved before entering it, so the module's path holds whatever the working directory.
        if (realpath(program_dir.c_str(), dir) == nullptr) dir[0] = '.', dir[1] = '\0';
        [[maybe_unused]] int ignored = chdir(dir);
    }
    char module_path[PATH_MAX + 16];
    snprintf(module_path, sizeof module_path, "%s/libgame.so", dir);
    scratch_release();
    context().files = host_files_posix(); // the game's autosave, beside the program

    fault_guard_install(watchdog);
    static DevHost host; // large: its paths and messages
    if (build_command != nullptr) {
        char log_path[PATH_MAX + 16];
        snprintf(log_path, sizeof log_path, "%s/build.log", dir);
        build_watch_open(host.build, SOURCE_DIR, build_command, log_path);
    }
    if (!dev_host_open(host, module_path)) return 1;
    dev_host_start(host);
    while (dev_host_frame(host)) {}
    dev_host_close(host);
    return 0;
}
