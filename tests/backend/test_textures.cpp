// SPDX-License-Identifier: MIT
// Images and textures: decoding, failures that must give empty results, and textured quads read
// back from the screen under a camera.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_testing.h"
#include "raylib.h"

namespace {

constexpr int WIDTH = 96;
constexpr int HEIGHT = 64;
constexpr Color BACKGROUND = {0, 0, 200, 255};

class Textures : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SetTraceLogLevel(LOG_INFO);
        InitWindow(WIDTH, HEIGHT, "textures");
        ASSERT_TRUE(IsWindowReady());
        BackendSetFixedFrameTime(1.0f / 60.0f);
    }
    void TearDown() override { CloseWindow(); }
};

// A 4 x 4 image whose every texel has its own opaque colour.
Image make_checker() {
    Image image = GenImageColor(4, 4, BLANK);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            Color c = {static_cast<unsigned char>(40 + 60 * x),
                       static_cast<unsigned char>(40 + 60 * y), 7, 255};
            ImageDrawPixel(&image, x, y, c);
        }
    }
    return image;
}

std::string temp_path(const char* name) {
    return std::string(GAME_BINARY_DIR) + "/" + name;
}

void write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// The PNG signature, an IHDR chunk claiming the given size (CRC left zero) and the IEND chunk,
// which a PNG must end with to reach the size check.
std::vector<unsigned char> png_header(unsigned width, unsigned height) {
    std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (unsigned value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<unsigned char>(value >> shift));
        }
    }
    for (int b : {8, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x49, 0x45, 0x4E, 0x44, 0, 0, 0, 0})
        bytes.push_back(static_cast<unsigned char>(b));
    return bytes;
}

// Reference for a 4 x 4 texture drawn at `pos` under an unrotated camera: the texel under the
// centre of screen pixel (sx, sy), found by undoing the camera by hand; false when the centre
// misses the quad. (Rotation is covered with flat quads in test_shapes.cpp.)
bool expected_texel(Camera2D cam, Vector2 pos, int sx, int sy, int* tx, int* ty) {
    double wx = (sx + 0.5 - cam.offset.x) / cam.zoom + cam.target.x - pos.x;
    double wy = (sy + 0.5 - cam.offset.y) / cam.zoom + cam.target.y - pos.y;
    if (wx < 0.0 || wy < 0.0 || wx >= 4.0 || wy >= 4.0) return false;
    *tx = static_cast<int>(wx);
    *ty = static_cast<int>(wy);
    return true;
}

TEST_F(Textures, TexturedQuadUnderCameraSamplesNearestTexel) {
    Image checker = make_checker();
    Texture2D texture = LoadTextureFromImage(checker);
    ASSERT_TRUE(IsTextureValid(texture));
    const Vector2 pos = {10.0f, 10.0f};
    const Camera2D cameras[] = {
        {{0, 0}, {0, 0}, 0.0f, 1.0f},
        {{50, 40}, {10, 10}, 0.0f, 3.0f},
        {{20.25f, 7.75f}, {9, 8}, 0.0f, 3.0f}, // edges between pixel centres
    };
    for (const Camera2D& cam : cameras) {
        BeginDrawing();
        ClearBackground(BACKGROUND);
        BeginMode2D(cam);
        DrawTextureRec(texture, Rectangle{0, 0, 4, 4}, pos, WHITE);
        EndMode2D();
        Image screen = LoadImageFromScreen();
        EndDrawing();
        int covered = 0;
        for (int sy = 0; sy < HEIGHT; sy++) {
            for (int sx = 0; sx < WIDTH; sx++) {
                int tx = 0;
                int ty = 0;
                Color want = BACKGROUND;
                if (expected_texel(cam, pos, sx, sy, &tx, &ty)) {
                    want = GetImageColor(checker, tx, ty);
                    covered++;
                }
                ASSERT_TRUE(ColorIsEqual(GetImageColor(screen, sx, sy), want))
                    << "zoom " << cam.zoom << " pixel " << sx << "," << sy;
            }
        }
        EXPECT_GT(covered, 0);
        UnloadImage(screen);
    }
    UnloadImage(checker);
}

