// SPDX-License-Identifier: MIT
// map_view.cpp - the whole level as a top-down map over the playing screen.
//
// Every cell is one square; runs of equal colour along a row are drawn as one rectangle, so wall
// masses and open floors cost one rectangle a run and not one a cell. Drawing only reads the
// record.
#include "map_view.h"

#include <algorithm>

#include "context.h"
#include "grid.h"
#include "level_rooms.h"
#include "controls.h"
#include "panel_scale.h"
#include "text_panel.h"

namespace {

constexpr Color MAP_SHADE{24, 20, 37, 225}; // dims the world behind the map
constexpr Color MAP_FRAME{80, 80, 80, 255};
constexpr Color MAP_HOLE{8, 6, 14, 255};
constexpr Color MAP_PLAYER{230, 40, 40, 255};
constexpr Color MAP_GATE{255, 170, 30, 255};  // a hole that must be filled to go on
constexpr Color MAP_GATE_TAB{70, 38, 0, 255}; // under the pips of the eggs a gate still needs
constexpr Color MAP_LOST{255, 0, 200, 255};   // what makes the run lost
constexpr Color MAP_EGG{255, 255, 255, 255};
constexpr Color MAP_PUSH_EGG{99, 155, 255, 255};
// The eggs and the ball in their sprites' colours; a hard egg also has its red band.
constexpr Color MAP_HARD_EGG{155, 173, 183, 255};
constexpr Color MAP_HARD_EGG_BAND{172, 50, 50, 255};
constexpr Color MAP_BALL{63, 63, 116, 255};
constexpr int MAP_MARGIN = 8;      // pixels kept free around the grid
constexpr int FRAME_THICKNESS = 2; // outline around the grid

bool same_color(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Ground colours, floor and wall, close to the world's own so the map reads as the same place.
Color ground_color(Tile tile) {
    const bool wall = tile.height == TileHeight::WALL;
    switch (tile.kind) {
    case TileKind::NONE:
        return MAP_HOLE;
    case TileKind::ROCK:
        return wall ? Color{50, 52, 60, 255} : Color{125, 126, 126, 255};
    case TileKind::DIRT:
        return wall ? Color{69, 40, 60, 255} : Color{160, 104, 72, 255};
    case TileKind::GRASS:
        return wall ? Color{55, 80, 40, 255} : Color{106, 190, 48, 255};
    case TileKind::SAND:
        return wall ? Color{140, 100, 60, 255} : Color{238, 195, 154, 255};
    case TileKind::EGG_FULL:
        return wall ? Color{90, 86, 100, 255} : Color{214, 206, 190, 255};
    // A hole with something in it: darker the emptier it is.
    case TileKind::EGG_1:
        return Color{70, 50, 70, 255};
    case TileKind::EGG_2:
        return Color{110, 80, 100, 255};
    case TileKind::EGG_3:
        return Color{150, 115, 130, 255};
    case TileKind::BALL:
        return Color{40, 40, 78, 255}; // darker than a ball standing on the ground
    }
    return MAP_HOLE;
}

Color entity_color(EntityKind kind) {
    switch (kind) {
    case EntityKind::EGG:
        return MAP_EGG;
    case EntityKind::PUSH_EGG:
        return MAP_PUSH_EGG;
    case EntityKind::HARD_EGG:
        return MAP_HARD_EGG;
    case EntityKind::BALL:
        return MAP_BALL;
    case EntityKind::NONE:
    case EntityKind::PLAYER:
        break;
    }
    return MAP_PLAYER;
}

// The entity of every cell, in per-frame scratch memory. Filled from the back of the list, so
// the first entity in list order wins a cell, as the rules and the world view find it; a
// destroyed entity keeps its slot and is skipped.
using EntityIndex = const EntityKind*;

EntityIndex index_entities() {
    auto* index = static_cast<EntityKind*>(scratch_allocator()->allocate(GRID_CELLS, 1));
    std::fill(index, index + GRID_CELLS, EntityKind::NONE);
    for (auto it = g->entities.rbegin(); it != g->entities.rend(); ++it) {
        if (it->kind == EntityKind::NONE) continue;
        if (!on_grid(it->pos)) continue;
        index[it->pos.y * GRID_SIZE + it->pos.x] = it->kind;
    }
    return index;
}

// The high-contrast map (a setting; the legend's entries name the same colours): bright things
// on dark floor, every one at least three
// times as bright as the floor (in relative luminance, with the usual 0.05 for flare), walls
// light and holes blue, so what matters reads at a glance whatever one's sight.
Color high_contrast_color(EntityIndex index, IVec2 cell) {
    if (cell == g->player.pos) return Color{255, 0, 0, 255};
    switch (index[cell.y * GRID_SIZE + cell.x]) {
    case EntityKind::EGG:
        return Color{255, 255, 255, 255};
    case EntityKind::PUSH_EGG:
        return Color{0, 255, 255, 255};
    case EntityKind::HARD_EGG:
        return Color{255, 220, 0, 255};
    case EntityKind::BALL:
        return Color{255, 0, 255, 255};
    case EntityKind::NONE:
    case EntityKind::PLAYER:
        break;
    }
    const Tile tile = tile_at(cell);
    if (tile.height == TileHeight::WALL) return Color{160, 160, 160, 255};
    if (tile.kind == TileKind::NONE) return Color{0, 80, 255, 255};
    if (tile.kind == TileKind::EGG_1 || tile.kind == TileKind::EGG_2 ||
        tile.kind == TileKind::EGG_3 || tile.kind == TileKind::BALL)
        return Color{0, 40, 130, 255};
    return Color{50, 50, 50, 255};
}

Color cell_color(EntityIndex index, IVec2 cell) {
    if (g->settings.high_contrast_map) return high_contrast_color(index, cell);
    if (cell == g->player.pos) return MAP_PLAYER;
    const EntityKind kind = index[cell.y * GRID_SIZE + cell.x];
    if (kind != EntityKind::NONE) return entity_color(kind);
    return ground_color(tile_at(cell));
}

constexpr Color NOT_SHOWN{0, 0, 0, 0};

// The level images keep their colour keys in their top-left corner, walled off from the level:
// those cells decode as ground like any other. They are the cells joined to cell (0, 0) through
// cells that are no walls, eight ways, unless the player stands among them. Scratch memory: true
// for every cell left off the map.
using KeyCorner = const bool*;

KeyCorner find_key_corner() {
    auto* corner = static_cast<bool*>(scratch_allocator()->allocate(GRID_CELLS, 1));
    std::fill(corner, corner + GRID_CELLS, false);
    if (tile_at({0, 0}).height == TileHeight::WALL) return corner;
    auto* stack = static_cast<int32_t*>(
        scratch_allocator()->allocate(GRID_CELLS * sizeof(int32_t), alignof(int32_t)));
    int count = 0;
    corner[0] = true;
    stack[count++] = 0;
    while (count > 0) {
        const int at = stack[--count];
        const IVec2 cell{at % GRID_SIZE, at / GRID_SIZE};
        if (cell == g->player.pos) {
            std::fill(corner, corner + GRID_CELLS, false); // the player's own part of the level
            return corner;
        }
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const IVec2 near{cell.x + dx, cell.y + dy};
                if (near.x < 0 || near.y < 0 || near.x >= GRID_SIZE || near.y >= GRID_SIZE)
                    continue;
                const int index = near.y * GRID_SIZE + near.x;
                if (corner[index] || tile_at(near).height == TileHeight::WALL) continue;
                corner[index] = true;
                stack[count++] = index;
            }
        }
    }
    return corner;
}

