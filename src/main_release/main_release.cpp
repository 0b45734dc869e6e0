// SPDX-License-Identifier: MIT
// main_release.cpp - the stand-alone program: prepares the process, opens the window and the
// audio device, runs the game frame by frame and tears everything down again.
//
// It takes no options and reads no configuration. Its own path locates the executable's
// directory, which becomes the working directory, so log.txt and the assets sit beside it.
#include <unistd.h>

#include "context.h"
#include "game_api.h"
#include "game_state.h"
#include "program_dir.h"

namespace {

// The process arguments, kept for the program's use.
struct ProgramArgs {
    int count;
    std::pmr::vector<std::pmr::string>* values;
};

ProgramArgs keep_args(int argc, char** argv) {
    std::pmr::polymorphic_allocator<std::pmr::vector<std::pmr::string>> alloc(general_allocator());
    auto* values = alloc.new_object<std::pmr::vector<std::pmr::string>>();
    for (int i = 0; i < argc; ++i)
        values->emplace_back(argv[i]);
    return ProgramArgs{argc, values};
}

void release_args(ProgramArgs& args) {
    std::pmr::polymorphic_allocator<std::pmr::vector<std::pmr::string>> alloc(general_allocator());
    alloc.delete_object(args.values);
    args.values = nullptr;
}

// Without a program path the working directory stays as it is.
void enter_program_directory(const ProgramArgs& args) {
    if (args.values->empty()) return;
    std::pmr::string dir = program_directory((*args.values)[0], scratch_allocator());
    // A failed change is ignored: the program then runs in the directory it was started in.
    [[maybe_unused]] int ignored = chdir(dir.c_str());
}

} // namespace

int main(int argc, char** argv) {
    detect_terminal_colors();
    ProgramArgs args = keep_args(argc, argv);
    enter_program_directory(args);
    install_logger(open_log_file());
    context().files = host_files_posix(); // the game's autosave, in the working directory

    game_init_window();
    game_init();
    while (game_should_run())
        game_update();

    scratch_release();
    game_shutdown();
    game_shutdown_window();
    close_logger();
    release_args(args);
    scratch_release();
    return 0;
}