TEST_F(Textures, NegativeSourceSizeFlipsTheSprite) {
    Image checker = make_checker();
    Texture2D texture = LoadTextureFromImage(checker);
    BeginDrawing();
    ClearBackground(BACKGROUND);
    DrawTextureRec(texture, Rectangle{0, 0, -4, 4}, Vector2{0, 0}, WHITE);
    DrawTextureRec(texture, Rectangle{0, 0, 4, -4}, Vector2{10, 0}, WHITE);
    Image screen = LoadImageFromScreen();
    EndDrawing();
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            EXPECT_TRUE(
                ColorIsEqual(GetImageColor(screen, x, y), GetImageColor(checker, 3 - x, y)));
            EXPECT_TRUE(
                ColorIsEqual(GetImageColor(screen, 10 + x, y), GetImageColor(checker, x, 3 - y)));
        }
    }
    UnloadImage(screen);
    UnloadImage(checker);
}

TEST_F(Textures, TintAndAlphaBlendOverWhatIsBelow) {
    Image image = GenImageColor(2, 2, Color{255, 255, 255, 255});
    ImageDrawPixel(&image, 1, 0, Color{255, 0, 0, 128});
    Texture2D texture = LoadTextureFromImage(image);
    BeginDrawing();
    ClearBackground(BACKGROUND);
    DrawTexture(texture, 0, 0, Color{128, 255, 64, 255});
    DrawTexture(texture, 4, 0, Fade(WHITE, 0.5f));
    Image screen = LoadImageFromScreen();
    EndDrawing();
    struct Case {
        int x, y;
        Color want;
    };
    const Case cases[] = {
        {0, 0, {128, 255, 64, 255}},  // opaque white texel times the tint
        {1, 0, {64, 0, 100, 255}},    // half-transparent red, tinted red stays 128 * 128 / 255
        {4, 0, {127, 127, 227, 255}}, // white at half alpha over blue
        {5, 0, {64, 0, 150, 255}},    // red at a quarter alpha over blue
    };
    for (const Case& c : cases) {
        Color got = GetImageColor(screen, c.x, c.y);
        EXPECT_NEAR(got.r, c.want.r, 2) << c.x;
        EXPECT_NEAR(got.g, c.want.g, 2) << c.x;
        EXPECT_NEAR(got.b, c.want.b, 2) << c.x;
        EXPECT_EQ(got.a, 255);
    }
    UnloadImage(screen);
    UnloadImage(image);
}

// A texture without transparent texels replaces what is under it only while the tint is opaque;
// a tint with alpha blends it like any other texture, also after it was read back.
TEST_F(Textures, OpaqueTextureBlendsUnderATranslucentTint) {
    Image image = GenImageColor(2, 2, Color{255, 255, 255, 255});
    Texture2D texture = LoadTextureFromImage(image);
    Image back = LoadImageFromTexture(texture); // must leave the texture's blending as it was
    UnloadImage(back);
    struct Case {
        Color tint;
        Color want;
    };
    const Case cases[] = {
        {{128, 255, 64, 255}, {128, 255, 64, 255}}, // replaces: white times the tint
        {Fade(WHITE, 0.5f), {127, 127, 227, 255}},  // white at half alpha over blue
        {{255, 0, 0, 64}, {64, 0, 150, 255}},       // red at a quarter alpha over blue
    };
    for (const Case& c : cases) {
        BeginDrawing();
        ClearBackground(BACKGROUND);
        DrawTexture(texture, 3, 3, c.tint);
        Image screen = LoadImageFromScreen();
        EndDrawing();
        Color got = GetImageColor(screen, 4, 4);
        EXPECT_NEAR(got.r, c.want.r, 2) << "tint alpha " << int(c.tint.a);
        EXPECT_NEAR(got.g, c.want.g, 2) << "tint alpha " << int(c.tint.a);
        EXPECT_NEAR(got.b, c.want.b, 2) << "tint alpha " << int(c.tint.a);
        EXPECT_TRUE(ColorIsEqual(GetImageColor(screen, 2, 2), BACKGROUND));
        UnloadImage(screen);
    }
    UnloadTexture(texture);
    UnloadImage(image);
}

