// SPDX-License-Identifier: MIT
// Panel geometry: size from the text, placement by alignment, highlight rule, min_size.
#include <gtest/gtest.h>

#include "text_panel.h"

namespace {

Panel panel_with(HAlignment h, VAlignment v) {
    Panel panel = counters_panel_style();
    panel.h_align = h;
    panel.v_align = v;
    return panel;
}

TEST(PanelLayout, HugsTheTextWithPaddingAndOutline) {
    // 16 wider and taller than the measured text, after truncation.
    PanelLayout at = layout_panel(counters_panel_style(), {200.9f, 78.5f}, 1280, 720);
    EXPECT_EQ(at.w, 216);
    EXPECT_EQ(at.h, 94);
    EXPECT_EQ(at.y, 0);
    EXPECT_EQ(at.x, 532); // 640 - 108
    EXPECT_EQ(at.state, 0);
}

TEST(PanelLayout, PlacesByAlignment) {
    struct Case {
        HAlignment h;
        VAlignment v;
        int32_t x, y;
    };
    // Text 84 x 34 gives a 100 x 50 panel in a 1000 x 600 window.
    const Case cases[] = {
        {HAlignment::LEFT, VAlignment::TOP, 0, 0},
        {HAlignment::CENTER, VAlignment::CENTER, 450, 275},
        {HAlignment::RIGHT, VAlignment::BOTTOM, 900, 550},
        {HAlignment::ABSOLUTE, VAlignment::ABSOLUTE, -30, 2000},
    };
    for (const Case& c : cases) {
        Panel panel = panel_with(c.h, c.v);
        panel.position[0] = -30;
        panel.position[1] = 2000;
        PanelLayout at = layout_panel(panel, {84, 34}, 1000, 600);
        EXPECT_EQ(at.x, c.x) << static_cast<int>(c.h);
        EXPECT_EQ(at.y, c.y) << static_cast<int>(c.v);
        EXPECT_EQ(at.w, 100);
        EXPECT_EQ(at.h, 50);
    }
}

TEST(PanelLayout, CentringTruncatesTowardZero) {
    Panel panel = counters_panel_style();
    struct Case {
        float text_w;
        int window_w;
        int32_t x;
        int state;
    };
    const Case cases[] = {
        {983, 1000, 0, 1},    // one pixel narrower: 0.5 truncates to 0, highlighted
        {982, 1000, 1, 0},    // two pixels narrower: x = 1, normal
        {984, 1000, 0, 1},    // as wide as the window
        {1084, 1000, -50, 1}, // wider: negative x, still holds the origin
        {83, 101, 1, 0},      // odd sizes: 50.5 - 49.5
    };
    for (const Case& c : cases) {
        PanelLayout at = layout_panel(panel, {c.text_w, 10}, c.window_w, 600);
        EXPECT_EQ(at.x, c.x) << c.text_w;
        EXPECT_EQ(at.state, c.state) << c.text_w;
    }
    // Negative centring truncates toward zero too: -0.5 becomes 0.
    PanelLayout at = layout_panel(panel, {985, 10}, 1000, 600);
    EXPECT_EQ(at.x, 0);
}

TEST(PanelLayout, HighlightsWhenTheRectangleHoldsTheOrigin) {
    EXPECT_EQ(layout_panel(panel_with(HAlignment::LEFT, VAlignment::TOP), {50, 20}, 800, 600).state,
              1);
    EXPECT_EQ(
        layout_panel(panel_with(HAlignment::RIGHT, VAlignment::TOP), {50, 20}, 800, 600).state, 0);
    Panel touching = panel_with(HAlignment::ABSOLUTE, VAlignment::ABSOLUTE);
    touching.position[0] = -66; // right edge exactly at x = 0
    touching.position[1] = -36; // bottom edge exactly at y = 0
    EXPECT_EQ(layout_panel(touching, {50, 20}, 800, 600).state, 1);
    touching.position[0] = -67;
    EXPECT_EQ(layout_panel(touching, {50, 20}, 800, 600).state, 0);
}

TEST(PanelLayout, MinSizeWinsPerAxis) {
    Panel panel = counters_panel_style();
    panel.min_size[0] = 300;
    panel.min_size[1] = 10;
    PanelLayout at = layout_panel(panel, {100, 40}, 1280, 720);
    EXPECT_EQ(at.w, 300);
    EXPECT_EQ(at.h, 56);
    EXPECT_EQ(at.x, 490);
}

TEST(PanelLayout, EmptyMeasureStillGivesTheFrame) {
    // A font that failed to load measures as zero: the frame alone remains.
    PanelLayout at = layout_panel(counters_panel_style(), {0, 0}, 1280, 720);
    EXPECT_EQ(at.w, 16);
    EXPECT_EQ(at.h, 16);
    EXPECT_EQ(at.x, 632);
}

} // namespace
