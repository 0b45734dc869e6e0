// SPDX-License-Identifier: MIT
// save_fixture.h - saves of the shipped level for the autosave tests, made in the test process
// with the game's own rules and encoder, and the files around a game folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory_resource>
#include <string>
#include <vector>

#include "game_state.h"
#include "level.h"
#include "context.h"
#include "run_actions.h"
#include "run_history.h"
#include "save_file.h"
#include "solution_steps.h"

namespace save_fixture {

namespace fs = std::filesystem;

// Takes a step request as the input code does: played as an action, so the save holds it.
inline void take_solution_step(const SolutionStep& s) {
    play_action(step_action(s.step, s.facing));
}

// Puts the record g points at at the start of the shipped level, on the playing screen.
inline void begin_shipped_run() {
    level_build_builtin();
    history_reset();
    g->screen = Screen::PLAYING;
}

// The bytes of a save of the shipped level after `steps` step requests taken through the
// history, on the playing screen. g is left as it was.
inline std::string make_save(const std::vector<SolutionStep>& steps) {
    GameMemory* outer = g;
    GameMemory record{};
    g = &record;
    begin_shipped_run();
    g->move_timer = 0.0f;
    for (const SolutionStep& s : steps)
        take_solution_step(s);
    std::pmr::vector<uint8_t> bytes;
    save_encode(bytes);
    g = outer;
    return std::string(bytes.begin(), bytes.end());
}

// Plays a save on the freshly built shipped level in `record`; g and the random source are left
// as they were.
inline SaveLoad load_fresh(const std::string& bytes, GameMemory& record) {
    GameMemory* outer = g;
    const std::mt19937_64 random = context().random;
    g = &record;
    level_build_builtin();
    history_reset();
    const SaveLoad load = save_load(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    g = outer;
    context().random = random;
    return load;
}

inline std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The number of WARNING lines in a log file.
inline int warning_lines(const fs::path& log) {
    std::ifstream in(log);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("[WARN ]") != std::string::npos) ++count;
    return count;
}

} // namespace save_fixture
