// SPDX-License-Identifier: MIT
// Every shape of window, from 640 x 360 to 2560 x 1080 and a tall 720 x 1280: the menu's words
// and the help's panels lie whole inside the window (the menu's inside the part its picture
// covers), and none covers another or the continue panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game_state.h"
#include "help_view.h"
#include "menu_help.h"
#include "panel_scale.h"
#include "test_host.h"

// Lets messages show rectangles (raylib's type is in the global namespace, where lookup finds
// this).
void PrintTo(const Rectangle& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}

namespace {

struct Shape {
    int w, h;
};
constexpr Shape SHAPES[] = {{1280, 720},  {1280, 800}, {1024, 768}, {800, 600},
                            {2560, 1080}, {720, 1280}, {640, 360},  {1920, 1080}};

bool inside(Rectangle inner, Rectangle outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool overlap(Rectangle a, Rectangle b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The continue panel as the menu draws it: bottom right, in the window's panel style.
Rectangle continue_panel(const Shape& shape) {
    const Panel style = panel_style_for(shape.w, shape.h);
    Panel panel = style;
    panel.h_align = HAlignment::RIGHT;
    panel.v_align = VAlignment::BOTTOM;
    const Vector2 text = MeasureTextEx(g->font, "Y  CONTINUE\n143 EGGS LEFT", style.font_size, 0);
    const PanelLayout at = layout_panel(panel, text, shape.w, shape.h);
    return {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w),
            static_cast<float>(at.h)};
}

class ScreenShapes : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { host_open(host_default_dir()); }
    static void TearDownTestSuite() { host_close(); }
    void SetUp() override { ASSERT_GT(g->font.baseSize, 0) << "the game's font is needed"; }
};

TEST_F(ScreenShapes, MenuWordsFitWholeAndApart) {
    for (const Shape& shape : SHAPES) {
        for (bool can_continue : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << shape.w << " x " << shape.h << (can_continue ? ", a run kept" : ""));
            const MenuHelpLayout layout = menu_help_layout(shape.w, shape.h, can_continue);
            const Rectangle window{0, 0, static_cast<float>(shape.w), static_cast<float>(shape.h)};
            // The picture fills the height, 320 x 180 scaled, centred: the sides of a window
            // wider than 16:9 show only the clear colour.
            const float half = std::min(window.width * 0.5f, 160.0f * window.height / 180.0f);
            const Rectangle picture{window.width * 0.5f - half, 0, 2 * half, window.height};
            EXPECT_TRUE(inside(layout.shown, window));
            std::vector<Rectangle> parts(layout.lines, layout.lines + layout.line_count);
            if (layout.legend_size > 0) parts.insert(parts.end(), layout.legend, layout.legend + 4);
            // Five lines of controls (four without continuing), the legend beside or below.
            EXPECT_EQ(layout.line_count, (can_continue ? 5 : 4) + (layout.legend_size > 0 ? 0 : 4));
            EXPECT_GE(layout.line_size, 12.0f) << "too small to read";
            if (layout.legend_size > 0) {
                EXPECT_GE(layout.legend_size, 18.0f);
            }
            for (size_t i = 0; i < parts.size(); ++i) {
                EXPECT_TRUE(inside(parts[i], picture)) << testing::PrintToString(parts[i]);
                if (can_continue) {
                    EXPECT_FALSE(overlap(parts[i], continue_panel(shape)))
                        << testing::PrintToString(parts[i]);
                }
                for (size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(overlap(parts[i], parts[j]))
                        << testing::PrintToString(parts[i]) << " and "
                        << testing::PrintToString(parts[j]);
            }
        }
    }
}

TEST_F(ScreenShapes, EndScreenWordsFitWholeBelowTheCounters) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(testing::Message() << shape.w << " x " << shape.h);
        const MenuHelpLayout layout = end_help_layout(shape.w, shape.h);
        const Rectangle window{0, 0, static_cast<float>(shape.w), static_cast<float>(shape.h)};
        const float half = std::min(window.width * 0.5f, 160.0f * window.height / 180.0f);
        const Rectangle picture{window.width * 0.5f - half, 0, 2 * half, window.height};
        ASSERT_EQ(layout.line_count, 2);
        EXPECT_GE(layout.line_size, 12.0f);
        EXPECT_FALSE(overlap(layout.lines[0], layout.lines[1]));
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(inside(layout.lines[i], picture))
                << testing::PrintToString(layout.lines[i]);
            // The counters panel: top centre, 24-pixel text, two lines; well above the band.
            EXPECT_GT(layout.lines[i].y, 80.0f);
        }
    }
}

TEST_F(ScreenShapes, HelpPanelsFitWholeAndApart) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(testing::Message() << shape.w << " x " << shape.h);
        const HelpLayout layout = help_layout(shape.w, shape.h);
        const Rectangle window{0, 0, static_cast<float>(shape.w), static_cast<float>(shape.h)};
        std::vector<Rectangle> parts(layout.labels, layout.labels + HELP_LABELS);
        parts.push_back(layout.list);
        EXPECT_GE(layout.style.font_size, 12.0f);
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(inside(parts[i], window)) << testing::PrintToString(parts[i]);
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(overlap(parts[i], parts[j]))
                    << testing::PrintToString(parts[i]) << " and "
                    << testing::PrintToString(parts[j]);
        }
    }
}

} // namespace
