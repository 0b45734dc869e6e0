// SPDX-License-Identifier: MIT
// The lost-run check: never "lost" while the run can be finished (every step of the committed
// solution), and "lost" in small worlds built after each trap of the level that ships.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fixture_world.h"
#include "game_state.h"
#include "grid.h"
#include "level.h"
#include "level_rooms.h"
#include "lost_run.h"
#include "rules.h"
#include "solution_sections.h"
#include "solution_steps.h"

namespace {

struct TrapCase {
    const char* name;
    Picture picture; // walled all round: the open ground outside a picture would join everything
    LostTrap want;
};

const TrapCase TRAP_CASES[] = {
    // A fifth egg pushed through the filled gate into the one-cell corridor, where a plain egg
    // blocks it and the player, behind it, can never reach the plain egg's far side.
    {"egg jammed against a plain egg in a corridor",
     {"############", "#..#########", "#..F@p..e.O#", "#..#########", "############"},
     LostTrap::JAMMED},
    // The same with the player further back and a chain: pushing the row does not help.
    {"chain jammed against a plain egg in a corridor",
     {"#############", "#...#########", "#@..pp.e..O##", "#...#####..e#", "#############"},
     LostTrap::JAMMED},
    // An island egg rolled over the bridge into a corridor that opens onto a dead corner, where
    // the player cannot come round to push it back.
    {"egg over the bridge into a corridor that opens onto a dead corner",
     {"#############", "#OOOOOO######", "#O...@Fp..###", "#OOOOOO###.e#", "#############"},
     LostTrap::JAMMED},
    // The fourth egg of the lawn went into the moat: three are left and the gate takes four.
    {"too few eggs left for the gate",
     {"###########", "#......#..#", "#.p..p.#..#", "#@.....O.e#", "#..p...#..#", "#......#..#",
      "###########"},
     LostTrap::UNREACHABLE},
    // Two eggs went into the corner pit: the three left cannot fill the gate.
    {"two eggs in the corner pit",
     {"###########", "#2.....#..#", "#.p..p.#..#", "#@.....O.e#", "#..p...#..#", "#......#..#",
      "###########"},
     LostTrap::UNREACHABLE},
    // The stepping stones' ball dropped into a side hole: the hard eggs stay for good.
    {"ball lost beside the stepping stones",
     {"##########", "#OOBOO####", "#hOhOh.p@#", "#OOOOO####", "##########"},
     LostTrap::NO_BALL},
    // Four push eggs for a gate of four, but one slides along the top wall, which leads only to a
    // pit: three can still reach the gate.
    {"gate short of one egg that only a pit takes",
     {"############", "#Op.....#..#", "#.......#..#", "#@.p.p.pO.e#", "#.......#..#",
      "############"},
     LostTrap::GATE},
    // The pit lanes without a ball: the third lane's chain pushed down into its hole. The gate
    // (41, 65) before the egg in the first lane takes four; the two eggs in the right-hand pocket
    // can only leave it one at a time, and the lane's last egg only by way of its own hole, so
    // three are left for it although four stand where today's floor leads to it.
    {"pit lanes' chain pushed into its hole",
     {"##############", "#............#", "#...........##", "##..........##", "###.pO#p..#.##",
      "#####O##@#pp.#", "#####p##p.####", "#####O##1#####", "##############"},
     LostTrap::GATE},
    // The alley: its ball dropped into a hole, the only ball left walled into a row that it can
    // only be pushed along (every cell above and below the row is wall but the gap the player
    // comes by), so no ball can come to the hard egg.
    {"hard egg that the only ball left can never come to",
     {"############", "#..h.......#", "#....@.....#", "#..........#", "######.#####",
      "#.......b..#", "############"},
     LostTrap::NO_BALL},
    // Three push eggs that hold one another: each can be pushed only from where another stands
    // (the first west from the second's cell, the second up and right from the third's, the
    // third down from the first's), and every other push meets a wall, so none moves first.
    {"three push eggs that hold one another",
     {"##########", "#O.##O...#", "#..pp#...#", "#..p#....#", "#.#.#.@..#", "#.......O#",
      "##########"},
     LostTrap::DEAD_PUSH_EGG},
    // The lawn's bottom-left corner: an egg pushed beside the one against the wall. The corner
    // egg can only drop into the pit, pushed from where the other stands, so the other is never
    // pushed east again: three are left for the gate of four, though four stand where today's
    // floor leads to it.
    {"egg that only a pit takes holds the cell another is pushed from",
     {"################", "#..........#...#", "#.....p.p..#...#", "#..........#...#",
      "#@.......p.#...#", "#Opp.......O.e.#", "################"},
     LostTrap::GATE},
    // The lawn's way in: an egg pushed into the one-cell door, which the player reaches only
    // from the room. It can only be pushed on out, from where nobody pushes it back, so three
    // are left for the gate of four (from beyond the door it would feed the gate).
    {"egg pushed into the door the player came in by",
     {"##############", "#........#####", "####p#########", "#.......#...##", "#..p.p..#...##",
      "#@......O.e.##", "#....p..#...##", "#.......#...##", "##############"},
     LostTrap::GATE},
    // The dune channels' bottom row: three push eggs that can only be pushed along it, and the
    // only hole they reach holds two eggs already, so it takes two more: one is left over.
    {"three push eggs for a hole with room for two",
     {"##########", "#........#", "#.@......#", "#........#", "######.###", "#2ppp....#",
      "##########"},
     LostTrap::HOLES_FULL},
    // The pit lanes' east nook: two push eggs in a column, the lower one beside a cell that only
    // the two of them open onto. The lower is pushed west only from that cell, which nobody
    // reaches, and east only into it, where no push reaches a hole; the upper moves only after it.
    {"two push eggs that only a push into a dead nook would part",
     {"##########", "#........#", "#.@......#", "#....#.###", "#....#p###", "#O....p.##",
      "##########"},
     LostTrap::DEAD_PUSH_EGG},
    // A plain egg shut in under a hole that only the two free push eggs can reach (the two on
    // the top row only slide along it to their pit): the hole takes four. The gate beside it,
    // holding two, can still be filled, so the gates as a whole do not tell it.
    {"egg shut in by a hole too few push eggs can reach",
     {"################", "#..pp.........O#", "#.@..p....p....#", "#..............#",
      "#####O####2#####", "#####e####...e.#", "################"},
     LostTrap::UNREACHABLE},
    // A push egg pushed into a corner: no push ever moves it again.
    {"push egg in a corner", {"#######", "#p...##", "#..@.O#", "#######"}, LostTrap::DEAD_PUSH_EGG},
    // A push egg against a wall can only slide along it, and no hole lies along that wall.
    {"push egg along a wall with no hole",
     {"########", "#..p...#", "#..@...#", "#.....##", "#.....O#", "########"},
     LostTrap::DEAD_PUSH_EGG},
};

// Runs that can still be finished, each close to one of the traps above.
const TrapCase OPEN_CASES[] = {
    // The same four eggs with the first a row lower, where it can be pushed down to the gate.
    {"gate with four eggs that reach it",
     {"############", "#O......#..#", "#.p.....#..#", "#@.p.p.pO.e#", "#.......#..#",
      "############"},
     LostTrap::NONE},
    {"row of push eggs before a hole", {"#########", "#@ppp..O#", "#########"}, LostTrap::NONE},
    // The floating lawn after four random pushes (found by the random play against the room
    // search): the searches of the first holes used up the check's budget, and a group searched
    // after that must count whole, not as none (the room search finishes the room from here).
    {"lawn eggs searched after the budget is spent",
     {"##############################", "#####################...######",
      "#######OOO###########...######", "########................######",
      "########.#####################", "####O..p....O#################",
      "####O.....p.O#################", "####O..p.@..#.....e.....######",
      "####O..p..p.O.OOOO#####....#.#", "############O#....############",
      "##############################"},
     LostTrap::NONE},
    // The pit lanes one step earlier, the chain still above its hole: the pocket's first egg
    // goes into the third lane's hole, which frees the way for the chain's top egg to the gate.
    {"pit lanes before the chain is pushed",
     {"##############", "#............#", "#...........##", "##..........##", "###.pO#p@.#.##",
      "#####O##p#pp.#", "#####p##p.####", "#####O##O#####", "##############"},
     LostTrap::NONE},
    {"corridor egg whose blocker the player can reach from the far side",
     {"############", "#..........#", "#..#######.#", "#..F@p..e.O#", "#..#########",
      "############"},
     LostTrap::NONE},
    {"corridor egg that can still be pushed to the corridor's open end",
     {"#############", "#OOOOOO######", "#O...@Fp..OO#", "#OOOOOO###.e#", "#############"},
     LostTrap::NONE},
    {"four eggs left for the gate",
     {"###########", "#......#..#", "#.p..p.#..#", "#@.....O.e#", "#..p.p.#..#", "#......#..#",
      "###########"},
     LostTrap::NONE},
    {"a ball and two eggs fill the gate",
     {"###########", "#......#..#", "#.p..p.#..#", "#@.....O.e#", "#..b...#..#", "#......#..#",
      "###########"},
     LostTrap::NONE},
    {"the ball still stands before the stepping stones",
     {"###########", "#OOBOO#####", "#hOhOhbp@.#", "#OOOOO#####", "###########"},
     LostTrap::NONE},
    {"a hard egg smashed by the ball opens the way to the egg behind the moat",
     {"#########", "#.......#", "#@.b.hOO#", "#.....#e#", "#########"},
     LostTrap::NONE},
    // The same ball with a nook below the row's end, from which it is pushed up into the room.
    {"the only ball left can be pushed out of its row to the hard egg",
     {"############", "#..h.......#", "#....@.....#", "#..........#", "######.##.##",
      "#.......b..#", "#########.##", "############"},
     LostTrap::NONE},
    // Two push eggs in a corridor with a way round to its far end: the player pushes both out
    // together (a row of pushables moves as one, so neither holds the other).
    {"two push eggs in a corridor the player can come round to",
     {"#########", "#...#####", "#.#p#####", "#.#p#####", "#...@..O#", "#########"},
     LostTrap::NONE},
    // The same three with floor past the row: the player pushes the first two west together.
    {"three push eggs with room past their row",
     {"##########", "#O.##O...#", "#..pp....#", "#..p#....#", "#.#.#.@..#", "#.......O#",
      "##########"},
     LostTrap::NONE},
    // The same with the corner egg a row higher: the other is pushed east from its cell.
    {"egg beside the pit that leaves the other free",
     {"################", "#..........#...#", "#.....p.p..#...#", "#..........#...#",
      "#@p......p.#...#", "#O.p.......O.e.#", "################"},
     LostTrap::NONE},
    // The same door with a second way out: the player comes round and pushes the egg back in.
    {"egg in a door the player can come round to",
     {"##############", "#........#####", "#.##p#########", "#.......#...##", "#..p.p..#...##",
      "#@......O.e.##", "#....p..#...##", "#.......#...##", "##############"},
     LostTrap::NONE},
    // The same row with the hole holding one egg: it takes all three.
    {"three push eggs for a hole with room for three",
     {"##########", "#........#", "#.@......#", "#........#", "######.###", "#1ppp....#",
      "##########"},
     LostTrap::NONE},
    // The same nook with a way round into it: the lower egg is pushed west from there.
    {"two push eggs beside a nook the player can come round to",
     {"##########", "#........#", "#.@......#", "#....#.#.#", "#....#p#.#", "#O....p..#",
      "##########"},
     LostTrap::NONE},
    // The same pen with a hole holding two, and four free push eggs for it and the gate.
    {"egg shut in by a hole the push eggs can still fill",
     {"################", "#.............O#", "#.@pp.p....p...#", "#..............#",
      "#####2####2#####", "#####e####...e.#", "################"},
     LostTrap::NONE},
    {"a push egg that slides along a wall to a hole",
     {"#########", "#..p..OO#", "#..@....#", "#########"},
     LostTrap::NONE},
};

std::string case_name(const ::testing::TestParamInfo<TrapCase>& param_info) {
    std::string name = param_info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class LostRunTrap : public ::testing::TestWithParam<TrapCase> {};

TEST_P(LostRunTrap, VerdictMatches) {
    const TrapCase& c = GetParam();
    GameMemory record;
    fixture_world_load(record, c.picture, {20, 20});
    IVec2 cell{-1, -1};
    EXPECT_EQ(lost_run_check(&cell), c.want);

    if (c.want == LostTrap::GATE) {
        EXPECT_EQ(tile_at(cell).kind, TileKind::NONE) << "the verdict names the gate's cell";
    } else if (c.want != LostTrap::NONE) {
        ASSERT_NE(fixture_entity_at(cell), nullptr) << "the verdict names no entity's cell";
    }
}

INSTANTIATE_TEST_SUITE_P(Lost, LostRunTrap, ::testing::ValuesIn(TRAP_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(NotLost, LostRunTrap, ::testing::ValuesIn(OPEN_CASES), case_name);

// The verdict is stored after the push that makes the run lost, and not before it.
TEST(LostRun, UpdateStoresTheVerdictOfTheWorldAsItStands) {
    GameMemory record;
    fixture_world_load(record, {"#######", "#.....#", "#..p.##", "#..@.O#", "#######"}, {20, 20});
    lost_run_update();
    EXPECT_EQ(g->lost, LostTrap::NONE);
    move_entity_ivec2(g->player, {0, -1}); // pushes the egg against the top wall
    ASSERT_EQ(g->entities[0].pos, (IVec2{23, 21}));
    lost_run_update();
    EXPECT_EQ(g->lost, LostTrap::DEAD_PUSH_EGG);
    EXPECT_EQ(g->lost_cell, (IVec2{23, 21}));
}

// The check keeps its last verdict while only the player moves: a world whose tiles changed under
// the same entities and the same player is checked afresh.
TEST(LostRun, AChangedTileIsCheckedAfresh) {
    GameMemory record;
    fixture_world_load(
        record, {"########", "#..p...#", "#..@...#", "#.....##", "#.....O#", "########"}, {20, 20});
    IVec2 cell{};
    ASSERT_EQ(lost_run_check(&cell), LostTrap::DEAD_PUSH_EGG);
    tile_at({25, 21}).kind = TileKind::NONE; // a hole along the wall the egg slides on
    EXPECT_EQ(lost_run_check(&cell), LostTrap::NONE);
    g->player.pos = {24, 22}; // a step: the verdict stays
    EXPECT_EQ(lost_run_check(&cell), LostTrap::NONE);
}

IVec2 step_for(char ch) {
    switch (ch) {
    case 'U':
        return {0, -1};
    case 'D':
        return {0, 1};
    case 'L':
        return {-1, 0};
    case 'R':
        return {1, 0};
    case '7':
        return {-1, -1};
    case '9':
        return {1, -1};
    case '1':
        return {-1, 1};
    case '3':
        return {1, 1};
    default:
        return {0, 0};
    }
}

std::vector<IVec2> solution_steps() {
    std::vector<IVec2> steps = read_solution_moves();
    EXPECT_FALSE(steps.empty()) << "the committed solution could not be read";
    return steps;
}

void take(IVec2 step) {
    g->steps += 1;
    move_entity_ivec2(g->player, step);
}

// The check must never call the shipped level lost while the solution still finishes it.
TEST(LostRun, NeverLostAlongTheCommittedSolution) {
    const std::vector<IVec2> steps = solution_steps();
    ASSERT_GT(steps.size(), 1000u);
    GameMemory record{};
    g = &record;
    level_build_builtin();
    IVec2 cell{};
    ASSERT_EQ(lost_run_check(&cell), LostTrap::NONE) << "the fresh level";
    for (size_t i = 0; i < steps.size(); ++i) {
        take(steps[i]);
        const LostTrap verdict = lost_run_check(&cell);
        ASSERT_EQ(verdict, LostTrap::NONE) << "step " << i + 1 << " called lost for the entity at "
                                           << ::testing::PrintToString(cell);
    }
    EXPECT_EQ(g->eggs_destroyed, g->eggs_total);
}

// The traps of the shipped level, walked into from the committed solution: the solution up to a
// section's heading, then the section's own steps until the player first stands on `from` (the
// section's start when `from` is off the grid), then `moves`. The check stays quiet up to the
// move at `lost_from` and tells the run lost from there on. A rework of an earlier room changes
// the steps before the section, not the trap.
struct LevelTrap {
    const char* name;
    const char* section;
    IVec2 from;
    const char* moves;
    size_t lost_from;
    LostTrap want;
    IVec2 filled{-1, -1}; // a hole the moves fill up, where the row shows a way on
};

constexpr IVec2 SECTION_START{-1, -1};

const LevelTrap LEVEL_TRAPS[] = {
    // Two lawn eggs into the moat before the gate is filled: three are left for it (one wasted
    // egg is spare). Told as the second reaches the moat's edge, from where only the moat is left
    // (the room search finds that move the losing one).
    {"second lawn egg into the moat", "# The floating lawn", SECTION_START, "LLLLLLDDDLLLRRRDLLL",
     17, LostTrap::GATE},
    // From the lawn's entry: (58, 24) pushed west beside the pits, then (62, 24) up and right
    // beside the north-east pit. Neither can reach the gate again, and the three left are too few
    // for it: told at the second push, the move the room search finds losing.
    {"two lawn eggs pushed where only pits are left",
     "# The floating lawn",
     {60, 22},
     "DDLLRRDR9",
     8,
     LostTrap::GATE},
    // In the comb, at the middle back's east egg: pushed west once (the room's own way), then,
    // from the tooth above, down into the tooth below the back, where no push reaches a hole;
    // the room search finds the state alive before that push and dead after it.
    {"comb egg pushed into a tooth", "# The comb", {114, 38}, "L7D", 2, LostTrap::DEAD_PUSH_EGG},
    // In the dune channels, from the room's door: over the channels to the crest's row of three
    // eggs, pushed east, which puts the last of them in the crest's blind end, where no push moves
    // it; the room search finds the room alive before that push and dead after it.
    {"dune crest's eggs pushed into its blind end",
     "# The desert and its dune channels",
     {93, 28},
     "3939RR",
     5,
     LostTrap::DEAD_PUSH_EGG},
    // On the island, as the ball has bridged the moat: into the second lane from the walkway,
    // breaking its plain egg, then its two eggs pushed up as a chain, the upper one into the far
    // corridor's west end, where no push reaches it. The room search finds the state alive before
    // the last push and dead after it.
    {"island lane egg pushed into the far corridor's corner", "# The island", SECTION_START,
     "L7171717UUU", 10, LostTrap::DEAD_PUSH_EGG},
    // In the pit lanes, from the room's entry: down the way in and the second lane (a blind one),
    // and its egg pushed down out of its foot into the passage below, from where no push brings
    // it up again. Alive before the push and dead after it, by the room search.
    {"pit lanes' blind lane egg pushed down into the passage",
     "# The last hall",
     {38, 61},
     "DD3DDD",
     5,
     LostTrap::DEAD_PUSH_EGG},
    // In the stepping stones, as the ball has been pushed down off its row below the first
    // smashed hard egg: pushed down once more, into the hole under it, with two hard eggs left;
    // the room search finds that move losing.
    {"stepping stones' ball pushed down into the hole",
     "# The stepping stones",
     {110, 73},
     "D",
     0,
     LostTrap::NO_BALL},
    // In the alley, from the room's entry: a step east, then the ball pushed up and left into
    // the hole beside the entry. The only ball left, the second alley's, can only be pushed along
    // its walled row, so no ball can come to the alley's hard eggs; the room search finds that
    // push the losing one.
    {"alley's ball pushed into the hole beside the entry",
     "# The alley",
     {90, 60},
     "R7",
     1,
     LostTrap::NO_BALL},
};

class LostRunLevelTrap : public ::testing::TestWithParam<LevelTrap> {};

TEST_P(LostRunLevelTrap, ToldFromTheMoveThatMakesIt) {
    const LevelTrap& trap = GetParam();
    const SolutionSection section = read_solution_section(trap.section);
    ASSERT_TRUE(section.found) << "no section " << trap.section << " in the solution";
    GameMemory record{};
    g = &record;
    level_build_builtin();
    for (IVec2 step : section.before)
        take(step);
    for (size_t i = 0; on_grid(trap.from) && g->player.pos != trap.from; ++i) {
        ASSERT_LT(i, section.own.size())
            << "the section never reaches " << trap.from.x << ", " << trap.from.y;
        take(section.own[i]);
    }
    const std::string moves = trap.moves;
    for (size_t i = 0; i < moves.size(); ++i) {
        take(step_for(moves[i]));
        IVec2 cell{};
        const LostTrap verdict = lost_run_check(&cell);
        if (i < trap.lost_from) {
            ASSERT_EQ(verdict, LostTrap::NONE) << "move " << i << " '" << moves[i] << "'";
        } else if (i == trap.lost_from) {
            ASSERT_EQ(verdict, trap.want) << "move " << i << " '" << moves[i] << "'";
            if (verdict == LostTrap::GATE) {
                bool named = false;
                for (IVec2 gate : LEVEL_GATES)
                    named = named || gate == cell;
                EXPECT_TRUE(named) << "the mark frames " << ::testing::PrintToString(cell)
                                   << ", not one of the level's gates";
            }
            std::printf("%s: told at step %d\n", trap.name, g->steps);
        } else {
            ASSERT_NE(verdict, LostTrap::NONE) << "move " << i << " '" << moves[i] << "'";
        }
    }
    if (on_grid(trap.filled)) {
        EXPECT_EQ(tile_at(trap.filled).kind, TileKind::EGG_FULL);
    }
}

INSTANTIATE_TEST_SUITE_P(Level, LostRunLevelTrap, ::testing::ValuesIn(LEVEL_TRAPS),
                         [](const ::testing::TestParamInfo<LevelTrap>& param_info) {
                             std::string name = param_info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