// Every cell but the walls deep inside rock and the colour-key corner.
bool shows_cell(KeyCorner corner, IVec2 cell) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const IVec2 near{cell.x + dx, cell.y + dy};
            if (!on_grid(near) || corner[near.y * GRID_SIZE + near.x]) continue;
            if (tile_at(near).height != TileHeight::WALL) return true;
        }
    }
    return false;
}

// One row of the shown part, equal neighbours merged into one rectangle.
void draw_row(EntityIndex index, KeyCorner corner, MapLayout layout, int y) {
    const int top = layout.y + (y - layout.first.y) * layout.cell_size;
    const int end = layout.first.x + layout.count.x;
    auto color_at = [&](int x) {
        return shows_cell(corner, {x, y}) ? cell_color(index, {x, y}) : NOT_SHOWN;
    };
    int run_start = layout.first.x;
    Color run_color = color_at(run_start);
    for (int x = run_start + 1; x <= end; ++x) {
        const Color c = x < end ? color_at(x) : NOT_SHOWN;
        if (x < end && same_color(c, run_color)) continue;
        if (run_color.a != 0)
            DrawRectangle(layout.x + (run_start - layout.first.x) * layout.cell_size, top,
                          (x - run_start) * layout.cell_size, layout.cell_size, run_color);
        run_start = x;
        run_color = c;
    }
}

