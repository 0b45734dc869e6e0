// The level can be finished: the committed solution, replayed step by step from a freshly built
// level through the game's own rules, destroys every egg.
//
// The solution is made by the level tools from their own simulation of the rules; its
// checkpoint lines ("#> eggs N player X Y") record where that simulation stood after each part
// of the level, so the replay here also compares the two, part by part.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fixture_world.h"
#include "game_state.h"
#include "level.h"
#include "rules.h"

namespace {

// The keys a step character stands for, as the player would hold them.
struct StepKeys {
    char symbol;
    bool up, down, left, right;
};

constexpr StepKeys STEP_KEYS[] = {
    {'U', true, false, false, false}, {'D', false, true, false, false},
    {'L', false, false, true, false}, {'R', false, false, false, true},
    {'7', true, false, true, false},  {'9', true, false, false, true},
    {'1', false, true, true, false},  {'3', false, true, false, true},
};

const StepKeys* keys_for(char symbol) {
    for (const StepKeys& keys : STEP_KEYS) {
        if (keys.symbol == symbol) return &keys;
    }
    return nullptr;
}

// One step request as the input code makes it: facing ends as the last of up, down, left,
// right whose key is down, the request is counted, then the player moves.
void request_step(const StepKeys& keys) {
    IVec2 step{0, 0};
    if (keys.up) {
        g->facing = Direction::UP;
        step.y = -1;
    }
    if (keys.down) {
        g->facing = Direction::DOWN;
        step.y += 1;
    }
    if (keys.left) {
        g->facing = Direction::LEFT;
        step.x = -1;
    }
    if (keys.right) {
        g->facing = Direction::RIGHT;
        step.x += 1;
    }
    g->steps += 1;
    move_entity_ivec2(g->player, step);
}

struct Checkpoint {
    int line;
    int eggs;
    IVec2 player;
};

std::string read_solution() {
    std::ifstream file(GAME_SOURCE_DIR "/data/level/solution.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool walkable(IVec2 cell) {
    const Tile tile = tile_at(cell);
    return tile.height == TileHeight::GROUND &&
           (tile.kind == TileKind::ROCK || tile.kind == TileKind::DIRT ||
            tile.kind == TileKind::GRASS || tile.kind == TileKind::SAND ||
            tile.kind == TileKind::EGG_FULL);
}

TEST(LevelSolution, ReplayDestroysEveryEgg) {
    const std::string text = read_solution();
    ASSERT_FALSE(text.empty()) << "data/level/solution.txt is missing or empty";

    GameMemory record{};
    g = &record;
    level_build_builtin();
    ASSERT_EQ(g->eggs_total, 143);

    int requests = 0;
    int checkpoints = 0;
    int diagonals = 0;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.rfind("#>", 0) == 0) {
            Checkpoint expected{number, 0, {0, 0}};
            std::istringstream words(line.substr(2));
            std::string eggs_word, player_word;
            words >> eggs_word >> expected.eggs >> player_word >> expected.player.x >>
                expected.player.y;
            ASSERT_TRUE(words && eggs_word == "eggs" && player_word == "player")
                << "line " << number << ": malformed checkpoint";
            EXPECT_EQ(g->eggs_destroyed, expected.eggs) << "checkpoint on line " << number;
            EXPECT_EQ(g->player.pos, expected.player) << "checkpoint on line " << number;
            checkpoints += 1;
            continue;
        }
        for (char symbol : line.substr(0, line.find('#'))) {
            if (symbol == ' ' || symbol == '\t' || symbol == '\r') continue;
            const StepKeys* keys = keys_for(symbol);
            ASSERT_NE(keys, nullptr) << "line " << number << ": unknown step '" << symbol << "'";
            request_step(*keys);
            requests += 1;
            diagonals += (keys->up || keys->down) && (keys->left || keys->right);
            ASSERT_TRUE(walkable(g->player.pos))
                << "step " << requests << " left the player off the ground";
            ASSERT_LE(g->eggs_destroyed, g->eggs_total);
        }
    }

    EXPECT_GT(checkpoints, 10);
    EXPECT_GT(diagonals, 0) << "the solution should show a diagonal push";
    EXPECT_EQ(g->steps, requests);
    EXPECT_EQ(g->eggs_destroyed, g->eggs_total);
    EXPECT_EQ(g->eggs_destroyed, 143);
    for (const Entity& entity : g->entities) {
        const bool egg = entity.kind == EntityKind::EGG || entity.kind == EntityKind::PUSH_EGG ||
                         entity.kind == EntityKind::HARD_EGG;
        EXPECT_FALSE(egg) << "an egg is left at " << ::testing::PrintToString(entity.pos);
    }
    EXPECT_EQ(g->entities.size(), 148u);
}

} // namespace
