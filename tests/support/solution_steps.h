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

// The steps of the solution in order; empty when the file cannot be read.
inline std::vector<SolutionStep> read_solution_steps() {
    std::ifstream file(GAME_SOURCE_DIR "/data/level/solution.txt");
    std::vector<SolutionStep> steps;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("#", 0) == 0) continue;
        for (char symbol : line.substr(0, line.find('#'))) {
            switch (symbol) {
            case 'U':
                steps.push_back({{0, -1}, Direction::UP});
                break;
            case 'D':
                steps.push_back({{0, 1}, Direction::DOWN});
                break;
            case 'L':
                steps.push_back({{-1, 0}, Direction::LEFT});
                break;
            case 'R':
                steps.push_back({{1, 0}, Direction::RIGHT});
                break;
            case '7':
                steps.push_back({{-1, -1}, Direction::LEFT});
                break;
            case '9':
                steps.push_back({{1, -1}, Direction::RIGHT});
                break;
            case '1':
                steps.push_back({{-1, 1}, Direction::LEFT});
                break;
            case '3':
                steps.push_back({{1, 1}, Direction::RIGHT});
                break;
            default:
                break;
            }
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
