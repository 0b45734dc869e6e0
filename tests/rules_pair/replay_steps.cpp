// SPDX-License-Identifier: MIT
// replay_steps [tiles.png entities.png] - plays step characters from standard input on the
// shipped level, or on the level of the two images given, through the game's own rules and prints,
// after every step, what the step changed, so that compare_rules.py can hold the game's rules and
// the level tools' copy (tools/level/rules.py) side by side.
//
// Steps are the solution's symbols (solution_steps.h); other characters are skipped. One line a
// step:
//   <step number> player <x> <y> eggs <destroyed> steps <requests> tiles <x,y,kind,wall>...
//   entities <index,kind,x,y>...
// listing only the tiles and list entries that differ from before the step; kinds are the
// game's enumeration values. A last line "end" follows the full tile and entity state.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "game_state.h"
#include "level.h"
#include "raylib.h"
#include "rules.h"
#include "run_history.h"
#include "solution_steps.h"

namespace {

bool same_tile(const Tile& a, const Tile& b) {
    return a.kind == b.kind && a.height == b.height;
}

void print_tile(int index) {
    const Tile& tile = g->tiles[static_cast<size_t>(index)];
    std::printf(" %d,%d,%d,%d", index % GRID_SIZE, index / GRID_SIZE, static_cast<int>(tile.kind),
                tile.height == TileHeight::WALL ? 1 : 0);
}

void print_entity(size_t index) {
    const Entity& entity = g->entities[index];
    std::printf(" %zu,%d,%d,%d", index, static_cast<int>(entity.kind), entity.pos.x, entity.pos.y);
}

// The state a step may change.
struct World {
    std::vector<Tile> tiles;
    std::vector<Entity> entities;
};

World current_world() {
    return {{g->tiles.begin(), g->tiles.end()}, {g->entities.begin(), g->entities.end()}};
}

// One line: the counters and player, then every tile and entity that differs from `before`, or
// all of them when there is no before.
void print_state(long number, const World* before) {
    std::printf("%ld player %d %d eggs %d steps %d tiles", number, g->player.pos.x, g->player.pos.y,
                g->eggs_destroyed, g->steps);
    for (size_t i = 0; i < g->tiles.size(); ++i)
        if (!before || !same_tile(before->tiles[i], g->tiles[i])) print_tile(static_cast<int>(i));
    std::printf(" entities");
    for (size_t i = 0; i < g->entities.size(); ++i)
        if (!before || !same_entity(before->entities[i], g->entities[i])) print_entity(i);
    std::printf("\n");
}

std::vector<unsigned char> read_file(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
    SetTraceLogLevel(LOG_WARNING); // the output is the state lines alone
    GameMemory record{};
    g = &record;
    if (argc == 3) {
        const std::vector<unsigned char> tiles = read_file(argv[1]);
        const std::vector<unsigned char> entities = read_file(argv[2]);
        level_build(tiles.data(), static_cast<int>(tiles.size()), entities.data(),
                    static_cast<int>(entities.size()));
    } else {
        level_build_builtin();
    }
    if (g->tiles.empty()) {
        std::fprintf(stderr, "replay_steps: the level images could not be read\n");
        return 1;
    }
    World before = current_world();
    long number = 0;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        SolutionStep step{};
        if (!solution_step_for(static_cast<char>(c), step)) continue;
        // Counted the way the input code counts a step request, before the move.
        g->steps += 1;
        move_entity_ivec2(g->player, step.step);
        print_state(++number, &before);
        before = current_world();
    }
    print_state(number, nullptr);
    std::printf("end\n");
    return 0;
}
