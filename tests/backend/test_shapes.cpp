// SPDX-License-Identifier: MIT
// Filled rectangles and rectangle outlines, read back from the screen pixel by pixel.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "backend_testing.h"
#include "raylib.h"

namespace {

constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;
constexpr Color BACKGROUND = {0, 0, 80, 255};

// Each test runs in a window of its own, opened before its body and closed after it, so no drawing
// carries over between tests.
class Shapes : public ::testing::Test {
  protected:
    void SetUp() override {
        // The final 0 keeps a driver already chosen in the environment. This must come before
        // InitWindow, as SDL picks its video driver when video starts.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(WIDTH, HEIGHT, "shapes");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is drawn
        // without a window.
        ASSERT_TRUE(IsWindowReady());
        BackendSetFixedFrameTime(1.0f / 60.0f);
    }
    void TearDown() override { CloseWindow(); }
};

bool same(Color a, Color b) {
    return ColorIsEqual(a, b);
}

// Whether pixel (x, y) lies in the outline of `rec` with bands `thick` wide, by brute force.
bool in_outline(int x, int y, Rectangle rec, int thick) {
    // The casts drop fractions, so this reference only suits rectangles with whole-number
    // coordinates.
    int left = static_cast<int>(rec.x);
    int top = static_cast<int>(rec.y);
    int right = left + static_cast<int>(rec.width);
    int bottom = top + static_cast<int>(rec.height);
    bool outer = x >= left && x < right && y >= top && y < bottom;
    // When the bands meet or overlap, this range is empty and the whole rectangle counts as
    // outline. For {5, 30, 9, 9} with thickness 4 only pixel (9, 34) is inner.
    bool inner = x >= left + thick && x < right - thick && y >= top + thick && y < bottom - thick;
    return outer && !inner;
}

TEST_F(Shapes, FilledRectangleCoversExactlyItsPixels) {
    BeginDrawing();
    ClearBackground(BACKGROUND);
    DrawRectangle(10, 5, 7, 3, RED);
    DrawPixel(40, 40, GREEN);
    // The screen is read before EndDrawing because a presented back buffer need not keep its
    // contents.
    Image screen = LoadImageFromScreen();
    EndDrawing();
    ASSERT_EQ(screen.width, WIDTH);
    ASSERT_EQ(screen.height, HEIGHT);
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < WIDTH; x++) {
            // Right and bottom edges are exclusive: 10 + 7 = 17 and 5 + 3 = 8.
            bool in_rect = x >= 10 && x < 17 && y >= 5 && y < 8;
            Color want = in_rect ? RED : (x == 40 && y == 40 ? GREEN : BACKGROUND);
            // ASSERT stops at the first wrong pixel, where EXPECT could report up to 3072 of them.
            ASSERT_TRUE(same(GetImageColor(screen, x, y), want)) << "pixel " << x << "," << y;
        }
    }
    UnloadImage(screen);
}

// A translucent colour shows any pixel drawn twice: the four bands must not overlap.
TEST_F(Shapes, OutlineIsFourNonOverlappingBandsInsideTheRectangle) {
    struct Case {
        Rectangle rec;
        int thick;
    };
    const Case cases[] = {
        {{10, 10, 20, 12}, 3},
        {{0, 0, 64, 48}, 1},
        {{5, 30, 9, 9}, 4},
    };
    const Color ink = {255, 200, 0, 128};
    for (const Case& c : cases) {
        BeginDrawing();
        ClearBackground(BACKGROUND);
        DrawRectangleLinesEx(c.rec, static_cast<float>(c.thick), ink);
        Image screen = LoadImageFromScreen();
        EndDrawing();
        Color band = {};
        bool band_seen = false;
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                Color got = GetImageColor(screen, x, y);
                if (!in_outline(x, y, c.rec, c.thick)) {
                    ASSERT_TRUE(same(got, BACKGROUND)) << "outside pixel " << x << "," << y;
                    continue;
                }
                // The first outline pixel becomes the reference for the rest, so a corner blended
                // twice would stand out: its red would be near 192 instead of 128.
                if (!band_seen) band = got;
                band_seen = true;
                ASSERT_TRUE(same(got, band)) << "band pixel " << x << "," << y;
            }
        }
        ASSERT_TRUE(band_seen);
        // One blend at alpha 128 gives red 255 * 128 / 255 = 128 and blue 80 * 127 / 255, about
        // 40. The tolerance of 2 allows for rounding.
        EXPECT_NEAR(band.r, 128, 2);
        EXPECT_NEAR(band.b, 40, 2);
        UnloadImage(screen);
    }
}

