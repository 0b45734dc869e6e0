// SPDX-License-Identifier: MIT
// menu_help.cpp - the main menu's words, drawn by the game rather than into the picture, so that
// they fit whole in every shape of window.
//
// The picture fills the window's height and is cut at the sides of a narrow window: a 4:3 window
// shows its middle 240 columns of 320, a 9:16 one its middle 101. So the picture keeps only what
// fits in the middle (the title, the tagline and the diorama) and the text is laid out here: the
// controls over the picture's dark band (its bottom 56 rows), the legend beside the diorama when
// both sides have room for it, or else in the band with the controls.
#include "menu_help.h"

#include <algorithm>

#include "game_state.h"
#include "panel_scale.h"
#include "sprite_sheet_layout.h"

namespace {

constexpr float PICTURE_HEIGHT = 180.0f; // the picture's rows, which fill the window's height
constexpr float PICTURE_WIDTH = 320.0f;  // and its columns
constexpr float BAND_TOP = 124.0f;       // the picture's row where its dark band begins
constexpr float DIORAMA_HALF = 70.0f;    // columns from the centre to the diorama's edge
constexpr float LEGEND_TOP = 48.0f;      // the rows beside the diorama that the legend uses
constexpr float LEGEND_BOTTOM = 120.0f;
constexpr Color KEY_COLOR{251, 242, 54, 255}; // the picture's yellow
constexpr Color WORD_COLOR{255, 255, 255, 255};
constexpr Color SHADOW{34, 32, 52, 255};
constexpr float MIN_SIZE = 6.0f;     // the smallest text size tried, in steps of 6
constexpr float SPRITE_SCALE = 3.0f; // a legend sprite's cell, in text sizes (the egg fills half)

// One line of the controls: alternating key names (yellow) and words (white), as the picture
// showed them.
struct Part {
    const char* text;
    bool key;
};
struct Line {
    Part parts[8];
    int count;
};

constexpr Line START_LINE{{{"ENTER", true},
                           {", ", false},
                           {"CLICK", true},
                           {" or ", false},
                           {"PAD A", true},
                           {" start", false}},
                          6};
constexpr Line CONTINUE_LINE{{{"C", true}, {" or ", false}, {"PAD Y", true}, {" continue", false}},
                             4};
constexpr Line WALK_LINE{{{"ARROWS", true},
                          {", ", false},
                          {"WASD", true},
                          {", ", false},
                          {"KEYPAD", true},
                          {", ", false},
                          {"MOUSE", true},
                          {" or PAD walk", false}},
                         8};
constexpr Line HELP_LINE{
    {{"F1", true}, {" or ", false}, {"PAD LT", true}, {" while playing: every control", false}}, 4};
constexpr Line QUIT_LINE{{{"ESCAPE", true}, {" or ", false}, {"PAD B", true}, {" quit", false}}, 4};

struct LegendEntry {
    Vector2 sprite;
    const char* name;
    const char* text; // two lines
    Color color;
};
constexpr LegendEntry LEGEND[4] = {
    {SPRITE_ENTITY_EGG, "EGG", "Walk into it\nto break it", {255, 255, 255, 255}},
    {SPRITE_ENTITY_PUSH_EGG, "PUSH EGG", "4 push eggs\nfill a hole", {203, 219, 252, 255}},
    {SPRITE_ENTITY_HARD_EGG, "HARD EGG", "Only a ball\nbreaks it", {155, 173, 183, 255}},
    {SPRITE_ENTITY_BALL, "BALL", "Or a ball\nand an egg", {203, 219, 252, 255}},
};

float line_width(const Line& line, float size) {
    float width = 0;
    for (int i = 0; i < line.count; ++i)
        width += MeasureTextEx(g->font, line.parts[i].text, size, 0).x;
    return width;
}

void draw_text_shadowed(const char* text, Vector2 at, float size, Color color) {
    const float drop = std::max(1.0f, size / 12.0f);
    DrawTextEx(g->font, text, {at.x + drop, at.y + drop}, size, 0, SHADOW);
    DrawTextEx(g->font, text, at, size, 0, color);
}

void draw_line(const Line& line, float centre_x, float y, float size) {
    float x = centre_x - line_width(line, size) * 0.5f;
    for (int i = 0; i < line.count; ++i) {
        const Part& part = line.parts[i];
        draw_text_shadowed(part.text, {x, y}, size, part.key ? KEY_COLOR : WORD_COLOR);
        x += MeasureTextEx(g->font, part.text, size, 0).x;
    }
}

// The legend's lines when it goes into the band: "EGG: walk into it to break it".
Line legend_line(const LegendEntry& entry, char* buffer, int size) {
    int at = 0;
    for (const char* c = entry.text; *c != '\0' && at < size - 1; ++c)
        buffer[at++] = *c == '\n' ? ' ' : *c;
    buffer[at] = '\0';
    return Line{{{entry.name, true}, {": ", false}, {buffer, false}}, 3};
}

// The width of one legend entry beside the diorama: its sprite above its two lines.
float legend_entry_width(const LegendEntry& entry, float size) {
    return std::max(MeasureTextEx(g->font, entry.text, size, 0).x, size * SPRITE_SCALE);
}

float legend_entry_height(const LegendEntry& entry, float size) {
    return size * SPRITE_SCALE + MeasureTextEx(g->font, entry.text, size, 0).y + size * 0.5f;
}

// The largest text size, in steps of 6, at which the legend fits beside the diorama; 0 if none.
// Below 18 it is too small to read there, and goes into the band instead.
float legend_side_size(float side_width, float side_height) {
    for (float size = panel_font_size(GetScreenWidth(), GetScreenHeight()); size >= 18.0f;
         size -= 6.0f) {
        bool fits = true;
        for (int i = 0; i < 4; i += 2) {
            const float w = std::max(legend_entry_width(LEGEND[i], size),
                                     legend_entry_width(LEGEND[i + 1], size));
            const float h =
                legend_entry_height(LEGEND[i], size) + legend_entry_height(LEGEND[i + 1], size);
            fits = fits && w <= side_width * 0.9f && h <= side_height;
        }
        if (fits) return size;
    }
    return 0.0f;
}

void draw_legend_entry(const LegendEntry& entry, float centre_x, float top, float size) {
    const float sprite = size * SPRITE_SCALE;
    DrawTexturePro(g->spritesheet,
                   {entry.sprite.x, entry.sprite.y, SPRITE_CELL_SIZE, SPRITE_CELL_SIZE},
                   {centre_x - sprite * 0.5f, top, sprite, sprite}, {0, 0}, 0.0f, WHITE);
    // Each of the two lines centred under the sprite.
    const char* second = entry.text;
    while (*second != '\n' && *second != '\0')
        ++second;
    char first[32];
    const int length = std::min(static_cast<int>(second - entry.text), 31);
    std::copy(entry.text, entry.text + length, first);
    first[length] = '\0';
    const float y = top + sprite + size * 0.25f;
    draw_text_shadowed(first, {centre_x - MeasureTextEx(g->font, first, size, 0).x * 0.5f, y}, size,
                       entry.color);
    if (*second == '\n') {
        ++second;
        draw_text_shadowed(second,
                           {centre_x - MeasureTextEx(g->font, second, size, 0).x * 0.5f, y + size},
                           size, entry.color);
    }
}

} // namespace

