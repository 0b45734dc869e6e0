// SPDX-License-Identifier: MIT
// screens.cpp - the frame: the three screens, their transitions, cameras and drawing order.
//
// The screen is read once at the start of a frame and its branch runs to the end, even when a
// transition inside it changes the screen: the new screen takes over from the next frame.
#include "screens.h"

#include <algorithm>

#include "autosave.h"
#include "context.h"
#include "controls.h"
#include "game_api.h"
#include "feel.h"
#include "game_state.h"
#include "help_view.h"
#include "glide.h"
#include "kept_run.h"
#include "lost_run.h"
#include "map_view.h"
#include "menu_help.h"
#include "player_input.h"
#include "settings_screen.h"
#include "text_panel.h"
#include "undo_keys.h"
#include "world_view.h"

// A development build may give the playing screen another background (-DGAME_PLAYING_CLEAR=r,g,b)
// to tell two builds of the module apart at a glance; the game's own build sets none.
#ifndef GAME_PLAYING_CLEAR
#define GAME_PLAYING_CLEAR 24, 20, 37
#endif

namespace {

constexpr float VIEW_HEIGHT = 180.0f;                  // world units shown vertically
constexpr Rectangle BACKGROUND_SOURCE{0, 0, 320, 180}; // drawn part of both pictures
constexpr Vector2 BACKGROUND_POSITION{-160, -90};      // centres a picture on world (0, 0)
constexpr Color PLAYING_CLEAR{GAME_PLAYING_CLEAR, 255};

float screen_w() {
    return static_cast<float>(GetScreenWidth());
}
float screen_h() {
    return static_cast<float>(GetScreenHeight());
}

Camera2D background_camera() {
    return Camera2D{{screen_w() * 0.5f, screen_h() * 0.5f}, {0, 0}, 0, screen_h() / VIEW_HEIGHT};
}

// With smooth motion, the target glides from the player's last cell to the new one.
Camera2D world_camera() {
    const Vector2 target = project_cell(g->player.pos);
    const Vector2 glide = glide_camera_offset();
    return Camera2D{{screen_w() * 0.5f, screen_h() * 0.5f},
                    {target.x + glide.x, target.y + glide.y},
                    0,
                    screen_h() / VIEW_HEIGHT};
}

Camera2D screen_camera() {
    return Camera2D{{0, 0}, {0, 0}, 0, 1};
}

// The counters of the playing screen.
void draw_playing_counters() {
    // NOTE: the subtraction is 32-bit signed, as the counters are.
    char* text = scratch_format("%d EGGS DESTROYED\n%d EGGS LEFT\n%d total steps",
                                g->eggs_destroyed, g->eggs_total - g->eggs_destroyed, g->steps);
    text_panel(counters_panel_style(), text);
}

// The counters of the end screen.
void draw_end_counters() {
    char* text = scratch_format("%d EGGS DESTROYED\n%d total steps", g->eggs_destroyed, g->steps);
    text_panel(counters_panel_style(), text);
}

// A full-window picture under the background camera.
void draw_background(Texture2D picture) {
    BeginMode2D(background_camera());
    ClearBackground(BLACK);
    DrawTextureRec(picture, BACKGROUND_SOURCE, BACKGROUND_POSITION, WHITE);
    EndMode2D();
}

// The save's state goes on from record to record: the saved run stays the one to continue until
// the new run changes.
void start_new_run() {
    const AutosaveState kept = g->autosave;
    const bool pad_in_use = g->pad_in_use; // the hints go on naming what is in the player's hand
    game_memory_release();
    game_init();
    g->autosave = kept;
    g->pad_in_use = pad_in_use;
    autosave_new_run();
    g->screen = Screen::PLAYING;
}

void update_main_menu() {
    // The settings screen, while open, holds the input. The pad's A starts as Enter does, its Y
    // continues as C does and its B quits as Escape does.
    const bool settings = settings_screen_input();
    if (settings) {
    } else if (IsKeyPressed(KEY_ENTER) || IsMouseButtonPressed(MOUSE_BUTTON_LEFT) ||
               pad_control_pressed(Control::CONFIRM)) {
        start_new_run();
    } else if (!continue_kept_run() && continue_pressed() && g->autosave.file_holds_run) {
        autosave_continue();
    }
    if (!settings && (IsKeyPressed(KEY_ESCAPE) || pad_control_pressed(Control::BACK)))
        g->run = false;

    BeginDrawing();
    draw_background(g->main_menu_bg);
    BeginMode2D(screen_camera());
    draw_menu_help();
    if (g->run_kept || g->autosave.file_holds_run || g->autosave.kept[0] != '\0') {
        draw_kept_run_panel();
        draw_saved_run_panel();
    }
    if (g->settings_open) draw_settings_screen();
    EndMode2D();
    EndDrawing();
}

bool same_sprite(const WorldSprite& a, const WorldSprite& b) {
    return a.source.x == b.source.x && a.source.y == b.source.y && a.at.x == b.at.x &&
           a.at.y == b.at.y;
}

// Draws the world at one texel per world unit into the record's render texture and scales that
// up by the camera's zoom; false (nothing drawn) where that would change a pixel.
// NOTE: with a whole zoom and half a window that is a whole number of world units, every sprite
// lands on whole texels either way, so the scaled-up picture is the very one drawing at full
// size gives, from a sixteenth of the fragments at zoom 4: a software rasteriser's whole cost.
bool draw_world_scaled_up() {
    const Camera2D camera = world_camera();
    const int zoom = static_cast<int>(camera.zoom);
    const int width = GetScreenWidth();
    const int height = GetScreenHeight();
    if (zoom < 2 || static_cast<float>(zoom) != camera.zoom) return false;
    if (width % (2 * zoom) != 0 || height % (2 * zoom) != 0) return false;
    RenderTexture2D& target = g->world_target;
    if (target.texture.width != width / zoom || target.texture.height != height / zoom) {
        UnloadRenderTexture(target);
        target = LoadRenderTexture(width / zoom, height / zoom);
        g->world_drawn_count = -1;
    }
    if (!IsRenderTextureValid(target)) return false;
    Camera2D unscaled = camera;
    unscaled.offset = {camera.offset.x / static_cast<float>(zoom),
                       camera.offset.y / static_cast<float>(zoom)};
    unscaled.zoom = 1.0f;
    // NOTE: a render texture keeps what was drawn into it, so the world is drawn again only when
    // a sprite, the camera or the sheet changed: most frames only the scaled copy below is drawn.
    WorldSprite sprites[MAX_WORLD_SPRITES];
    const int count = world_sprites(sprites);
    const bool unchanged = count == g->world_drawn_count &&
                           std::equal(sprites, sprites + count, g->world_drawn, same_sprite) &&
                           unscaled.offset.x == g->world_drawn_offset.x &&
                           unscaled.offset.y == g->world_drawn_offset.y &&
                           unscaled.target.x == g->world_drawn_target.x &&
                           unscaled.target.y == g->world_drawn_target.y &&
                           g->spritesheet.id == g->world_drawn_sheet;
    if (!unchanged) {
        BeginTextureMode(target);
        ClearBackground(PLAYING_CLEAR);
        BeginMode2D(unscaled);
        draw_world_sprites(sprites, count);
        EndMode2D();
        EndTextureMode();
        std::copy(sprites, sprites + count, g->world_drawn);
        g->world_drawn_count = count;
        g->world_drawn_offset = unscaled.offset;
        g->world_drawn_target = unscaled.target;
        g->world_drawn_sheet = g->spritesheet.id;
    }
    const auto w = static_cast<float>(target.texture.width);
    const auto h = static_cast<float>(target.texture.height);
    // The texture's colours are right, but raylib's alpha blending also blends the texture's own
    // alpha, which drops under translucent texels; so its colours are added onto black instead
    // of blended. A render texture holds its rows bottom first: the negative height shows it
    // upright.
    ClearBackground(BLACK);
    BeginBlendMode(BLEND_ADD_COLORS);
    DrawTexturePro(target.texture, {0, 0, w, -h},
                   {0, 0, static_cast<float>(width), static_cast<float>(height)}, {0, 0}, 0.0f,
                   WHITE);
    EndBlendMode();
    return true;
}

void update_playing() {
    if (g->eggs_destroyed == g->eggs_total) g->screen = Screen::END_SCREEN;
    feel_playing_frame();
    // The open settings screen holds the input as the map does (the map first, while open).
    const bool settings = !g->map_open && settings_screen_input();
    if (!settings && (IsKeyPressed(KEY_ESCAPE) || pad_control_pressed(Control::BACK))) {
        g->screen = Screen::MAIN_MENU;
        keep_run();
        autosave_keep_run();
    }
    // The open map holds the input: no step, undo or redo until it is closed.
    const bool map_holds_input = settings || update_map_input();
    if (!map_holds_input && !controls_held_until_released()) {
        update_undo_keys();
        update_player_input();
    }
    if (!map_holds_input) update_help_input();

    BeginDrawing();
    if (!draw_world_scaled_up()) {
        ClearBackground(PLAYING_CLEAR);
        BeginMode2D(world_camera());
        draw_world();
        EndMode2D();
    }
    if (g->lost != LostTrap::NONE) {
        // Over the world however it was drawn (scaled up or not), at the world's own scale.
        BeginMode2D(world_camera());
        draw_lost_run_mark();
        EndMode2D();
    }
    BeginMode2D(screen_camera());
    draw_playing_counters();
    draw_lost_run_panel();
    draw_autosave_notice();
    if (g->map_open) draw_map();
    if (g->help_open && !g->map_open) draw_help();
    draw_settings_screen();
    EndMode2D();
    EndDrawing();
}

void update_end_screen() {
    if (IsKeyPressed(KEY_ENTER) || IsKeyPressed(KEY_ESCAPE) ||
        IsMouseButtonPressed(MOUSE_BUTTON_LEFT) || pad_control_pressed(Control::CONFIRM) ||
        pad_control_pressed(Control::BACK))
        g->screen = Screen::MAIN_MENU;

    BeginDrawing();
    draw_background(g->end_screen_bg);
    BeginMode2D(screen_camera());
    draw_end_help();
    draw_end_counters();
    EndMode2D();
    EndDrawing();
}

} // namespace

void update_screen() {
    update_controls();
    switch (g->screen) {
    case Screen::MAIN_MENU:
        update_main_menu();
        break;
    case Screen::PLAYING:
        update_playing();
        break;
    case Screen::END_SCREEN:
        update_end_screen();
        break;
    }
}
