// SPDX-License-Identifier: MIT
// Two copies of the game module, loaded in turn in one process, carry one run on: after the swap
// the screen, counters, entities, tiles and the random source go on exactly as a run that never
// changed module, and the first copy is gone from the process.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <vector>

#include "dev_host_fixture.h"
#include "raylib.h"

// Found by the standard algorithms, so outside the unnamed namespace.
bool operator==(const Entity& a, const Entity& b) {
    return a.kind == b.kind && a.pos == b.pos;
}
bool operator==(const Tile& a, const Tile& b) {
    return a.kind == b.kind && a.height == b.height && a.feature == b.feature;
}

namespace {

// Everything a run is: the record's plain fields, its arrays and the shared random source.
struct RunState {
    Screen screen;
    bool run;
    int32_t eggs_destroyed, eggs_total, steps;
    Entity player;
    Direction facing;
    float move_timer;
    std::vector<Entity> entities;
    std::vector<Tile> tiles;
    std::mt19937_64 random;
};

bool operator==(const RunState& a, const RunState& b) {
    return a.screen == b.screen && a.run == b.run && a.eggs_destroyed == b.eggs_destroyed &&
           a.eggs_total == b.eggs_total && a.steps == b.steps && a.player == b.player &&
           a.facing == b.facing && a.move_timer == b.move_timer && a.entities == b.entities &&
           a.tiles == b.tiles && a.random == b.random;
}

RunState state_of(const GameMemory& m) {
    return RunState{m.screen,
                    m.run,
                    m.eggs_destroyed,
                    m.eggs_total,
                    m.steps,
                    m.player,
                    m.facing,
                    m.move_timer,
                    std::vector<Entity>(m.entities.begin(), m.entities.end()),
                    std::vector<Tile>(m.tiles.begin(), m.tiles.end()),
                    context().random};
}

class ModuleReload : public DevHostTest {
  protected:
    RunState state() { return state_of(*record()); }

    // A new run with the player put three cells left of a plain egg, on rock ground with nothing
    // between, so walking right breaks the egg with the third step, after the swap, and draws
    // from the random source then.
    void start_left_of_an_egg() {
        tap(KEY_ENTER);
        ASSERT_EQ(record()->screen, Screen::PLAYING);
        for (const Entity& e : record()->entities) {
            if (e.kind != EntityKind::EGG || e.pos.x < 3 || path_blocked(e.pos)) continue;
            for (int dx = 1; dx <= 3; ++dx)
                record()->tiles[static_cast<size_t>(e.pos.y * GRID_SIZE + e.pos.x - dx)] =
                    Tile{TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE};
            record()->player.pos = IVec2{e.pos.x - 3, e.pos.y};
            return;
        }
        FAIL() << "the level has no plain egg to walk to";
    }

    // Whether an entity stands on one of the two cells left of `egg`.
    bool path_blocked(IVec2 egg) {
        for (const Entity& other : record()->entities)
            if (other.pos.y == egg.y && (other.pos.x == egg.x - 1 || other.pos.x == egg.x - 2))
                return true;
        return false;
    }

    // The keys of the run, the swap (or nothing) happening at `swap`, in the middle of a hold.
    template <typename Swap> void play(Swap swap) {
        start_left_of_an_egg();
        BackendInjectKey(KEY_RIGHT, true);
        frames(15);
        swap();
        frames(15);
        BackendInjectKey(KEY_RIGHT, false);
        hold(KEY_DOWN, 25);
        hold(KEY_RIGHT, 40);
    }
};

TEST_F(ModuleReload, TheSecondCopyCarriesTheRunOnExactly) {
    std::string first_copy = host_.copy_path;
    void* first_handle = host_.module.handle;
    RunState at_swap{};
    play([&] {
        at_swap = state();
        GameMemory* before = record();
        ASSERT_TRUE(dev_host_reload(host_));
        EXPECT_NE(host_.module.handle, first_handle);
        EXPECT_EQ(record(), before);
        EXPECT_TRUE(state() == at_swap) << "the swap itself changed the run";
    });
    EXPECT_EQ(host_.reloads, 1);
    EXPECT_EQ(dlopen(first_copy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the first copy is still loaded";
    RunState reloaded = state();

    // The same keys from a fresh start on the second copy alone.
    dev_host_restart(host_, "reference run");
    play([] {});
    RunState reference = state();

    ASSERT_GT(reference.eggs_destroyed, at_swap.eggs_destroyed) << "no egg broken after the swap";
    EXPECT_GT(reference.steps, at_swap.steps);
    EXPECT_TRUE(reloaded == reference)
        << "steps " << reloaded.steps << " vs " << reference.steps << ", eggs "
        << reloaded.eggs_destroyed << " vs " << reference.eggs_destroyed;
}

} // namespace
