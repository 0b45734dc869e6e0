// SPDX-License-Identifier: MIT
// The level can be finished: the committed solution, replayed step by step from a freshly built
// level through the game's own rules, destroys every egg; so does the same run played through
// the input code with the keys pressed in a headless window.
//
// The solution is made by the level tools from their own simulation of the rules; its
// checkpoint lines ("#> eggs N player X Y") record where that simulation stood after each part
// of the level, so the replay here also compares the two, part by part.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backend_testing.h"
#include "fixture_world.h"
#include "game_state.h"
#include "level.h"
#include "player_input.h"
#include "rules.h"
#include "step_alphabet.h"

namespace {

// The keys a step character stands for, as the player would hold them (data/step_alphabet.txt).
const StepLetter* keys_for(char symbol) {
    for (const StepLetter& keys : STEP_ALPHABET) {
        if (keys.symbol == symbol) return &keys;
    }
    return nullptr;
}

// One step request as the input code makes it: facing ends as the last of up, down, left,
// right whose key is down, the request is counted, then the player moves.
void request_step(const StepLetter& keys) {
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

// A checkpoint holds after the first `after_steps` steps.
struct Checkpoint {
    int line;
    size_t after_steps;
    int eggs;
    IVec2 player;
};

struct Solution {
    std::vector<const StepLetter*> steps;
    std::vector<Checkpoint> checkpoints;
};

// Reads data/level/solution.txt; a malformed line fails the calling test.
Solution read_solution() {
    std::ifstream file(GAME_SOURCE_DIR "/data/level/solution.txt");
    EXPECT_TRUE(file.good()) << "data/level/solution.txt is missing";
    Solution solution;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.rfind("#>", 0) == 0) {
            Checkpoint checkpoint{number, solution.steps.size(), 0, {0, 0}};
            std::istringstream words(line.substr(2));
            std::string eggs_word, player_word;
            words >> eggs_word >> checkpoint.eggs >> player_word >> checkpoint.player.x >>
                checkpoint.player.y;
            EXPECT_TRUE(words && eggs_word == "eggs" && player_word == "player")
                << "line " << number << ": malformed checkpoint";
            solution.checkpoints.push_back(checkpoint);
            continue;
        }
        for (char symbol : line.substr(0, line.find('#'))) {
            if (symbol == ' ' || symbol == '\t' || symbol == '\r') continue;
            const StepLetter* keys = keys_for(symbol);
            EXPECT_NE(keys, nullptr) << "line " << number << ": unknown step '" << symbol << "'";
            if (keys != nullptr) solution.steps.push_back(keys);
        }
    }
    return solution;
}

bool is_diagonal(const StepLetter& keys) {
    return (keys.up || keys.down) && (keys.left || keys.right);
}

// What must hold once the whole solution has been played.
void expect_finished(size_t step_count) {
    EXPECT_EQ(g->steps, static_cast<int>(step_count));
    EXPECT_EQ(g->eggs_destroyed, g->eggs_total);
    EXPECT_EQ(g->eggs_destroyed, 143);
    for (const Entity& entity : g->entities) {
        const bool egg = entity.kind == EntityKind::EGG || entity.kind == EntityKind::PUSH_EGG ||
                         entity.kind == EntityKind::HARD_EGG;
        EXPECT_FALSE(egg) << "an egg is left at " << ::testing::PrintToString(entity.pos);
    }
    EXPECT_EQ(g->entities.size(), 148u);
}

bool walkable(IVec2 cell) {
    const Tile tile = tile_at(cell);
    return tile.height == TileHeight::GROUND &&
           (tile.kind == TileKind::ROCK || tile.kind == TileKind::DIRT ||
            tile.kind == TileKind::GRASS || tile.kind == TileKind::SAND ||
            tile.kind == TileKind::EGG_FULL);
}

TEST(LevelSolution, ReplayDestroysEveryEgg) {
    const Solution solution = read_solution();
    ASSERT_FALSE(solution.steps.empty());
    ASSERT_GT(solution.checkpoints.size(), 10u);

    GameMemory record{};
    g = &record;
    level_build_builtin();
    ASSERT_EQ(g->eggs_total, 143);

    size_t next_checkpoint = 0;
    int diagonals = 0;
    for (size_t i = 0; i <= solution.steps.size(); ++i) {
        while (next_checkpoint < solution.checkpoints.size() &&
               solution.checkpoints[next_checkpoint].after_steps == i) {
            const Checkpoint& expected = solution.checkpoints[next_checkpoint++];
            EXPECT_EQ(g->eggs_destroyed, expected.eggs) << "checkpoint, line " << expected.line;
            EXPECT_EQ(g->player.pos, expected.player) << "checkpoint, line " << expected.line;
        }
        if (i == solution.steps.size()) break;
        request_step(*solution.steps[i]);
        diagonals += is_diagonal(*solution.steps[i]);
        ASSERT_TRUE(walkable(g->player.pos)) << "step " << i + 1 << " left the player off ground";
        ASSERT_LE(g->eggs_destroyed, g->eggs_total);
    }
    EXPECT_EQ(next_checkpoint, solution.checkpoints.size());
    EXPECT_GT(diagonals, 0) << "the solution should show a diagonal push";
    expect_finished(solution.steps.size());
}

// The same run with the keys pressed and let go in a headless window, so the steps come from
// the game's own input code: every press steps at once, every release readies the next.
TEST(LevelSolution, ReplayThroughTheInputCode) {
    const Solution solution = read_solution();
    ASSERT_FALSE(solution.steps.empty());

    InitWindow(320, 240, "level solution");
    ASSERT_TRUE(IsWindowReady());
    BackendSetFixedFrameTime(1.0f / 60.0f);
    GameMemory record{};
    g = &record;
    level_build_builtin();

    auto frame = [] {
        PollInputEvents();
        update_player_input();
    };
    auto hold = [](const StepLetter& keys, bool down) {
        if (keys.up) BackendInjectKey(KEY_UP, down);
        if (keys.down) BackendInjectKey(KEY_DOWN, down);
        if (keys.left) BackendInjectKey(KEY_LEFT, down);
        if (keys.right) BackendInjectKey(KEY_RIGHT, down);
    };
    for (size_t i = 0; i < solution.steps.size(); ++i) {
        const StepLetter& keys = *solution.steps[i];
        hold(keys, true);
        frame();
        ASSERT_EQ(g->steps, static_cast<int>(i + 1)) << "the press of step " << i + 1;
        // NOTE: facing ends as the last of up, down, left, right held, so a diagonal faces
        // sideways.
        const Direction facing = keys.right  ? Direction::RIGHT
                                 : keys.left ? Direction::LEFT
                                 : keys.down ? Direction::DOWN
                                             : Direction::UP;
        ASSERT_EQ(g->facing, facing) << "step " << i + 1;
        hold(keys, false);
        frame();
    }
    expect_finished(solution.steps.size());
    CloseWindow();
}

} // namespace
