// SPDX-License-Identifier: MIT
// Texture sampling at zooms that are no whole number, in a real window (OpenGL under Xvfb) of
// 1000 x 563, the size at which the game's zoom is 563 / 180: every pixel whose centre lies
// inside a drawn quad must show the texel under that centre, as OpenGL's nearest sampling gives
// raylib. The texel is worked out here in double precision from the camera and the rectangles;
// pixels whose centre lies within a thousandth of a texel boundary or of the quad's edge are
// left out, as there float rounding may fall either way. Run by texture_state_test.sh; prints
// each failed case and exits 1, or exits 0.
#include <cmath>
#include <cstdio>

#include "raylib.h"

namespace {

constexpr int WIDTH = 1000;
constexpr int HEIGHT = 563;
constexpr Color BACKGROUND = {0, 0, 0, 255};
constexpr double TIE = 1e-3;

// A texture whose every texel has a colour of its own (up to 256 x 256 x 4), all opaque.
Texture2D numbered_texture(int width, int height) {
    Image image = GenImageColor(width, height, BLANK);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            Color c = {static_cast<unsigned char>(x & 255), static_cast<unsigned char>(y & 255),
                       static_cast<unsigned char>(64 * (x >> 8) + 16 * (y >> 8) + 1), 255};
            ImageDrawPixel(&image, x, y, c);
        }
    }
    Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    return texture;
}

Color texel_colour(int x, int y) {
    return Color{static_cast<unsigned char>(x & 255), static_cast<unsigned char>(y & 255),
                 static_cast<unsigned char>(64 * (x >> 8) + 16 * (y >> 8) + 1), 255};
}

struct Case {
    const char* what;
    int texture_width, texture_height;
    Rectangle source;
    Rectangle dest; // in world units under the camera
    Camera2D camera;
};

// One coordinate of a pixel centre in the source's texels: where it falls, and whether it is
// inside the quad and clear of ties.
struct Axis {
    int texel;
    bool inside;
    bool tie;
};

Axis along(double centre, double offset, double target, double zoom, double dest_at,
           double dest_size, double source_at, double source_size) {
    double world = (centre - offset) / zoom + target;
    double across = (world - dest_at) / dest_size; // 0 at the quad's first edge, 1 at its last
    double texel = source_at + across * source_size;
    double edge_distance = std::fmin(std::fabs(across), std::fabs(1.0 - across)) * dest_size * zoom;
    double fraction = texel - std::floor(texel);
    Axis axis;
    axis.texel = static_cast<int>(std::floor(texel));
    axis.inside = across >= 0.0 && across < 1.0;
    axis.tie = edge_distance < TIE || fraction < TIE || fraction > 1.0 - TIE;
    return axis;
}

// Draws the case and compares every pixel; returns the number that differ.
int run_case(const Case& c, int* compared) {
    Texture2D texture = numbered_texture(c.texture_width, c.texture_height);
    BeginDrawing();
    ClearBackground(BACKGROUND);
    BeginMode2D(c.camera);
    DrawTexturePro(texture, c.source, c.dest, {0, 0}, 0.0f, WHITE);
    EndMode2D();
    Image screen = LoadImageFromScreen();
    EndDrawing();
    int differing = 0;
    *compared = 0;
    const auto* pixels = static_cast<const Color*>(screen.data);
    // A negative source width mirrors: the texels are counted from the source's right edge.
    const double source_x = c.source.width < 0 ? c.source.x - c.source.width : c.source.x;
    for (int sy = 0; sy < screen.height; sy++) {
        Axis v = along(sy + 0.5, c.camera.offset.y, c.camera.target.y, c.camera.zoom, c.dest.y,
                       c.dest.height, c.source.y, c.source.height);
        for (int sx = 0; sx < screen.width; sx++) {
            Axis u = along(sx + 0.5, c.camera.offset.x, c.camera.target.x, c.camera.zoom, c.dest.x,
                           c.dest.width, source_x, c.source.width);
            if (u.tie || v.tie) continue;
            Color want = u.inside && v.inside ? texel_colour(u.texel, v.texel) : BACKGROUND;
            Color seen = pixels[sy * screen.width + sx];
            (*compared)++;
            if (seen.r == want.r && seen.g == want.g && seen.b == want.b) continue;
            if (differing++ < 3) {
                std::printf("  %s: pixel %d,%d is %d %d %d, wanted %d %d %d\n", c.what, sx, sy,
                            seen.r, seen.g, seen.b, want.r, want.g, want.b);
            }
        }
    }
    UnloadImage(screen);
    UnloadTexture(texture);
    return differing;
}

} // namespace

int main() {
    InitWindow(WIDTH, HEIGHT, "sampling");
    if (!IsWindowReady()) return 2;
    if (GetScreenWidth() != WIDTH || GetScreenHeight() != HEIGHT) {
        std::printf("FAIL: the window is %d x %d\n", GetScreenWidth(), GetScreenHeight());
        return 1;
    }
    const float game_zoom = static_cast<float>(HEIGHT) / 180.0f;
    const Vector2 centre = {WIDTH * 0.5f, HEIGHT * 0.5f};
    const Case cases[] = {
        // The main menu's picture, 320 x 180 centred on the world's origin.
        {"a full-window picture",
         320,
         180,
         {0, 0, 320, 180},
         {-160, -90, 320, 180},
         {centre, {0, 0}, 0.0f, game_zoom}},
        // A sprite of the sheet off the window's centre, as the world's cells are drawn.
        {"a sprite",
         192,
         192,
         {32, 96, 32, 32},
         {-52, 4, 32, 32},
         {centre, {-16, 72}, 0.0f, game_zoom}},
        {"a sprite at zoom 2.5, centre between pixels",
         64,
         64,
         {0, 0, 64, 64},
         {3, 5, 64, 64},
         {{100.3f, 70.6f}, {0, 0}, 0.0f, 2.5f}},
        {"zoom 1.7",
         256,
         200,
         {0, 0, 256, 200},
         {10, 10, 256, 200},
         {{13.25f, 17.75f}, {0, 0}, 0.0f, 1.7f}},
        // Shrunk: a 48 px font's glyph (with its padding) drawn at a third, and a picture at 0.6.
        {"a glyph drawn at a third",
         512,
         64,
         {132, 4, 40, 56},
         {200.0f / 3, 40, 40.0f / 3, 56.0f / 3},
         {{0, 0}, {0, 0}, 0.0f, 1.0f}},
        {"a picture at 0.6",
         256,
         256,
         {0, 0, 256, 256},
         {50.5f, 20.25f, 256, 256},
         {{0, 0}, {0, 0}, 0.0f, 0.6f}},
        // Flipped by a negative source width, under the game's zoom.
        {"a mirrored sprite",
         64,
         32,
         {0, 0, -32, 32},
         {-16, -16, 32, 32},
         {centre, {0, 0}, 0.0f, game_zoom}},
    };
    int failures = 0;
    for (const Case& c : cases) {
        int compared = 0;
        int differing = run_case(c, &compared);
        std::printf("%s: %d of %d pixels differ\n", c.what, differing, compared);
        if (differing > 0 || compared < WIDTH * HEIGHT / 2) failures++;
    }
    CloseWindow();
    return failures == 0 ? 0 : 1;
}