TEST_F(Shapes, OutlineThickerThanTheRectangleFillsIt) {
    BeginDrawing();
    ClearBackground(BACKGROUND);
    // Thickness 8 exceeds half of both sides, so the bands would cross; the expected result is the
    // plain 10 x 6 fill.
    DrawRectangleLinesEx(Rectangle{4, 4, 10, 6}, 8.0f, WHITE);
    DrawRectangleLines(30, 20, 5, 4, RED);
    Image screen = LoadImageFromScreen();
    EndDrawing();
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < WIDTH; x++) {
            Color want = BACKGROUND;
            if (x >= 4 && x < 14 && y >= 4 && y < 10) want = WHITE;
            // This outline leaves a 3 x 2 hole, x 31 to 33 and y 21 to 22, which must stay
            // background.
            if (in_outline(x, y, Rectangle{30, 20, 5, 4}, 1)) want = RED;
            ASSERT_TRUE(same(GetImageColor(screen, x, y), want)) << "pixel " << x << "," << y;
        }
    }
    UnloadImage(screen);
}

// Under a camera a world point p lands at (p - target) * zoom rotated about the offset; checked
// pixel by pixel against that formula applied by hand to the rectangle's corners.
TEST_F(Shapes, CameraScalesAndRotatesAboutTheOffset) {
    // Rotations are multiples of 90 degrees, so the drawn rectangle stays axis-aligned and a
    // min/max box describes it exactly.
    const Camera2D cameras[] = {
        {{32, 24}, {12, 11}, 0.0f, 3.0f},
        {{32, 24}, {12, 11}, 90.0f, 3.0f},
        {{32, 24}, {12, 11}, 180.0f, 2.0f},
        {{20, 30}, {10, 10}, -90.0f, 4.0f},
    };
    const Rectangle world = {10, 10, 5, 2};
    for (const Camera2D& cam : cameras) {
        BeginDrawing();
        ClearBackground(BACKGROUND);
        BeginMode2D(cam);
        DrawRectangleRec(world, RED);
        EndMode2D();
        Image screen = LoadImageFromScreen();
        EndDrawing();
        // The screen box of the rotated rectangle, from its two opposite corners.
        double a = cam.rotation * M_PI / 180.0;
        // Holds min x, min y, max x, max y, seeded so that the first corner replaces all four.
        double box[4] = {1e9, 1e9, -1e9, -1e9};
        for (Vector2 corner :
             {Vector2{world.x, world.y}, Vector2{world.x + world.width, world.y + world.height}}) {
            // For the second camera, corner (10, 10) gives (-6, -3) and lands at (35, 18), while
            // (15, 12) gives (9, 3) and lands at (29, 33).
            double dx = (corner.x - cam.target.x) * cam.zoom;
            double dy = (corner.y - cam.target.y) * cam.zoom;
            double sx = dx * cos(a) - dy * sin(a) + cam.offset.x;
            double sy = dx * sin(a) + dy * cos(a) + cam.offset.y;
            // Rotation can swap which corner is leftmost or topmost, hence min and max on both.
            box[0] = std::min(box[0], sx);
            box[1] = std::min(box[1], sy);
            box[2] = std::max(box[2], sx);
            box[3] = std::max(box[3], sy);
        }
        int covered = 0;
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                // Pixel centres are tested. Box edges fall on whole pixels here, so centres lie
                // half a pixel away and rounding in sin and cos cannot change the answer.
                bool in =
                    x + 0.5 > box[0] && x + 0.5 < box[2] && y + 0.5 > box[1] && y + 0.5 < box[3];
                covered += in;
                ASSERT_TRUE(same(GetImageColor(screen, x, y), in ? RED : BACKGROUND))
                    << "rotation " << cam.rotation << " pixel " << x << "," << y;
            }
        }
        // Guards the reference itself: a box partly off screen or collapsed would cover too few
        // pixels. At zoom 3 the area is 5 * 2 * 9 = 90.
        EXPECT_EQ(covered, static_cast<int>(world.width * world.height * cam.zoom * cam.zoom));
        UnloadImage(screen);
    }
}

} // namespace
