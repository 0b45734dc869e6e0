// SPDX-License-Identifier: MIT
// solution_sections.h - the committed solution (data/level/solution.txt) by its sections: the
// steps before a section's heading line, and the section's own steps, so that a test can start
// from a room of the level however the rooms before it were solved.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "solution_steps.h"

struct SolutionSection {
    bool found = false;
    std::vector<IVec2> before; // every step of the solution before the heading
    std::vector<IVec2> own;    // the section's steps, up to the next heading
};

// The section whose heading line starts with `heading` (for instance "# The floating lawn").
// Lines "#>" are checkpoints inside a section, not headings.
inline SolutionSection read_solution_section(const std::string& heading) {
    std::ifstream file(GAME_SOURCE_DIR "/data/level/solution.txt");
    SolutionSection section;
    bool inside = false, done = false;
    std::string line;
    while (std::getline(file, line) && !done) {
        if (line.rfind("#", 0) == 0) {
            if (line.rfind("#>", 0) == 0) continue;
            if (inside) done = true;
            if (line.rfind(heading, 0) == 0) inside = section.found = true;
            continue;
        }
        for (char symbol : line) {
            SolutionStep step{};
            if (!solution_step_for(symbol, step)) continue;
            (inside ? section.own : section.before).push_back(step.step);
        }
    }
    return section;
}