void draw_menu_help() {
    const float w = static_cast<float>(GetScreenWidth());
    const float h = static_cast<float>(GetScreenHeight());
    const float zoom = h / PICTURE_HEIGHT;
    auto row_y = [&](float row) { return h * 0.5f + (row - PICTURE_HEIGHT * 0.5f) * zoom; };

    // The picture's part of the window: all of it, but in a window wider than 16:9.
    const float shown_half = std::min(w * 0.5f, PICTURE_WIDTH * 0.5f * zoom);
    const float shown_left = w * 0.5f - shown_half;
    const float shown_right = w * 0.5f + shown_half;

    // The legend beside the diorama, two entries a side, where both sides have room.
    const float side_w = shown_half - DIORAMA_HALF * zoom;
    const float side_top = row_y(LEGEND_TOP);
    const float legend_size =
        side_w > 0 ? legend_side_size(side_w, row_y(LEGEND_BOTTOM) - side_top) : 0.0f;
    if (legend_size > 0) {
        for (int i = 0; i < 4; i += 2) {
            const float x = i == 0 ? shown_left + side_w * 0.5f : shown_right - side_w * 0.5f;
            draw_legend_entry(LEGEND[i], x, side_top, legend_size);
            draw_legend_entry(LEGEND[i + 1], x,
                              side_top + legend_entry_height(LEGEND[i], legend_size), legend_size);
        }
    }

    Line lines[9];
    char legend_text[4][32];
    int count = 0;
    const bool can_continue = g->run_kept || g->autosave.file_holds_run;
    lines[count++] = START_LINE;
    if (can_continue) lines[count++] = CONTINUE_LINE;
    lines[count++] = WALK_LINE;
    lines[count++] = HELP_LINE;
    lines[count++] = QUIT_LINE;
    if (legend_size == 0) {
        for (int i = 0; i < 4; ++i)
            lines[count++] = legend_line(LEGEND[i], legend_text[i], 32);
    }

    // The band, less the continue panel in its corner: beside it in a wide window, above it in
    // a tall one.
    const float margin = std::max(4.0f, h / 90.0f);
    float left = shown_left + margin;
    float right = shown_right - margin;
    const float top = row_y(BAND_TOP) + margin;
    float bottom = h - margin;
    if (can_continue) {
        const Panel panel = scaled_panel_style();
        const Vector2 text =
            MeasureTextEx(g->font, "C  CONTINUE\n000 EGGS LEFT", panel.font_size, 0);
        const float frame = 2.0f * (panel.padding + panel.border_thickness);
        if (w > h) {
            left += text.x + frame;
            right -= text.x + frame;
        } else {
            bottom -= text.y + frame;
        }
    }
    float size = 48.0f;
    float widest = 0;
    for (; size > MIN_SIZE; size -= 6.0f) {
        widest = 0;
        for (int i = 0; i < count; ++i)
            widest = std::max(widest, line_width(lines[i], size));
        if (widest <= right - left && size * 1.2f * static_cast<float>(count) <= bottom - top)
            break;
    }
    const float step = size * 1.2f;
    float y = top + (bottom - top - step * static_cast<float>(count)) * 0.5f;
    for (int i = 0; i < count; ++i, y += step)
        draw_line(lines[i], (left + right) * 0.5f, y, size);
}
