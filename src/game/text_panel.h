// SPDX-License-Identifier: MIT
// text_panel.h - a block of text inside a filled, outlined rectangle placed by alignment.
#pragma once

#include <cstdint>

#include "raylib.h"

enum class HAlignment : int64_t {
    LEFT,
    CENTER,
    RIGHT,
    ABSOLUTE,
};

enum class VAlignment : int64_t {
    TOP,
    CENTER,
    BOTTOM,
    ABSOLUTE,
};

// Style and placement of one panel.
struct Panel {
    float font_size;            // text size handed to raylib, pixels
    float spacing;              // extra space between characters
    Color text_colors[3];       // by state: 0 normal, 1 highlighted, 2 unused
    Color background_colors[3]; // fill by state, indexed like text_colors
    Color border_color;         // outline, every state
    float padding;              // gap between outline and text on each side
    float border_thickness;     // outline width on each side
    int32_t min_size[2];        // smallest width, height
    HAlignment h_align;         // horizontal placement
    VAlignment v_align;         // vertical placement
    int32_t position[2];        // top-left x, y for the ABSOLUTE alignments
};

// Where a panel lands and in which state it is drawn.
struct PanelLayout {
    int32_t x, y, w, h; // window pixels
    int state;          // 0 normal, 1 highlighted
};

// The style of the counters panels, which the game's other panels share.
Panel counters_panel_style();

// Size, place and state of a panel for a measured text size and a window size.
PanelLayout layout_panel(const Panel& panel, Vector2 text_size, int screen_w, int screen_h);

// Draws one panel with g->font; call between BeginDrawing and EndDrawing.
void text_panel(const Panel& panel, const char* text);
