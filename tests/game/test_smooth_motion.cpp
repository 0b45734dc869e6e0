// SPDX-License-Identifier: MIT
// Smooth motion: with the setting on, a push, a drop and a blocked step are drawn in motion and
// the frame at the end of the glide is exactly the picture the game draws with it off; with it
// off, no frame after a step differs from the next.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game_state.h"
#include "glide.h"
#include "test_host.h"
#include "world_view.h"

namespace {

constexpr int FRAMES = 14; // the step's frame and 13 more: the glide ends within 11

enum class Scene {
    PUSH, // an egg pushed one cell along
    DROP, // an egg pushed into a hole
    BUMP, // the player walks into a wall
};

const char* scene_name(Scene s) {
    switch (s) {
    case Scene::PUSH:
        return "push";
    case Scene::DROP:
        return "drop";
    case Scene::BUMP:
        return "bump";
    }
    return "?";
}

// Open ground to the player's right with a push egg beside the player, and a hole or a wall
// where the scene needs one.
void build_scene(Scene scene) {
    const IVec2 p = g->player.pos;
    for (int dx = -1; dx <= 4; ++dx) {
        const IVec2 cell{p.x + dx, p.y};
        if (dx != 0) tile_at(cell) = Tile{TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE};
        for (Entity& e : g->entities) {
            if (e.pos == cell) e = Entity{EntityKind::NONE, {-1, -1}};
        }
    }
    g->entities.push_back(Entity{EntityKind::PUSH_EGG, {p.x + 1, p.y}});
    if (scene == Scene::DROP) tile_at({p.x + 2, p.y}).kind = TileKind::NONE;
    if (scene == Scene::BUMP) tile_at({p.x - 1, p.y}).height = TileHeight::WALL;
}

int scene_key(Scene scene) {
    return scene == Scene::BUMP ? KEY_LEFT : KEY_RIGHT;
}

// The frames from the step on, with smooth motion on or off.
std::vector<Image> frames_of(Scene scene, bool smooth) {
    host_open(host_default_dir());
    host_tap(KEY_ENTER);
    EXPECT_EQ(g->screen, Screen::PLAYING);
    g->settings.smooth_motion = smooth;
    build_scene(scene);
    host_frames(2);
    const int steps = g->steps;
    const int eggs = g->eggs_destroyed;
    const IVec2 start = g->player.pos;
    host_key_down(scene_key(scene));
    host_frame();
    host_key_up(scene_key(scene));
    std::vector<Image> frames;
    for (int i = 0; i < FRAMES; ++i) {
        host_frame();
        frames.push_back(host_capture());
    }
    EXPECT_EQ(g->steps, steps + 1);
    EXPECT_EQ(g->eggs_destroyed, eggs + (scene == Scene::DROP ? 1 : 0)) << "the egg fell in";
    EXPECT_EQ(g->player.pos == start, scene == Scene::BUMP) << "only the bump stays put";
    host_close();
    return frames;
}

bool same_image(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.data, b.data, static_cast<size_t>(a.width) * a.height * 4) == 0;
}

void unload(std::vector<Image>& frames) {
    for (Image& f : frames)
        UnloadImage(f);
}

TEST(SmoothMotion, TheGlideEndsOnTheVeryPictureOfTheGameWithoutIt) {
    for (Scene scene : {Scene::PUSH, Scene::DROP, Scene::BUMP}) {
        SCOPED_TRACE(scene_name(scene));
        std::vector<Image> off = frames_of(scene, false);
        std::vector<Image> on = frames_of(scene, true);
        ASSERT_EQ(off.size(), static_cast<size_t>(FRAMES));
        ASSERT_EQ(on.size(), static_cast<size_t>(FRAMES));
        // Off: the step shows at once and nothing moves after it.
        for (int i = 1; i < FRAMES; ++i)
            EXPECT_TRUE(same_image(off[static_cast<size_t>(i)], off[0])) << "off, frame " << i;
        // On: the first frames are in motion, and while a glide crosses a cell each differs from
        // the one before it ...
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(same_image(on[static_cast<size_t>(i)], off[0])) << "on, frame " << i;
            if (i > 0 && scene != Scene::BUMP) { // the nudge is a few units: it rests at its peak
                EXPECT_FALSE(same_image(on[static_cast<size_t>(i)], on[static_cast<size_t>(i - 1)]))
                    << "on, frame " << i;
            }
        }
        // ... and from the end of the glide (one step interval) on, the picture is the plain one.
        for (int i = 11; i < FRAMES; ++i)
            EXPECT_TRUE(same_image(on[static_cast<size_t>(i)], off[0])) << "on, frame " << i;
        unload(off);
        unload(on);
    }
}

