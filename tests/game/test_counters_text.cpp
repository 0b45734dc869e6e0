// SPDX-License-Identifier: MIT
// The counters' words and numbers, read back from the screen: the panel the game draws over a
// running screen must be, pixel for pixel, the panel of the text the player is meant to read.
// The reference is drawn alone on a cleared frame with the same font and style; the panel is
// opaque, so what lies under it in the game's frame cannot change a pixel inside it.
#include <gtest/gtest.h>

#include <string>

#include "game_state.h"
#include "test_host.h"
#include "text_panel.h"

namespace {

class CountersText : public ::testing::Test {
  protected:
    void SetUp() override {
        host_open(host_default_dir());
        host_frames(2);
    }
    void TearDown() override { host_close(); }
};

// Where the counters panel of `text` lands in the current window.
PanelLayout counters_layout(const std::string& text) {
    const Panel style = counters_panel_style();
    const Vector2 size = MeasureTextEx(g->font, text.c_str(), style.font_size, style.spacing);
    return layout_panel(style, size, GetScreenWidth(), GetScreenHeight());
}

// The count of pixels inside `expected`'s panel that differ between the game's last frame and
// that panel drawn alone; -1 when the frames cannot be read.
int panel_differences(const std::string& expected) {
    Image game = host_capture();
    BeginDrawing();
    ClearBackground(BLACK);
    text_panel(counters_panel_style(), expected.c_str());
    EndDrawing();
    Image reference = host_capture();
    const PanelLayout at = counters_layout(expected);
    int differing = game.data && reference.data ? 0 : -1;
    for (int y = at.y; differing >= 0 && y < at.y + at.h; ++y) {
        for (int x = at.x; x < at.x + at.w; ++x) {
            const Color a = GetImageColor(game, x, y);
            const Color b = GetImageColor(reference, x, y);
            differing += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    }
    UnloadImage(game);
    UnloadImage(reference);
    return differing;
}

TEST_F(CountersText, PlayingScreenShowsDestroyedLeftAndSteps) {
    const struct {
        int destroyed, total, steps;
        const char* text;
    } cases[] = {
        {0, 143, 0, "0 EGGS DESTROYED\n143 EGGS LEFT\n0 total steps"},
        {7, 143, 28, "7 EGGS DESTROYED\n136 EGGS LEFT\n28 total steps"},
        {142, 143, 1167, "142 EGGS DESTROYED\n1 EGGS LEFT\n1167 total steps"},
        // The frame of the last egg still shows the playing screen's counters.
        {143, 143, 99999, "143 EGGS DESTROYED\n0 EGGS LEFT\n99999 total steps"},
    };
    host_tap(KEY_ENTER);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        g->screen = Screen::PLAYING;
        g->eggs_destroyed = c.destroyed;
        g->eggs_total = c.total;
        g->steps = c.steps;
        ASSERT_TRUE(host_frame());
        EXPECT_EQ(panel_differences(c.text), 0);
    }
}

TEST_F(CountersText, EndScreenShowsDestroyedAndSteps) {
    const struct {
        int destroyed, steps;
        const char* text;
    } cases[] = {
        {143, 1168, "143 EGGS DESTROYED\n1168 total steps"},
        {143, 99999, "143 EGGS DESTROYED\n99999 total steps"},
        {5, 12, "5 EGGS DESTROYED\n12 total steps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        g->screen = Screen::END_SCREEN;
        g->eggs_destroyed = c.destroyed;
        g->steps = c.steps;
        ASSERT_TRUE(host_frame());
        EXPECT_EQ(panel_differences(c.text), 0);
    }
}

// The comparison itself tells texts apart: a count off by one, a word changed, or a line
// missing is seen in the pixels.
TEST_F(CountersText, ANearMissIsSeen) {
    host_tap(KEY_ENTER);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    g->eggs_destroyed = 7;
    g->eggs_total = 143;
    g->steps = 28;
    ASSERT_TRUE(host_frame());
    for (const char* wrong :
         {"8 EGGS DESTROYED\n136 EGGS LEFT\n28 total steps",
          "7 EGGS DESTROYED\n136 EGGS LEFT\n28 TOTAL STEPS", "7 EGGS DESTROYED\n136 EGGS LEFT",
          "7 EGGS DESTROYED\n28 total steps"}) {
        SCOPED_TRACE(wrong);
        EXPECT_GT(panel_differences(wrong), 0);
        ASSERT_TRUE(host_frame()); // the game's frame again, for the next comparison
    }
}

} // namespace