// The player's cell drawn a little larger than a cell, so it is found at once.
void draw_player_marker(MapLayout layout) {
    const int grow = std::max(1, layout.cell_size / 2);
    const int x = layout.x + (g->player.pos.x - layout.first.x) * layout.cell_size - grow;
    const int y = layout.y + (g->player.pos.y - layout.first.y) * layout.cell_size - grow;
    const int side = layout.cell_size + 2 * grow;
    DrawRectangleLinesEx({static_cast<float>(x), static_cast<float>(y), static_cast<float>(side),
                          static_cast<float>(side)},
                         static_cast<float>(std::max(1, grow)), MAP_PLAYER);
}

// A frame of `thickness` pixels around a cell, grown by `grow` pixels on every side.
void frame_cell(MapLayout layout, IVec2 cell, int grow, int thickness, Color color) {
    const int x = layout.x + (cell.x - layout.first.x) * layout.cell_size - grow;
    const int y = layout.y + (cell.y - layout.first.y) * layout.cell_size - grow;
    const float side = static_cast<float>(layout.cell_size + 2 * grow);
    DrawRectangleLinesEx({static_cast<float>(x), static_cast<float>(y), side, side},
                         static_cast<float>(thickness), color);
}

// Gates that are still open: a frame of their own, and beside it one pip for every egg the gate
// still needs (a ball counts as the eggs it saves).
void draw_gate_marks(MapLayout layout) {
    for (IVec2 gate : LEVEL_GATES) {
        int needs = 0;
        switch (tile_at(gate).kind) {
        case TileKind::NONE:
            needs = 4;
            break;
        case TileKind::EGG_1:
            needs = 3;
            break;
        case TileKind::EGG_2:
            needs = 2;
            break;
        case TileKind::EGG_3:
        case TileKind::BALL:
            needs = 1;
            break;
        default:
            continue; // filled: walked over like floor
        }
        const int grow = std::max(1, layout.cell_size / 3);
        frame_cell(layout, gate, grow, std::max(1, grow), MAP_GATE);
        const int pip = std::max(2, layout.cell_size / 2);
        // Pips a pixel apart ran together into a dashed line, and orange on sand hardly shows:
        // they stand apart on a dark tab of the gate's own hue (black would read as a row of
        // holes), raised off the gate's row so the cells beside the gate still show.
        const int gap = std::max(2, pip / 2);
        const int x = layout.x + (gate.x - layout.first.x + 1) * layout.cell_size + grow + gap;
        const int y = layout.y + (gate.y - layout.first.y) * layout.cell_size - grow - pip - gap;
        DrawRectangle(x - gap, y - gap, needs * (pip + gap) + gap, pip + 2 * gap, MAP_GATE_TAB);
        for (int i = 0; i < needs; ++i)
            DrawRectangle(x + i * (pip + gap), y, pip, pip, MAP_GATE);
    }
}

