// SPDX-License-Identifier: MIT
// The host functions before any record exists, and a record straight after creation.
#include <gtest/gtest.h>

#include "game_api.h"
#include "game_state.h"

namespace {

// Needs a process in which no record has been created yet; a test run earlier that left one behind
// would break the first check.
TEST(FreshModule, HasNoRecordUntilInitAndCreatesOneWithItsDefaults) {
    EXPECT_EQ(game_memory(), nullptr);
    EXPECT_FALSE(game_force_reload()); // work without a window or a record
    EXPECT_FALSE(game_force_restart());

    game_memory_create();
    ASSERT_NE(game_memory(), nullptr);
    // The host gets the record untyped, and it must be the very address the game's own code
    // reaches through g.
    EXPECT_EQ(game_memory(), static_cast<void*>(g));
    EXPECT_TRUE(g->tiles.empty());
    EXPECT_TRUE(g->entities.empty());
    EXPECT_EQ(g->player.kind, EntityKind::PLAYER);
    EXPECT_EQ(g->player.pos, (IVec2{0, 0}));
    EXPECT_EQ(g->facing, Direction::DOWN);
    EXPECT_EQ(g->eggs_destroyed, 0);
    EXPECT_EQ(g->eggs_total, 0);
    EXPECT_EQ(g->steps, 0);
    EXPECT_EQ(g->move_timer, 0.18f);
    EXPECT_EQ(g->screen, Screen::MAIN_MENU);
    EXPECT_TRUE(g->run);
    // Id 0 is no texture: creating the record loads nothing.
    EXPECT_EQ(g->spritesheet.id, 0u);
    game_memory_release();
}

// Three bytes with the feature at offset 2 leave the height the middle byte, with no padding.
TEST(FreshModule, RecordTypesKeepTheirLayout) {
    EXPECT_EQ(sizeof(Tile), 3u);
    EXPECT_EQ(sizeof(TileKind), 1u);
    EXPECT_EQ(sizeof(EntityKind), 1u);
    EXPECT_EQ(sizeof(Direction), 1u);
    EXPECT_EQ(sizeof(Screen), 1u);
    EXPECT_EQ(sizeof(GameMemory::run), 1u);
    EXPECT_EQ(offsetof(Tile, kind), 0u);
    EXPECT_EQ(offsetof(Tile, feature), 2u);
}

} // namespace
