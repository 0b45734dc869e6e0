// SPDX-License-Identifier: MIT
// The main menu's words are worked out once and drawn again from what was kept: they must still
// follow every change of window size, the continue line coming and going, and a font with other
// measures. Read back from the screen: every yellow key name in the picture's band lies in a
// line where the layout for the window as it is now puts one, and each such line has some.
#include <gtest/gtest.h>

#include <vector>

#include "assets.h"
#include "game_state.h"
#include "menu_help.h"
#include "test_host.h"

namespace {

constexpr Color KEY_YELLOW{251, 242, 54, 255};

struct Check {
    int outside;            // yellow pixels of the band outside every line
    std::vector<int> lines; // yellow pixels in each line
};

// The menu's band, read back: where its yellow pixels are, line by line.
Check yellow_in_band(bool can_continue) {
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    const MenuHelpLayout layout = menu_help_layout(w, h, can_continue);
    Image shot = host_capture();
    Check check{0, std::vector<int>(layout.line_count, 0)};
    if (shot.data == nullptr || shot.width != w || shot.height != h) {
        check.outside = -1;
        return check;
    }
    // The band begins at the picture's row 124 of 180.
    const float height = static_cast<float>(h);
    const int band_top = static_cast<int>(height * 0.5f + (124.0f - 90.0f) * height / 180.0f);
    for (int y = band_top; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color c = GetImageColor(shot, x, y);
            if (c.r != KEY_YELLOW.r || c.g != KEY_YELLOW.g || c.b != KEY_YELLOW.b) continue;
            const float px = static_cast<float>(x);
            const float py = static_cast<float>(y);
            bool in_line = false;
            for (int i = 0; i < layout.line_count; ++i) {
                const Rectangle& r = layout.lines[i];
                if (px >= r.x - 1 && px <= r.x + r.width + 1 && py >= r.y - 1 &&
                    py <= r.y + r.height + 1) {
                    ++check.lines[i];
                    in_line = true;
                }
            }
            if (!in_line) ++check.outside;
        }
    }
    UnloadImage(shot);
    return check;
}

struct Step {
    int w, h;
    bool can_continue;
};

TEST(MenuWordsKept, FollowTheWindowTheContinueLineAndTheFont) {
    host_open(host_default_dir());
    ASSERT_GT(g->font.baseSize, 0) << "the game's font is needed";
    const Font game_font = g->font;
    // The game's font with wider letters: the same atlas, each glyph's advance grown.
    std::vector<GlyphInfo> wide_glyphs(game_font.glyphs, game_font.glyphs + game_font.glyphCount);
    for (GlyphInfo& glyph : wide_glyphs)
        glyph.advanceX += game_font.baseSize / 4;
    Font wider = game_font;
    wider.glyphs = wide_glyphs.data();
    const Step steps[] = {{1280, 720, false}, {1280, 720, true}, {900, 900, true},
                          {900, 900, false},  {640, 360, false}, {1920, 1080, true},
                          {1280, 720, false}};
    for (int with_wider = 0; with_wider < 2; ++with_wider) {
        // Another font: other measures, so other lines, though the window is the same.
        g->font = with_wider ? wider : game_font;
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message()
                         << step.w << " x " << step.h << (step.can_continue ? ", continue" : "")
                         << (with_wider ? ", wider letters" : ""));
            SetWindowSize(step.w, step.h);
            g->run_kept = step.can_continue;
            host_frames(2);
            const Check check = yellow_in_band(step.can_continue);
            EXPECT_EQ(check.outside, 0);
            for (size_t i = 0; i < check.lines.size(); ++i)
                EXPECT_GT(check.lines[i], 0) << "line " << i << " has a key name";
        }
    }
    g->font = game_font;
    g->run_kept = false;
    host_close();
}

} // namespace
