// SPDX-License-Identifier: MIT
// text_panel.cpp - framed text panels and the style the game's panels share.
#include "text_panel.h"

#include <algorithm>

#include "game_state.h"

Panel counters_panel_style() {
    return Panel{
        .font_size = 24,
        .spacing = 0,
        .text_colors = {{245, 245, 245, 255}, {80, 80, 80, 255}, {80, 80, 80, 255}},
        .background_colors = {{130, 130, 130, 255}, {200, 200, 200, 255}, {80, 80, 80, 255}},
        .border_color = {80, 80, 80, 255},
        .padding = 4,
        .border_thickness = 4,
        .min_size = {0, 0},
        .h_align = HAlignment::CENTER,
        .v_align = VAlignment::TOP,
        .position = {0, 0},
    };
}

// One axis of the panel: the measured extent plus padding and outline on both sides.
static int32_t panel_extent(float measured, const Panel& panel, int32_t min_size) {
    float extent = (((measured + panel.padding) + panel.padding) + panel.border_thickness) +
                   panel.border_thickness;
    return std::max(static_cast<int32_t>(extent), min_size);
}

// Where a span sits along one axis; both alignments name these four places.
enum class AxisPlace {
    START,
    CENTER,
    END,
    ABSOLUTE
};

static AxisPlace axis_place(HAlignment alignment) {
    switch (alignment) {
    case HAlignment::LEFT:
        return AxisPlace::START;
    case HAlignment::CENTER:
        return AxisPlace::CENTER;
    case HAlignment::RIGHT:
        return AxisPlace::END;
    case HAlignment::ABSOLUTE:
        return AxisPlace::ABSOLUTE;
    }
    return AxisPlace::ABSOLUTE;
}

static AxisPlace axis_place(VAlignment alignment) {
    switch (alignment) {
    case VAlignment::TOP:
        return AxisPlace::START;
    case VAlignment::CENTER:
        return AxisPlace::CENTER;
    case VAlignment::BOTTOM:
        return AxisPlace::END;
    case VAlignment::ABSOLUTE:
        return AxisPlace::ABSOLUTE;
    }
    return AxisPlace::ABSOLUTE;
}

// Start of a span of `size` pixels in a window of `window` pixels, by place.
static int32_t aligned_start(AxisPlace place, int32_t size, int window, int32_t absolute) {
    switch (place) {
    case AxisPlace::START:
        return 0;
    case AxisPlace::CENTER:
        return static_cast<int32_t>(static_cast<float>(window) * 0.5f -
                                    static_cast<float>(size) * 0.5f);
    case AxisPlace::END:
        return window - size;
    case AxisPlace::ABSOLUTE:
        return absolute;
    }
    return absolute;
}

PanelLayout layout_panel(const Panel& panel, Vector2 text_size, int screen_w, int screen_h) {
    PanelLayout layout{};
    layout.w = panel_extent(text_size.x, panel, panel.min_size[0]);
    layout.h = panel_extent(text_size.y, panel, panel.min_size[1]);
    layout.y = aligned_start(axis_place(panel.v_align), layout.h, screen_h, panel.position[1]);
    layout.x = aligned_start(axis_place(panel.h_align), layout.w, screen_w, panel.position[0]);
    // Highlighted when the rectangle holds the window's origin, edges included.
    bool holds_origin =
        layout.x <= 0 && layout.x + layout.w >= 0 && layout.y <= 0 && layout.y + layout.h >= 0;
    layout.state = holds_origin ? 1 : 0;
    return layout;
}

void text_panel(const Panel& panel, const char* text) {
    Vector2 text_size = MeasureTextEx(g->font, text, panel.font_size, panel.spacing);
    // The window size is read only where the alignment needs it.
    bool needs_h = panel.v_align == VAlignment::CENTER || panel.v_align == VAlignment::BOTTOM;
    bool needs_w = panel.h_align == HAlignment::CENTER || panel.h_align == HAlignment::RIGHT;
    int screen_h = needs_h ? GetScreenHeight() : 0;
    int screen_w = needs_w ? GetScreenWidth() : 0;
    PanelLayout at = layout_panel(panel, text_size, screen_w, screen_h);

    DrawRectangle(at.x, at.y, at.w, at.h, panel.background_colors[at.state]);
    Rectangle outline{static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w),
                      static_cast<float>(at.h)};
    DrawRectangleLinesEx(outline, panel.border_thickness, panel.border_color);
    Vector2 text_at{static_cast<float>(at.x) + panel.padding + panel.border_thickness,
                    static_cast<float>(at.y) + panel.padding + panel.border_thickness};
    DrawTextEx(g->font, text, text_at, panel.font_size, panel.spacing, panel.text_colors[at.state]);
}
