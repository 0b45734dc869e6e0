// SPDX-License-Identifier: MIT
// solution_steps.h - the committed solution of the shipped level (data/level/solution.txt) as
// step requests: the step and the facing the keys of each symbol give, as the input code sets it.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "game_state.h"
#include "step_alphabet.h"

struct SolutionStep {
    IVec2 step;
    Direction facing; // the last of up, down, left, right whose key is down
};

// Up, down, left and right: the move and the facing each key gives.
constexpr IVec2 ARROW_MOVES[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
constexpr Direction ARROW_FACINGS[4] = {Direction::UP, Direction::DOWN, Direction::LEFT,
                                        Direction::RIGHT};

// The step and facing of one solution symbol (data/step_alphabet.txt: U D L R, and 7 9 1 3 for
// the diagonals as on a numeric keypad), as the input code makes them from the keys held: the
// keys' moves added, and the facing of the last of up, down, left, right held.
// False for any other character.
inline bool solution_step_for(char symbol, SolutionStep& out) {
    for (const StepLetter& letter : STEP_ALPHABET) {
        if (letter.symbol != symbol) continue;
        const bool held[4] = {letter.up, letter.down, letter.left, letter.right};
        out = SolutionStep{{0, 0}, Direction::UP};
        for (int k = 0; k < 4; ++k) {
            if (!held[k]) continue;
            out.step = IVec2{out.step.x + ARROW_MOVES[k].x, out.step.y + ARROW_MOVES[k].y};
            out.facing = ARROW_FACINGS[k];
        }
        return true;
    }
    return false;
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