// The red band across the lower third of each hard egg's square, as on its sprite.
void draw_hard_egg_bands(MapLayout layout) {
    const int band = layout.cell_size / 3;
    if (band < 1 || g->settings.high_contrast_map) return; // its hard eggs are plain yellow
    for (const Entity& entity : g->entities) {
        if (entity.kind != EntityKind::HARD_EGG || entity.pos == g->player.pos) continue;
        const int x = layout.x + (entity.pos.x - layout.first.x) * layout.cell_size;
        const int y = layout.y + (entity.pos.y - layout.first.y) * layout.cell_size;
        DrawRectangle(x, y + layout.cell_size - band, layout.cell_size, band, MAP_HARD_EGG_BAND);
    }
}

struct LegendEntry {
    Color color;
    Color high_contrast; // the same thing on the high-contrast map
    const char* name;
};
constexpr LegendEntry LEGEND[] = {
    {MAP_PLAYER, {255, 0, 0, 255}, "YOU"},
    {MAP_EGG, {255, 255, 255, 255}, "EGG"},
    {MAP_PUSH_EGG, {0, 255, 255, 255}, "PUSH EGG"},
    {MAP_HARD_EGG, {255, 220, 0, 255}, "HARD EGG"},
    {MAP_BALL, {255, 0, 255, 255}, "BALL"},
    {MAP_HOLE, {0, 80, 255, 255}, "HOLE"},
    {MAP_GATE, MAP_GATE, "GATE"},
};

// One row of coloured squares and names, centred above the hint.
void draw_legend(int screen_w, int bottom) {
    const Panel style = scaled_panel_style();
    const float size = style.font_size;
    const float gap = size * 0.5f;
    float width = 0;
    for (const LegendEntry& entry : LEGEND)
        width += size + gap * 0.5f + MeasureTextEx(g->font, entry.name, size, 0).x + gap;
    const float frame = style.padding + style.border_thickness;
    const float top = static_cast<float>(bottom) - size - 2.0f * frame;
    float x = (static_cast<float>(screen_w) - width) * 0.5f;
    DrawRectangle(static_cast<int>(x - frame), static_cast<int>(top),
                  static_cast<int>(width + 2.0f * frame - gap), static_cast<int>(size + 2 * frame),
                  style.background_colors[0]);
    for (const LegendEntry& entry : LEGEND) {
        const float y = top + frame;
        const bool high_contrast = g->settings.high_contrast_map;
        DrawRectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(size),
                      static_cast<int>(size), high_contrast ? entry.high_contrast : entry.color);
        if (same_color(entry.color, MAP_HARD_EGG) && !high_contrast)
            DrawRectangle(static_cast<int>(x), static_cast<int>(y + size * 2.0f / 3.0f),
                          static_cast<int>(size), static_cast<int>(size / 3.0f), MAP_HARD_EGG_BAND);
        x += size + gap * 0.5f;
        DrawTextEx(g->font, entry.name, {x, y}, size, 0, style.text_colors[0]);
        x += MeasureTextEx(g->font, entry.name, size, 0).x + gap;
    }
}

// The hint's height and the legend's above it, which the map leaves free at the bottom.
int hint_height(int screen_w, int screen_h) {
    return static_cast<int>(panel_font_size(screen_w, screen_h) * 5.0f / 3.0f) + 4;
}

void draw_hint() {
    Panel hint = scaled_panel_style();
    hint.v_align = VAlignment::BOTTOM;
    text_panel(hint,
               g->pad_in_use ? "MAP - any button to close" : "MAP - any key or click to close");
}

} // namespace

bool map_shows_cell(IVec2 cell) {
    return shows_cell(find_key_corner(), cell);
}