// Where the world view puts the player and the pushed egg, frame by frame of a push.
TEST(SmoothMotion, SpritesGlideInWholeUnitsFromTheOldCellToTheNew) {
    host_open(host_default_dir());
    host_tap(KEY_ENTER);
    g->settings.smooth_motion = true;
    build_scene(Scene::PUSH);
    const IVec2 from = g->player.pos;
    host_key_down(KEY_RIGHT);
    host_frame();
    host_key_up(KEY_RIGHT);
    host_frame();
    ASSERT_TRUE(g->player.pos == (IVec2{from.x + 1, from.y}));
    const Vector2 full = {project_cell(from).x - project_cell(g->player.pos).x,
                          project_cell(from).y - project_cell(g->player.pos).y};
    float last_x = full.x - 1.0f;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const Vector2 player = glide_player_offset();
        const Vector2 camera = glide_camera_offset();
        const Vector2 egg = glide_entity_offset(g->entities.size() - 1);
        // The camera keeps the player centred, and the egg moves with the player.
        EXPECT_EQ(player.x, camera.x);
        EXPECT_EQ(player.y, camera.y);
        EXPECT_EQ(egg.x, player.x);
        EXPECT_EQ(egg.y, player.y);
        // Whole world units, from the old cell toward the new, never back.
        EXPECT_EQ(player.x, static_cast<float>(static_cast<int>(player.x)));
        EXPECT_EQ(player.y, static_cast<float>(static_cast<int>(player.y)));
        EXPECT_GT(player.x, last_x);
        EXPECT_LE(player.x, 0.0f);
        EXPECT_GE(player.x, full.x);
        last_x = player.x == 0.0f ? -1.0f : player.x;
        if (i >= 11) {
            EXPECT_FALSE(glide_running());
            EXPECT_EQ(player.x, 0.0f);
            EXPECT_EQ(player.y, 0.0f);
        }
        host_frame();
    }
    host_close();
}

// Something gliding up the screen is drawn after the ground of the cell it comes from, which the
// world draws after the cell it goes to: else that ground would cut its lower half off.
TEST(SmoothMotion, MovingUpTheScreenIsDrawnOverTheCellItLeaves) {
    host_open(host_default_dir());
    host_tap(KEY_ENTER);
    g->settings.smooth_motion = true;
    const IVec2 p = g->player.pos;
    for (int dy = -3; dy <= 0; ++dy)
        tile_at({p.x, p.y + dy}) = Tile{TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE};
    for (Entity& e : g->entities) {
        if (e.pos.x == p.x && e.pos.y >= p.y - 3 && e.pos.y < p.y) e = {EntityKind::NONE, {-1, -1}};
    }
    g->entities.push_back({EntityKind::PUSH_EGG, {p.x, p.y - 1}});
    host_key_down(KEY_UP);
    host_frame();
    host_key_up(KEY_UP);
    host_frame();
    ASSERT_TRUE(glide_running());
    WorldSprite sprites[MAX_WORLD_SPRITES];
    const int count = world_sprites(sprites);
    // The ground sprites of the player's old cell and of the egg's old cell (the player's new).
    auto ground_of = [&](IVec2 cell) {
        const Vector2 at = project_cell(cell);
        for (int i = 0; i < count; ++i) {
            if (sprites[i].at.x == at.x - 16 && sprites[i].at.y == at.y - 8) return i;
        }
        return -1;
    };
    // A moving sprite: one not on its cell's point.
    auto drawn_between = [&](IVec2 cell) {
        const Vector2 at = project_cell(cell);
        for (int i = 0; i < count; ++i) {
            const Vector2 c{sprites[i].at.x + 16, sprites[i].at.y + 16};
            if (c.x != at.x && c.y > at.y && c.y < at.y + 8 && c.x < at.x + 16 && c.x > at.x - 16)
                return i;
        }
        return -1;
    };
    const int player_ground = ground_of(p);
    const int egg_ground = ground_of({p.x, p.y - 1});
    const int player = drawn_between(g->player.pos);
    const int egg = drawn_between({p.x, p.y - 2});
    ASSERT_GE(player_ground, 0);
    ASSERT_GE(egg_ground, 0);
    ASSERT_GE(player, 0);
    ASSERT_GE(egg, 0);
    EXPECT_GT(player, player_ground);
    EXPECT_GT(egg, egg_ground);
    host_close();
}

// Undo, a second step or the setting turned off end a glide at once.
TEST(SmoothMotion, AGlideBelongsToItsStepOnly) {
    host_open(host_default_dir());
    host_tap(KEY_ENTER);
    g->settings.smooth_motion = true;
    build_scene(Scene::PUSH);
    host_key_down(KEY_RIGHT);
    host_frame();
    host_key_up(KEY_RIGHT);
    host_frame();
    ASSERT_TRUE(glide_running());
    g->settings.smooth_motion = false;
    EXPECT_FALSE(glide_running());
    g->settings.smooth_motion = true;
    EXPECT_TRUE(glide_running());
    host_tap(KEY_Z);
    EXPECT_FALSE(glide_running()) << "undo snaps back";
    host_close();
}

} // namespace