// Textures keep no copy of their pixels in memory: reading one back gives every byte as loaded,
// alpha included, and an unloaded texture's id goes to the next texture, as OpenGL's names do.
TEST_F(Textures, ReadBackIsExactAndIdsAreHandedOutAgain) {
    Image image = GenImageColor(5, 3, BLANK);
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 5; x++) {
            ImageDrawPixel(&image, x, y,
                           Color{static_cast<unsigned char>(50 * x),
                                 static_cast<unsigned char>(90 * y),
                                 static_cast<unsigned char>(7 + x * y),
                                 static_cast<unsigned char>(x * 60 + y)});
        }
    }
    Texture2D texture = LoadTextureFromImage(image);
    Image back = LoadImageFromTexture(texture);
    ASSERT_TRUE(IsImageValid(back));
    ASSERT_EQ(back.width, 5);
    ASSERT_EQ(back.height, 3);
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 5; x++) {
            Color want = GetImageColor(image, x, y);
            Color got = GetImageColor(back, x, y);
            EXPECT_TRUE(ColorIsEqual(got, want)) << x << "," << y;
        }
    }
    UnloadImage(back);
    Texture2D second = LoadTextureFromImage(image);
    EXPECT_NE(second.id, texture.id);
    unsigned int freed = texture.id;
    UnloadTexture(texture);
    Texture2D third = LoadTextureFromImage(image);
    EXPECT_EQ(third.id, freed);
    EXPECT_FALSE(IsImageValid(LoadImageFromTexture(Texture2D{}))); // no texture, no pixels
    UnloadTexture(second);
    UnloadTexture(third);
    UnloadImage(image);
}

// A new run unloads its textures and loads ones of the same sizes within one frame, and the
// backend may hand the driver's old texture to the new one: the new texture must show only its
// own pixels and blend by its own texels (an opaque one replaced what was under it), and a new
// render texture must start transparent.
TEST_F(Textures, TexturesLoadedInPlaceOfUnloadedOnesStartAfresh) {
    Image opaque = GenImageColor(4, 4, WHITE);
    Image translucent = GenImageColor(4, 4, Color{255, 0, 0, 128});
    BeginDrawing();
    Texture2D first = LoadTextureFromImage(opaque);
    RenderTexture2D first_target = LoadRenderTexture(4, 4);
    BeginTextureMode(first_target);
    ClearBackground(GREEN);
    EndTextureMode();
    UnloadTexture(first);
    UnloadRenderTexture(first_target);
    Texture2D second = LoadTextureFromImage(translucent);
    RenderTexture2D second_target = LoadRenderTexture(4, 4);
    ClearBackground(BACKGROUND);
    DrawTexture(second, 2, 2, WHITE);
    DrawTexture(second_target.texture, 10, 2, WHITE);
    Image screen = LoadImageFromScreen();
    EndDrawing();
    Color blended = GetImageColor(screen, 3, 3);
    EXPECT_NEAR(blended.r, 128, 2);
    EXPECT_EQ(blended.g, 0);
    EXPECT_NEAR(blended.b, 100, 2);
    EXPECT_TRUE(ColorIsEqual(GetImageColor(screen, 11, 3), BACKGROUND));
    Image back = LoadImageFromTexture(second);
    ASSERT_TRUE(IsImageValid(back));
    EXPECT_TRUE(ColorIsEqual(GetImageColor(back, 1, 1), (Color{255, 0, 0, 128})));
    UnloadImage(back);
    UnloadImage(screen);
    UnloadTexture(second);
    UnloadRenderTexture(second_target);
    UnloadImage(opaque);
    UnloadImage(translucent);
}

