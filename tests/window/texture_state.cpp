// SPDX-License-Identifier: MIT
// Textures made between draws, in a real window (OpenGL under Xvfb): a texture made after
// another was drawn must not change how the next draws come out. Run by texture_state_test.sh;
// prints each failed check and exits 1, or exits 0.
#include <cstdio>

#include "raylib.h"

namespace {

int failures = 0;

bool same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void check(bool ok, const char* what, Color seen, Color wanted) {
    if (ok) return;
    std::printf("FAIL: %s: %d %d %d %d, wanted %d %d %d %d\n", what, seen.r, seen.g, seen.b, seen.a,
                wanted.r, wanted.g, wanted.b, wanted.a);
    failures++;
}

Color pixel(const Image& image, int x, int y) {
    return static_cast<const Color*>(image.data)[y * image.width + x];
}

// A texture of one colour but for one clear texel in its bottom right corner, so that it is
// drawn blended, as sprites are; the image is freed at once.
Texture2D plain_texture(Color color) {
    Image image = GenImageColor(16, 16, color);
    ImageDrawPixel(&image, 15, 15, BLANK);
    Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    return texture;
}

} // namespace

int main() {
    InitWindow(320, 180, "texture state");
    if (!IsWindowReady()) return 2;
    const Color green = {0, 200, 0, 255};
    const Color clear = {30, 60, 90, 255};
    Texture2D sheet = plain_texture(green);
    RenderTexture2D target = LoadRenderTexture(32, 32);

    // A frame whose last draw is textured, then a new texture: reading the first one back
    // draws it once more.
    BeginDrawing();
    ClearBackground(BLACK);
    DrawTexture(sheet, 0, 0, WHITE);
    EndDrawing();
    Texture2D later = plain_texture(RED);
    Image back = LoadImageFromTexture(sheet);
    check(back.data != nullptr && same(pixel(back, 5, 5), green),
          "a texture read back after another was made", back.data ? pixel(back, 5, 5) : BLANK,
          green);
    UnloadImage(back);
    UnloadTexture(later);

    // Within one frame: a textured draw, a texture made, then the first texture drawn into a
    // render texture, which is drawn to the window scaled up.
    BeginDrawing();
    ClearBackground(BLACK);
    DrawTexture(sheet, 200, 100, WHITE);
    Texture2D made_mid_frame = plain_texture(BLUE);
    const Color flat = {200, 40, 160, 255};
    BeginTextureMode(target);
    ClearBackground(clear);
    DrawTexture(sheet, 0, 0, WHITE);
    DrawRectangle(20, 20, 4, 4, flat); // after sprites drawn first into the render texture
    EndTextureMode();
    DrawTexturePro(target.texture, {0, 0, 32, -32}, {0, 0, 128, 128}, {0, 0}, 0.0f, WHITE);
    DrawRectangle(300, 170, 8, 8, flat); // in the window again, after sprites
    EndDrawing();
    Image screen = LoadImageFromScreen();
    // The render texture's rows are bottom first; drawn with a negative height it shows
    // upright: the sheet's 16 x 16 at its top left, four times as large.
    check(same(pixel(screen, 20, 20), green), "a texture drawn into a render texture",
          pixel(screen, 20, 20), green);
    check(same(pixel(screen, 100, 100), clear), "the render texture's own clear colour",
          pixel(screen, 100, 100), clear);
    check(same(pixel(screen, 205, 105), green), "a texture drawn before one was made",
          pixel(screen, 205, 105), green);
    check(same(pixel(screen, 88, 88), flat), "a flat colour in a render texture after a texture",
          pixel(screen, 88, 88), flat);
    check(same(pixel(screen, 304, 174), flat), "a flat colour in the window after a render texture",
          pixel(screen, 304, 174), flat);
    check(same(pixel(screen, 296, 174), BLACK), "the window beside that flat colour",
          pixel(screen, 296, 174), BLACK);
    UnloadImage(screen);
    UnloadTexture(made_mid_frame);

    // Textures and render textures made mid-frame (new ones and ones taking over a texture
    // given back) between textured and untextured draws: every draw keeps its own texture, and
    // flat colours stay flat, whichever kind of draw came last before the making.
    BeginDrawing();
    ClearBackground(BLACK);
    DrawRectangle(0, 0, 8, 8, flat);
    Texture2D after_flat = plain_texture(BLUE);
    DrawRectangle(10, 0, 8, 8, flat);
    DrawTexture(sheet, 20, 0, WHITE);
    Texture2D after_textured = plain_texture(RED);
    DrawRectangle(40, 0, 8, 8, flat);
    DrawTexture(sheet, 60, 0, WHITE);
    UnloadRenderTexture(target);
    target = LoadRenderTexture(32, 32);
    DrawTexture(sheet, 80, 0, WHITE);
    DrawRectangle(100, 0, 8, 8, flat);
    EndDrawing();
    screen = LoadImageFromScreen();
    const struct {
        int x;
        Color wanted;
        const char* what;
    } made_between[] = {
        {4, flat, "a flat colour drawn before a texture was made"},
        {14, flat, "a flat colour after a texture made after a flat colour"},
        {25, green, "a texture drawn after one was made"},
        {44, flat, "a flat colour after a texture made after a textured draw"},
        {65, green, "a texture drawn again after another was made"},
        {85, green, "a texture drawn after a render texture took over a given-back one"},
        {104, flat, "a flat colour after a render texture was made"},
    };
    for (const auto& c : made_between)
        check(same(pixel(screen, c.x, 4), c.wanted), c.what, pixel(screen, c.x, 4), c.wanted);
    UnloadImage(screen);
    UnloadTexture(after_flat);
    UnloadTexture(after_textured);

    // Sprites drawn without blending (an opaque texture) or adding colours, then translucent flat
    // colours: each flat colour must come out as the first one did, before any sprite (the
    // sprites are drawn with OpenGL's blending set otherwise, which must not outlast them).
    Image opaque_image = GenImageColor(16, 16, green);
    Texture2D opaque = LoadTextureFromImage(opaque_image);
    UnloadImage(opaque_image);
    const Color translucent = {200, 40, 160, 128};
    BeginDrawing();
    ClearBackground(BLACK);
    DrawRectangle(0, 40, 8, 8, translucent);
    DrawTexture(opaque, 20, 40, WHITE);
    DrawRectangle(40, 40, 8, 8, translucent);
    BeginBlendMode(BLEND_ADD_COLORS);
    DrawTexture(opaque, 60, 40, WHITE);
    EndBlendMode();
    DrawRectangle(80, 40, 8, 8, translucent);
    DrawTexture(sheet, 100, 40, WHITE);
    DrawRectangle(120, 40, 8, 8, translucent);
    EndDrawing();
    screen = LoadImageFromScreen();
    const Color first = pixel(screen, 4, 44);
    const struct {
        int x;
        Color wanted;
        const char* what;
    } after_sprites[] = {
        {25, green, "an opaque texture"},
        {44, first, "a translucent flat colour after an opaque texture"},
        {65, green, "a texture added onto black"},
        {84, first, "a translucent flat colour after a texture added"},
        {105, green, "a texture blended after one added"},
        {124, first, "a translucent flat colour after a blended texture"},
    };
    for (const auto& c : after_sprites)
        check(same(pixel(screen, c.x, 44), c.wanted), c.what, pixel(screen, c.x, 44), c.wanted);
    check(first.r > 0 && first.r < 200, "a translucent flat colour over black", first,
          Color{100, 20, 80, 255});
    UnloadImage(screen);
    UnloadTexture(opaque);

    UnloadRenderTexture(target);
    UnloadTexture(sheet);
    CloseWindow();
    return failures == 0 ? 0 : 1;
}