MapLayout map_layout(int screen_w, int screen_h) {
    IVec2 low{GRID_SIZE, GRID_SIZE};
    IVec2 high{-1, -1};
    const KeyCorner corner = find_key_corner();
    for (int y = 0; y < GRID_SIZE; ++y) {
        for (int x = 0; x < GRID_SIZE; ++x) {
            if (tile_at({x, y}).height == TileHeight::WALL || corner[y * GRID_SIZE + x]) continue;
            low = {std::min(low.x, x - 1), std::min(low.y, y - 1)};
            high = {std::max(high.x, x + 1), std::max(high.y, y + 1)};
        }
    }
    if (high.x < 0) return {{0, 0}, {0, 0}, screen_w / 2, screen_h / 2, 1}; // only walls
    low = {std::max(low.x, 0), std::max(low.y, 0)};
    high = {std::min(high.x, GRID_SIZE - 1), std::min(high.y, GRID_SIZE - 1)};
    const IVec2 count{high.x - low.x + 1, high.y - low.y + 1};
    const int room_w = screen_w - 2 * MAP_MARGIN;
    // Room left at the bottom for the legend and the hint, whose text follows the window's size.
    const int hint_h = 2 * hint_height(screen_w, screen_h) + 4;
    const int room_h = screen_h - 2 * MAP_MARGIN - hint_h;
    const int cell = std::max(1, std::min(room_w / count.x, room_h / count.y));
    const int x = (screen_w - cell * count.x) / 2;
    const int y = std::max(MAP_MARGIN, (screen_h - hint_h - cell * count.y) / 2);
    return {low, count, x, y, cell};
}

Color map_cell_color(IVec2 cell) {
    return cell_color(index_entities(), cell);
}

// Keys that do their own thing on every screen and leave the map open: the window size and
// raylib's screenshot and recording keys, so the map itself can be captured.
bool leaves_map_open(int key) {
    return key == KEY_F5 || key == KEY_F12 || key == KEY_LEFT_CONTROL || key == KEY_RIGHT_CONTROL;
}

bool update_map_input() {
    if (!g->map_open) {
        if (!IsKeyPressed(KEY_M) && !IsKeyPressed(KEY_TAB) && !pad_control_pressed(Control::MAP))
            return false;
        g->map_open = true;
        return true;
    }
    bool close =
        IsMouseButtonPressed(MOUSE_BUTTON_LEFT) || IsMouseButtonPressed(MOUSE_BUTTON_RIGHT);
    for (int key = GetKeyPressed(); key != 0; key = GetKeyPressed()) {
        if (!leaves_map_open(key)) close = true;
    }
    if (close || any_pad_button_pressed()) {
        g->map_open = false;
        controls_hold_until_released(); // the key that closed the map does not also walk
    }
    return true;
}

void draw_map() {
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    DrawRectangle(0, 0, w, h, MAP_SHADE);
    const MapLayout layout = map_layout(w, h);
    const float w_px = static_cast<float>(layout.cell_size * layout.count.x);
    const float h_px = static_cast<float>(layout.cell_size * layout.count.y);
    DrawRectangleLinesEx({static_cast<float>(layout.x - FRAME_THICKNESS),
                          static_cast<float>(layout.y - FRAME_THICKNESS),
                          w_px + 2 * FRAME_THICKNESS, h_px + 2 * FRAME_THICKNESS},
                         FRAME_THICKNESS, MAP_FRAME);
    const EntityIndex index = index_entities();
    const KeyCorner corner = find_key_corner();
    for (int y = layout.first.y; y < layout.first.y + layout.count.y; ++y)
        draw_row(index, corner, layout, y);
    draw_hard_egg_bands(layout);
    draw_gate_marks(layout);
    if (g->lost != LostTrap::NONE && on_grid(g->lost_cell)) {
        frame_cell(layout, g->lost_cell, std::max(1, layout.cell_size), 2, MAP_LOST);
    }
    draw_player_marker(layout);
    draw_legend(w, h - hint_height(w, h) - 4);
    draw_hint();
}
