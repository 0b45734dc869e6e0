// SPDX-License-Identifier: MIT
// The end screen's picture against the counters panel drawn over it: the title must stay clear
// of the panel in every window from 640 x 360 up, whatever the counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game_state.h"
#include "test_host.h"
#include "text_panel.h"

namespace {

// The title's fill colours; the sky, stars and confetti never use them inside the panel's reach.
constexpr Color TITLE_COLOURS[] = {
    {255, 255, 255, 255}, {238, 195, 154, 255}, {217, 160, 102, 255}};

bool is_title_colour(Color c) {
    for (Color t : TITLE_COLOURS) {
        if (c.r == t.r && c.g == t.g && c.b == t.b && c.a == t.a) return true;
    }
    return false;
}

class EndScreenPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        host_open(host_default_dir());
        picture_ = LoadImage("assets/end_screen_bg.png");
        ASSERT_EQ(picture_.width, 320);
    }
    void TearDown() override {
        UnloadImage(picture_);
        host_close();
    }
    Image picture_{};
};

TEST_F(EndScreenPicture, TheTitleStaysClearOfTheCountersPanel) {
    // The widest counts a run can show.
    const char* text = "143 EGGS DESTROYED\n99999 total steps";
    const Vector2 text_size = MeasureTextEx(g->font, text, 24, 0);
    ASSERT_GT(text_size.y, 40.0f) << "the font did not load";
    const struct {
        int w, h;
    } windows[] = {{640, 360}, {800, 450}, {1280, 720}, {640, 480}, {1000, 400}, {1920, 1080}};
    for (auto window : windows) {
        SCOPED_TRACE(testing::Message() << window.w << " x " << window.h);
        const PanelLayout panel =
            layout_panel(counters_panel_style(), text_size, window.w, window.h);
        // The background camera: the 320 x 180 picture fills the height, centred.
        const float scale = static_cast<float>(window.h) / 180.0f;
        const float left = static_cast<float>(window.w) * 0.5f - 160.0f * scale;
        const float px = static_cast<float>(panel.x);
        const float pw = static_cast<float>(panel.w);
        const float ph = static_cast<float>(panel.y + panel.h);
        const int x0 = std::max(0, static_cast<int>(std::floor((px - left) / scale)));
        const int x1 = std::min(319, static_cast<int>(std::ceil((px + pw - left) / scale)));
        const int y1 = std::min(179, static_cast<int>(std::ceil(ph / scale)));
        int covered = 0;
        for (int y = 0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (is_title_colour(GetImageColor(picture_, x, y))) ++covered;
            }
        }
        EXPECT_EQ(covered, 0) << "title pixels under the panel (picture rows 0-" << y1 << ")";
    }
}

} // namespace
