// SPDX-License-Identifier: MIT
// main_dev.cpp - vorrel-dev, the development host: the game as the stand-alone program runs it,
// but with the game module loaded from libgame.so beside the executable and swapped for a new
// build while the game runs (see dev_host.h). Not shipped to players.
//
// Like the stand-alone program it enters its own directory, so the assets beside it are found.
// Its log lines (loads, reloads, restarts) go to the console.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "context.h"
#include "dev_host.h"
#include "program_dir.h"

int main(int argc, char** argv) {
    detect_terminal_colors();
    install_logger(-1);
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

    DevHost host;
    if (!dev_host_open(host, module_path)) return 1;
    dev_host_start(host);
    while (dev_host_frame(host)) {}
    dev_host_close(host);
    return 0;
}
