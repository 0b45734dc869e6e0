// SPDX-License-Identifier: MIT
// solution_steps.h - the committed solution of the shipped level (data/level/solution.txt) as
// step requests: the step and the facing the keys of each symbol give, as the input code sets it.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "game_state.h"

struct SolutionStep {
    IVec2 step;
    Direction facing; // the last of up, down, left, right whose key is down
};

// The step and facing of one solution symbol: U D L R, and 7 9 1 3 for the diagonals as on a
// numeric keypad; false for any other character.
inline bool solution_step_for(char symbol, SolutionStep& out) {
    switch (symbol) {
    case 'U':
        out = SolutionStep{{0, -1}, Direction::UP};
        break;
    case 'D':
        out = SolutionStep{{0, 1}, Direction::DOWN};
        break;
    case 'L':
        out = SolutionStep{{-1, 0}, Direction::LEFT};
        break;
    case 'R':
        out = SolutionStep{{1, 0}, Direction::RIGHT};
        break;
    case '7':
        out = SolutionStep{{-1, -1}, Direction::LEFT};
        break;
    case '9':
        out = SolutionStep{{1, -1}, Direction::RIGHT};
        break;
    case '1':
        out = SolutionStep{{-1, 1}, Direction::LEFT};
        break;
    case '3':
        out = SolutionStep{{1, 1}, Direction::RIGHT};
        break;
    default:
        return false;
    }
    return true;
}

// The steps of the solution in order; empty when the file cannot be read.
inline std::vector<SolutionStep> read_solution_steps() {
    std::ifstream file(GAME_SOURCE_DIR "/data/level/solution.txt");
    std::vector<SolutionStep> steps;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("#", 0) == 0) continue;
        for (char symbol : line.substr(0, line.find('#'))) {
            SolutionStep step{};
            if (solution_step_for(symbol, step)) steps.push_back(step);
        }
    }
    return steps;
}

// The solution's steps alone, one IVec2 each.
inline std::vector<IVec2> read_solution_moves() {
    std::vector<IVec2> moves;
    for (const SolutionStep& s : read_solution_steps())
        moves.push_back(s.step);
    return moves;
}
