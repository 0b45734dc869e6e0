// SPDX-License-Identifier: MIT
// panel_scale.cpp - panel sizes that follow the window.
//
// NOTE: the font's pixels are a twelfth of its size, so at multiples of 12 every glyph pixel is
// whole; multiples of 6 give half steps between, for windows that sit between two of them.
#include "panel_scale.h"

#include <algorithm>
#include <cmath>

float panel_font_size(int screen_w, int screen_h) {
    // One step of 6 for every 180 rows of the window, or every 240 columns where the window is
    // narrower than 4:3.
    const float steps =
        std::min(static_cast<float>(screen_w) / 240.0f, static_cast<float>(screen_h) / 180.0f);
    return std::max(12.0f, 6.0f * std::floor(steps));
}

Panel scaled_panel_style() {
    return panel_style_for(GetScreenWidth(), GetScreenHeight());
}

Panel panel_style_for(int screen_w, int screen_h) {
    Panel panel = counters_panel_style();
    const float size = panel_font_size(screen_w, screen_h);
    panel.font_size = size;
    panel.padding = std::max(2.0f, std::round(size / 6.0f));
    panel.border_thickness = panel.padding;
    return panel;
}
