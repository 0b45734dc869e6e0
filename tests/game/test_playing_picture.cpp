// SPDX-License-Identifier: MIT
// The playing screen's picture: where the world is drawn small and scaled up by the camera's
// whole zoom, the frame must be the very picture of the world drawn at full size, wherever the
// player stands and whatever the window's size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "game_state.h"
#include "lost_run.h"
#include "test_host.h"
#include "text_panel.h"
#include "world_view.h"

namespace {

constexpr Color PLAYING_CLEAR{24, 20, 37, 255};
constexpr float VIEW_HEIGHT = 180.0f; // world units the playing screen shows vertically

// The playing screen drawn the plain way: the world at full size under the game's camera, then
// what goes over it.
Image full_size_picture() {
    const auto width = static_cast<float>(GetScreenWidth());
    const auto height = static_cast<float>(GetScreenHeight());
    BeginDrawing();
    ClearBackground(PLAYING_CLEAR);
    BeginMode2D(Camera2D{
        {width * 0.5f, height * 0.5f}, project_cell(g->player.pos), 0.0f, height / VIEW_HEIGHT});
    draw_world();
    EndMode2D();
    BeginMode2D(Camera2D{{0, 0}, {0, 0}, 0.0f, 1.0f});
    // The playing screen's counters panel, as the game words it.
    char text[128];
    snprintf(text, sizeof(text), "%d EGGS DESTROYED\n%d EGGS LEFT\n%d total steps",
             g->eggs_destroyed, g->eggs_total - g->eggs_destroyed, g->steps);
    text_panel(counters_panel_style(), text);
    draw_lost_run_panel();
    EndMode2D();
    Image picture = LoadImageFromScreen();
    EndDrawing();
    return picture;
}

// Pixels of two pictures of one size that differ by more than one level in a channel.
// NOTE: these tests run on SDL's software renderer, which blends a sprite drawn at its own size
// and one drawn four times as large through different blitters that round apart: measured, one
// level in a channel in places. OpenGL gives the same pixels both ways (the F12 screenshots of the
// playing screen are byte for byte the same), so here a pixel may be one level off in a channel,
// and nothing more.
int differing_pixels(const Image& game, const Image& want) {
    int differing = 0;
    for (int y = 0; y < game.height; y++) {
        for (int x = 0; x < game.width; x++) {
            Color a = GetImageColor(game, x, y);
            Color b = GetImageColor(want, x, y);
            differing += std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 ||
                         std::abs(a.b - b.b) > 1 || a.a != b.a;
        }
    }
    return differing;
}

TEST(PlayingPicture, IsTheWorldDrawnAtFullSize) {
    host_open(host_default_dir());
    host_tap(KEY_ENTER);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    struct Case {
        int key; // a step first, KEY_NULL for none
        int width, height;
    };
    const Case cases[] = {
        {KEY_NULL, 1280, 720}, // zoom 4, drawn small and scaled up
        {KEY_RIGHT, 1280, 720}, {KEY_DOWN, 1280, 720}, {KEY_LEFT, 960, 540}, // zoom 3
        {KEY_UP, 1000, 600},   // zoom 3.33: drawn at full size
        {KEY_NULL, 1284, 720}, // zoom 4, but half the width is no whole number of units
    };
    for (const Case& c : cases) {
        SetWindowSize(c.width, c.height);
        if (c.key != KEY_NULL) host_tap(c.key);
        host_frame();
        Image game = host_capture();
        Image want = full_size_picture();
        ASSERT_EQ(game.width, c.width);
        ASSERT_EQ(game.height, c.height);
        ASSERT_EQ(want.width, c.width);
        EXPECT_EQ(differing_pixels(game, want), 0) << c.width << " x " << c.height << ", player at "
                                                   << g->player.pos.x << "," << g->player.pos.y;
        UnloadImage(game);
        UnloadImage(want);
    }
    host_close();
}

// The world is drawn into its render texture again only when it changed, so every change of
// what stands near the player must show in the next frame even when the player stays put.
TEST(PlayingPicture, ShowsEveryChangeOfTheWorldAtOnce) {
    host_open(host_default_dir());
    host_tap(KEY_ENTER);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    const IVec2 at = g->player.pos;
    // The first entity near enough to be drawn.
    Entity* near = nullptr;
    for (Entity& entity : g->entities) {
        const int dx = entity.pos.x - at.x;
        const int dy = entity.pos.y - at.y;
        if (entity.pos.x >= 0 && dx * dx + dy * dy < 25) near = &entity;
    }
    ASSERT_NE(near, nullptr) << "no entity within five cells of the start";
    Tile& beside = g->tiles[static_cast<size_t>(at.y * GRID_SIZE + at.x + 1)];
    struct Case {
        const char* change;
        void (*apply)(Entity* near, Tile& beside);
    };
    const Case cases[] = {
        {"nothing", [](Entity*, Tile&) {}},
        {"the player turns",
         [](Entity*, Tile&) {
             g->facing = g->facing == Direction::UP ? Direction::LEFT : Direction::UP;
         }},
        {"the tile beside the player changes",
         [](Entity*, Tile& tile) {
             tile.kind = tile.kind == TileKind::SAND ? TileKind::GRASS : TileKind::SAND;
         }},
        {"the tile beside the player becomes a wall",
         [](Entity*, Tile& tile) { tile.height = TileHeight::WALL; }},
        {"an entity goes",
         [](Entity* entity, Tile&) {
             entity->pos = {-1, -1};
         }},
    };
    for (const Case& c : cases) {
        host_frame();
        c.apply(near, beside);
        host_frame();
        Image game = host_capture();
        Image want = full_size_picture();
        EXPECT_EQ(g->player.pos, at);
        EXPECT_EQ(differing_pixels(game, want), 0) << "after " << c.change;
        UnloadImage(game);
        UnloadImage(want);
    }
    host_close();
}

} // namespace