// A render texture is drawn into between BeginTextureMode and EndTextureMode, starts transparent,
// and holds its rows bottom first as raylib's do: a negative source height shows it upright, a
// positive one upside down, and reading it back gives the bottom row first.
TEST_F(Textures, RenderTextureDrawsUprightWithANegativeHeight) {
    RenderTexture2D target = LoadRenderTexture(8, 4);
    ASSERT_TRUE(IsRenderTextureValid(target));
    BeginDrawing();
    ClearBackground(BACKGROUND);
    BeginTextureMode(target);
    DrawRectangle(0, 0, 8, 1, RED); // the top row
    EndTextureMode();
    DrawTexturePro(target.texture, Rectangle{0, 0, 8, -4}, Rectangle{10, 10, 16, 8}, Vector2{0, 0},
                   0.0f, WHITE);
    DrawTexturePro(target.texture, Rectangle{0, 0, 8, 4}, Rectangle{40, 10, 8, 4}, Vector2{0, 0},
                   0.0f, WHITE);
    Image screen = LoadImageFromScreen();
    EndDrawing();
    struct Case {
        int x, y;
        Color want;
    };
    const Case cases[] = {
        {10, 10, RED},        {25, 11, RED},        // upright, scaled twice: the top two rows
        {10, 12, BACKGROUND}, {25, 17, BACKGROUND}, // transparent below it
        {40, 13, RED},        {40, 10, BACKGROUND}, // upside down: red at the bottom
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ColorIsEqual(GetImageColor(screen, c.x, c.y), c.want)) << c.x << "," << c.y;
    UnloadImage(screen);
    Image back = LoadImageFromTexture(target.texture);
    ASSERT_TRUE(IsImageValid(back));
    EXPECT_TRUE(ColorIsEqual(GetImageColor(back, 3, 3), RED));
    EXPECT_EQ(GetImageColor(back, 3, 0).a, 0);
    UnloadImage(back);
    UnloadRenderTexture(target);
    EXPECT_FALSE(IsRenderTextureValid(LoadRenderTexture(0, 4)));
}

// Adding colours is how a render texture full of translucent drawing is shown unchanged: its
// colours land on black as they are, whatever alpha raylib's blending left in it; fills and
// textures alike, and alpha blending again after EndBlendMode.
TEST_F(Textures, AddColorsBlendModeAddsAndEnds) {
    RenderTexture2D target = LoadRenderTexture(4, 4);
    ASSERT_TRUE(IsRenderTextureValid(target));
    constexpr Color GREY = {100, 100, 100, 255};
    constexpr Color HALF_RED = {255, 0, 0, 128};
    BeginDrawing();
    BeginTextureMode(target);
    ClearBackground(GREY);
    DrawRectangle(0, 0, 4, 2, HALF_RED); // translucent over the grey: the top half
    EndTextureMode();
    ClearBackground(BLACK);
    BeginBlendMode(BLEND_ADD_COLORS);
    DrawTexturePro(target.texture, Rectangle{0, 0, 4, -4}, Rectangle{0, 0, 16, 16}, Vector2{0, 0},
                   0.0f, WHITE);
    DrawRectangle(20, 0, 4, 4, Color{10, 20, 30, 255});
    DrawRectangle(20, 0, 4, 4, Color{10, 20, 30, 255});
    EndBlendMode();
    DrawRectangle(30, 0, 4, 4, GREY);
    DrawRectangle(30, 0, 4, 4, HALF_RED);
    Image screen = LoadImageFromScreen();
    EndDrawing();
    Image back = LoadImageFromTexture(target.texture);
    ASSERT_TRUE(IsImageValid(back));
    const Color blended = GetImageColor(back, 0, 3); // the top row: rows are kept bottom first
    UnloadImage(back);
    EXPECT_NEAR(blended.r, 178, 1);
    EXPECT_NEAR(blended.g, 50, 1);
    struct Case {
        int x, y;
        Color want;
    };
    const Case cases[] = {
        {0, 0, Color{blended.r, blended.g, blended.b, 255}},  // the blended top, unchanged
        {15, 15, GREY},                                       // the grey bottom, unchanged
        {21, 1, Color{20, 40, 60, 255}},                      // two fills added up
        {31, 1, Color{blended.r, blended.g, blended.b, 255}}, // alpha blending again
    };
    for (const Case& c : cases) {
        const Color got = GetImageColor(screen, c.x, c.y);
        EXPECT_TRUE(ColorIsEqual(got, c.want))
            << c.x << "," << c.y << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b);
    }
    UnloadImage(screen);
    UnloadRenderTexture(target);
}

