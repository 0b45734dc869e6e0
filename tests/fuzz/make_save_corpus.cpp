// SPDX-License-Identifier: MIT
// Writes the seed corpus of the save loader's fuzz target into DIR: saves of the shipped level
// made by the game's own actions and encoder (a fresh run, steps, undos and redos, a restart,
// one step before the end). The fuzz build runs it at build time, so the seeds always carry the
// current level and format:
//   make_save_corpus DIR
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game_state.h"
#include "level.h"
#include "run_actions.h"
#include "run_history.h"
#include "save_file.h"
#include "solution_steps.h"

namespace {

void write_seed(const std::string& dir, const char* name) {
    std::pmr::vector<uint8_t> bytes;
    save_encode(bytes);
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %zu bytes\n", name, bytes.size());
}

void play(const std::vector<SolutionStep>& steps, size_t from, size_t to) {
    for (size_t i = from; i < to && i < steps.size(); ++i)
        play_action(step_action(steps[i].step, steps[i].facing));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_save_corpus DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<SolutionStep> steps = read_solution_steps();
    GameMemory record{};
    g = &record;
    level_build_builtin();
    history_reset();
    std::printf("level identity: %08x\n", save_level_identity());
    write_seed(dir, "fresh.sav");
    play(steps, 0, 40);
    write_seed(dir, "early.sav");
    for (int i = 0; i < 3; ++i)
        play_action(ACTION_UNDO);
    play_action(ACTION_REDO);
    play_action(ACTION_RESTART_RUN);
    play_action(ACTION_UNDO);
    play(steps, 40, 80);
    write_seed(dir, "undone_restarted.sav");
    play(steps, 80, steps.size() - 1);
    write_seed(dir, "last_step_left.sav");
    return 0;
}
