// SPDX-License-Identifier: MIT
// Writes the seed corpus of the save loader's fuzz target: saves of the shipped level made with
// the game's own step code and encoder, at the start, early, midway with a few steps undone, and
// one step before the end; and one with a log of records (steps, undos, a redo and a restart)
// after its snapshot. Built with the tests; run by hand after a change of the save format:
//   build/test/tests/make_save_corpus tests/fuzz/corpus/save
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game_state.h"
#include "level.h"
#include "run_history.h"
#include "save_file.h"
#include "save_log_fixture.h"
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

void write_file(const std::string& dir, const char* name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %zu bytes\n", name, bytes.size());
}

void play(const std::vector<SolutionStep>& steps, size_t from, size_t to) {
    for (size_t i = from; i < to && i < steps.size(); ++i) {
        const Direction before = g->facing;
        g->facing = steps[i].facing;
        history_take_step(steps[i].step, before);
    }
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
    g->screen = Screen::PLAYING;
    write_seed(dir, "fresh.sav");
    play(steps, 0, 40);
    g->move_timer = 0.07f;
    write_seed(dir, "early.sav");
    play(steps, 40, 400);
    for (int i = 0; i < 5; ++i)
        history_undo();
    write_seed(dir, "midway_undone.sav");
    for (int i = 0; i < 5; ++i)
        history_redo();
    play(steps, 400, steps.size() - 1);
    write_seed(dir, "last_step_left.sav");

    // A snapshot 40 steps in, then a record after each change.
    GameMemory logged{};
    g = &logged;
    level_build_builtin();
    history_reset();
    g->screen = Screen::PLAYING;
    play(steps, 0, 40);
    save_log_fixture::LoggedSave save;
    save_log_fixture::logged_save_start(save);
    for (size_t i = 40; i < 60; ++i) {
        play(steps, i, i + 1);
        save_log_fixture::logged_save_record(save);
    }
    for (int i = 0; i < 3; ++i) {
        history_undo();
        save_log_fixture::logged_save_record(save);
    }
    history_redo();
    save_log_fixture::logged_save_record(save);
    history_restart();
    save_log_fixture::logged_save_record(save);
    history_undo();
    save_log_fixture::logged_save_record(save);
    write_file(dir, "logged.sav", save.bytes);
    return 0;
}