TEST_F(Textures, EmptyTextureDrawsNothing) {
    BeginDrawing();
    ClearBackground(BACKGROUND);
    DrawTexture(Texture2D{}, 0, 0, WHITE);
    DrawTexturePro(Texture2D{77, 8, 8, 1, 7}, Rectangle{0, 0, 8, 8}, Rectangle{0, 0, 90, 60},
                   Vector2{0, 0}, 0.0f, WHITE);
    Image screen = LoadImageFromScreen();
    EndDrawing();
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < WIDTH; x++) {
            ASSERT_TRUE(ColorIsEqual(GetImageColor(screen, x, y), BACKGROUND));
        }
    }
    UnloadImage(screen);
}

TEST_F(Textures, PngRoundTripGivesRgbaWhateverTheChannels) {
    Image grey = {MemAlloc(6), 3, 2, 1, PIXELFORMAT_UNCOMPRESSED_GRAYSCALE};
    ImageDrawPixel(&grey, 2, 1, Color{90, 90, 90, 255});
    std::string path = temp_path("textures_grey.png");
    ASSERT_TRUE(ExportImage(grey, path.c_str()));
    Image loaded = LoadImage(path.c_str());
    ASSERT_TRUE(IsImageValid(loaded));
    EXPECT_EQ(loaded.format, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    EXPECT_EQ(loaded.width, 3);
    EXPECT_EQ(loaded.height, 2);
    EXPECT_TRUE(ColorIsEqual(GetImageColor(loaded, 2, 1), Color{90, 90, 90, 255}));
    EXPECT_TRUE(ColorIsEqual(GetImageColor(loaded, 0, 0), Color{0, 0, 0, 255}));
    Texture2D texture = LoadTexture(path.c_str());
    EXPECT_TRUE(IsTextureValid(texture));
    Image back = LoadImageFromTexture(texture);
    EXPECT_TRUE(ColorIsEqual(GetImageColor(back, 2, 1), Color{90, 90, 90, 255}));
    UnloadImage(back);
    UnloadImage(loaded);
    UnloadImage(grey);
}

TEST_F(Textures, UnreadableFilesGiveEmptyResultsAndAWarning) {
    std::string corrupt = temp_path("textures_corrupt.png");
    write_file(corrupt, {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7});
    struct Case {
        std::string path;
        const char* warning;
    };
    const Case cases[] = {
        {temp_path("textures_missing.png"), "WARNING: FILEIO:"},
        {corrupt, "WARNING: IMAGE: Failed to load image data"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        Image image = LoadImage(c.path.c_str());
        Texture2D texture = LoadTexture(c.path.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(image.data, nullptr) << c.path;
        EXPECT_EQ(texture.id, 0u) << c.path;
        EXPECT_FALSE(IsTextureValid(texture));
        EXPECT_NE(out.find(c.warning), std::string::npos) << out;
    }
}

// Headers claiming huge sizes must be refused before any pixel buffer is allocated.
TEST_F(Textures, AbsurdHeaderDimensionsAreRefused) {
    const unsigned sizes[][2] = {
        {100000, 100000}, {16384, 16384}, {20000, 8000}, {1u << 24, 1}, {0x7FFFFFFF, 2}};
    for (const auto& size : sizes) {
        std::vector<unsigned char> bytes = png_header(size[0], size[1]);
        testing::internal::CaptureStdout();
        Image image = LoadImageFromMemory(".png", bytes.data(), static_cast<int>(bytes.size()));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(image.data, nullptr) << size[0] << "x" << size[1];
        EXPECT_EQ(image.width, 0);
        EXPECT_NE(out.find("WARNING: IMAGE:"), std::string::npos) << out;
    }
    // stb would accept this one (under 1 GiB); our own limit must refuse it.
    std::vector<unsigned char> bytes = png_header(16384, 16384);
    testing::internal::CaptureStdout();
    LoadImageFromMemory(".png", bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("too large"), std::string::npos);
}

TEST_F(Textures, TextureBeyondTheRendererLimitFailsCleanly) {
    Image wide = GenImageColor(20000, 1, RED);
    ASSERT_TRUE(IsImageValid(wide));
    testing::internal::CaptureStdout();
    Texture2D texture = LoadTextureFromImage(wide);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(texture.id, 0u);
    EXPECT_NE(out.find("WARNING: TEXTURE:"), std::string::npos) << out;
    UnloadImage(wide);
}

// Pixels of an image as one string, for comparing whole images.
std::string pixel_bytes(Image image) {
    const char* data = static_cast<const char*>(image.data);
    return data ? std::string(data, static_cast<size_t>(image.width) * image.height * 4) : "";
}

// Images decoded once are kept by their bytes: loading the same file again, as every new run of
// the game does, must give the same pixels as the first load, through LoadImage, LoadTexture and
// LoadImageFromMemory alike; a file changed on disk must give its new pixels; what a caller does
// to a loaded image must not reach the next load; and the file type is still checked.
TEST_F(Textures, ImagesLoadedAgainMatchTheFileAsItIsNow) {
    const std::string path = temp_path("textures_kept.png");
    Image first = make_checker();
    ASSERT_TRUE(ExportImage(first, path.c_str()));
    Image loaded = LoadImage(path.c_str());
    ASSERT_EQ(pixel_bytes(loaded), pixel_bytes(first));
    // The caller owns its copy: scribbling on it changes nothing for the next load.
    ImageDrawPixel(&loaded, 1, 1, RED);
    Image again = LoadImage(path.c_str());
    EXPECT_EQ(pixel_bytes(again), pixel_bytes(first));
    Texture2D texture = LoadTexture(path.c_str());
    Image back = LoadImageFromTexture(texture);
    EXPECT_EQ(pixel_bytes(back), pixel_bytes(first));
    UnloadImage(back);
    UnloadTexture(texture);

    // The same path with other content: the new pixels, for every way of loading it.
    Image second = make_checker();
    ImageDrawPixel(&second, 3, 0, Color{1, 2, 3, 128});
    ASSERT_TRUE(ExportImage(second, path.c_str()));
    Image changed = LoadImage(path.c_str());
    EXPECT_EQ(pixel_bytes(changed), pixel_bytes(second));
    texture = LoadTexture(path.c_str());
    back = LoadImageFromTexture(texture);
    EXPECT_EQ(pixel_bytes(back), pixel_bytes(second));
    // A texel now translucent: drawn blended over the background, not copied over it.
    BeginDrawing();
    ClearBackground(BACKGROUND);
    DrawTexture(texture, 0, 0, WHITE);
    EndDrawing();
    Image screen = LoadImageFromScreen();
    EXPECT_FALSE(ColorIsEqual(GetImageColor(screen, 3, 0), Color{1, 2, 3, 255}));
    EXPECT_TRUE(ColorIsEqual(GetImageColor(screen, 0, 0), GetImageColor(second, 0, 0)));
    UnloadImage(screen);
    UnloadImage(back);
    UnloadTexture(texture);

    // Bytes kept from a PNG are still refused under a type the decoder is not given.
    int size = 0;
    unsigned char* bytes = LoadFileData(path.c_str(), &size);
    Image as_png = LoadImageFromMemory(".png", bytes, size);
    EXPECT_EQ(pixel_bytes(as_png), pixel_bytes(second));
    testing::internal::CaptureStdout();
    Image as_jpg = LoadImageFromMemory(".jpg", bytes, size);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(as_jpg.data, nullptr);
    EXPECT_NE(out.find("WARNING: IMAGE: Data format not supported"), std::string::npos) << out;
    UnloadFileData(bytes);
    for (Image image : {first, loaded, again, second, changed, as_png})
        UnloadImage(image);
}

} // namespace
