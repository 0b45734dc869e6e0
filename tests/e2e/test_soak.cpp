// SPDX-License-Identifier: MIT
// Soak: a long headless run of random input on the shipped level, with menu trips, restarts and
// window resizes, checking the record's invariants after every frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "game_state.h"
#include "test_host.h"

namespace {

const int MOVEMENT_KEYS[] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_W, KEY_A, KEY_S, KEY_D};

long soak_frames() {
    const char* text = getenv("VORREL_SOAK_FRAMES");
    long frames = text ? atol(text) : 1000000;
    return frames > 0 ? frames : 1000000;
}

// What a live level must always satisfy; `kinds` holds each entity's kind at the build.
::testing::AssertionResult record_is_sound(const std::vector<EntityKind>& kinds) {
    if (g->tiles.size() != 16384u) return ::testing::AssertionFailure() << "tiles changed size";
    if (g->entities.size() != kinds.size())
        return ::testing::AssertionFailure() << "entities changed size";
    if (g->player.kind != EntityKind::PLAYER)
        return ::testing::AssertionFailure() << "player kind changed";
    auto on_grid = [](IVec2 p) { return p.x >= 0 && p.x < 128 && p.y >= 0 && p.y < 128; };
    if (!on_grid(g->player.pos)) return ::testing::AssertionFailure() << "player off the grid";
    for (size_t i = 0; i < kinds.size(); ++i) {
        const Entity& e = g->entities[i];
        if (e.kind == EntityKind::NONE) {
            if (!(e.pos == IVec2{-1, -1}))
                return ::testing::AssertionFailure() << "dead entity " << i << " keeps a cell";
        } else if (e.kind != kinds[i]) {
            return ::testing::AssertionFailure() << "entity " << i << " changed kind";
        } else if (!on_grid(e.pos)) {
            return ::testing::AssertionFailure() << "entity " << i << " off the grid";
        }
    }
    if (g->eggs_destroyed < 0 || g->eggs_destroyed > g->eggs_total)
        return ::testing::AssertionFailure() << "eggs_destroyed " << g->eggs_destroyed;
    if (g->move_timer < 0.0f || g->move_timer > STEP_INTERVAL)
        return ::testing::AssertionFailure() << "move_timer " << g->move_timer;
    return ::testing::AssertionSuccess();
}

std::vector<EntityKind> kinds_of_level() {
    std::vector<EntityKind> kinds;
    for (const Entity& e : g->entities)
        kinds.push_back(e.kind);
    return kinds;
}

TEST(Soak, RandomPlayKeepsTheRecordSound) {
    host_open(host_default_dir());
    SetWindowSize(160, 90);
    std::mt19937_64 dice(20261215);
    auto chance = [&](int per_thousand) { return static_cast<int>(dice() % 1000) < per_thousand; };

    std::vector<EntityKind> kinds = kinds_of_level();
    const GameMemory* record = g;
    long frames = soak_frames();
    long runs = 0, resizes = 0, quit_requests = 0;
    bool mouse_down = false;
    bool key_down[8] = {};
    for (long frame = 0; frame < frames; ++frame) {
        for (int k = 0; k < 8; ++k) {
            if (!chance(key_down[k] ? 30 : 8)) continue;
            key_down[k] = !key_down[k];
            key_down[k] ? host_key_down(MOVEMENT_KEYS[k]) : host_key_up(MOVEMENT_KEYS[k]);
        }
        if (chance(5)) {
            host_mouse_move(static_cast<float>(dice() % static_cast<unsigned>(GetScreenWidth())),
                            static_cast<float>(dice() % static_cast<unsigned>(GetScreenHeight())));
        }
        if (chance(10)) {
            mouse_down = !mouse_down;
            mouse_down ? host_mouse_down() : host_mouse_up();
        }
        // Menu trips are rare so that runs last long enough to get somewhere.
        if (chance(1)) host_key_down(KEY_ESCAPE);
        if (chance(3)) host_key_down(KEY_ENTER);
        // F5 brings back 1280 x 720; a resize soon after keeps a million frames of software
        // rendering affordable.
        bool f5 = dice() % 10000 == 0;
        if (f5) host_key_down(KEY_F5);
        if (chance(2) || GetScreenWidth() > 160) {
            SetWindowSize(64 + static_cast<int>(dice() % 97), 36 + static_cast<int>(dice() % 55));
            ++resizes;
        }
        ASSERT_TRUE(host_frame()) << "frame " << frame;
        host_key_up(KEY_ESCAPE);
        host_key_up(KEY_ENTER);
        if (f5) host_key_up(KEY_F5);
        if (g != record) { // a new run replaced the record
            record = g;
            kinds = kinds_of_level();
            ++runs;
        }
        if (!g->run) {
            // Escape on the menu (also with Enter in the same frame, which starts a run as
            // well) would quit; keep soaking.
            g->run = true;
            ++quit_requests;
        }
        ASSERT_TRUE(record_is_sound(kinds)) << "frame " << frame;
    }
    RecordProperty("frames", static_cast<int>(frames));
    printf("soak: %ld frames, %ld runs, %ld resizes, %ld quit requests\n", frames, runs, resizes,
           quit_requests);
    // How many new runs the same input starts differs from one run of the test to the next: 10 to
    // 27 have been seen in 50,000 frames and 20 in a million, so the floor only says the soak
    // started runs at all.
    EXPECT_GT(runs, 5);
    host_close();
}

} // namespace
