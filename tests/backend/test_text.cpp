// SPDX-License-Identifier: MIT
// Fonts: loading a TrueType font into glyphs and an atlas, measuring text, drawing it (read back
// from the screen), the built-in font and the empty font of a failed load.
//
// The fixture font (fixtures/make_test_font.py) has box glyphs whose edges fall on whole pixels
// at size 32, where one pixel is 32 font units and the ascent is 24 pixels.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_testing.h"
#include "raylib.h"

namespace {

constexpr int WIDTH = 96;
constexpr int HEIGHT = 80;
constexpr Color BACKGROUND = {0, 0, 80, 255};
const std::string FONT_PATH = GAME_SOURCE_DIR "/tests/backend/fixtures/test_font.ttf";

class Text : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(WIDTH, HEIGHT, "text");
        ASSERT_TRUE(IsWindowReady());
        font = LoadFontEx(FONT_PATH.c_str(), 32, nullptr, 95);
        ASSERT_TRUE(IsFontValid(font));
    }
    void TearDown() override {
        UnloadFont(font);
        CloseWindow();
    }
    Font font = {};
};

bool is_all_zero(const Font& font) {
    static const Font zero = {};
    return std::memcmp(&font, &zero, sizeof(Font)) == 0;
}

std::vector<unsigned char> read_file(const std::string& path) {
    int size = 0;
    unsigned char* data = LoadFileData(path.c_str(), &size);
    std::vector<unsigned char> bytes(data, data + size);
    UnloadFileData(data);
    return bytes;
}

// Draws with `draw` on a cleared screen and returns the screen.
template <typename Draw> Image draw_screen(Draw draw) {
    BeginDrawing();
    ClearBackground(BACKGROUND);
    draw();
    Image screen = LoadImageFromScreen();
    EndDrawing();
    return screen;
}

struct PixelRect {
    int x, y, w, h;
};

// Every pixel must be `ink` inside one of the rects and the background elsewhere.
void expect_only_rects(Image screen, const std::vector<PixelRect>& rects, Color ink) {
    for (int y = 0; y < screen.height; y++) {
        for (int x = 0; x < screen.width; x++) {
            bool inside = false;
            for (const PixelRect& r : rects)
                inside |= x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            Color got = GetImageColor(screen, x, y);
            ASSERT_TRUE(ColorIsEqual(got, inside ? ink : BACKGROUND)) << "pixel " << x << "," << y;
        }
    }
}

TEST_F(Text, LoadsGlyphMetricsAsTheFontDefinesThem) {
    EXPECT_EQ(font.baseSize, 32);
    EXPECT_EQ(font.glyphCount, 95);
    EXPECT_EQ(font.glyphPadding, 4);
    for (int i = 0; i < font.glyphCount; i++)
        ASSERT_EQ(font.glyphs[i].value, 32 + i);
    struct Case {
        char c;
        int offsetX, offsetY, advanceX, width, height;
    };
    const Case cases[] = {
        {'A', 2, 4, 12, 8, 20},                          // box from the baseline up
        {'B', 1, 12, 8, 6, 16},                          // box reaching below the baseline
        {'C', 0, 12, 12, 12, 12},                        // advance of 12.5 pixels truncated
        {'?', 2, 8, 10, 6, 16},   {'i', 2, 16, 0, 4, 8}, // no advance of its own
        {' ', 0, 0, 8, 8, 32},                           // blank box as wide as the advance
        {'Z', 0, 0, 0, 0, 0},                            // not in the font: an empty entry
    };
    for (const Case& c : cases) {
        int i = c.c - 32;
        EXPECT_EQ(font.glyphs[i].offsetX, c.offsetX) << c.c;
        EXPECT_EQ(font.glyphs[i].offsetY, c.offsetY) << c.c;
        EXPECT_EQ(font.glyphs[i].advanceX, c.advanceX) << c.c;
        EXPECT_EQ((int)font.recs[i].width, c.width) << c.c;
        EXPECT_EQ((int)font.recs[i].height, c.height) << c.c;
    }
}

TEST_F(Text, AtlasHoldsEveryGlyphInsideItsOwnPaddedCell) {
    Image atlas = LoadImageFromTexture(font.texture);
    ASSERT_TRUE(IsImageValid(atlas));
    const float pad = (float)font.glyphPadding;
    for (int i = 0; i < font.glyphCount; i++) {
        Rectangle a = font.recs[i];
        EXPECT_GE(a.x - pad, 0.0f);
        EXPECT_GE(a.y - pad, 0.0f);
        EXPECT_LE(a.x + a.width + pad, (float)atlas.width);
        EXPECT_LE(a.y + a.height + pad, (float)atlas.height);
        for (int j = 0; j < i; j++) {
            Rectangle b = font.recs[j];
            bool apart = a.x + a.width + pad <= b.x - pad || b.x + b.width + pad <= a.x - pad ||
                         a.y + a.height + pad <= b.y - pad || b.y + b.height + pad <= a.y - pad;
            EXPECT_TRUE(apart || a.width == 0 || b.width == 0) << "glyphs " << i << ", " << j;
        }
    }
    // The box of 'A' is fully covered and its padding ring is empty.
    Rectangle a = font.recs['A' - 32];
    PixelRect box = {(int)a.x, (int)a.y, (int)a.width, (int)a.height};
    for (int y = box.y - 4; y < box.y + box.h + 4; y++) {
        for (int x = box.x - 4; x < box.x + box.w + 4; x++) {
            bool inside = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
            ASSERT_EQ(GetImageColor(atlas, x, y).a, inside ? 255 : 0) << x << "," << y;
        }
    }
    UnloadImage(atlas);
}

// A font loaded again from the same bytes comes back the same, in copies of its own: unloading
// one leaves the other whole. Another size is built anew.
TEST_F(Text, LoadingAFontAgainGivesTheSameFontInItsOwnCopies) {
    Image first_atlas = LoadImageFromTexture(font.texture);
    struct Case {
        int size;
        bool same;
    };
    const Case cases[] = {{32, true}, {24, false}, {32, true}};
    for (const Case& c : cases) {
        Font again = LoadFontEx(FONT_PATH.c_str(), c.size, nullptr, 95);
        ASSERT_TRUE(IsFontValid(again)) << c.size;
        EXPECT_NE(again.glyphs, font.glyphs);
        EXPECT_NE(again.recs, font.recs);
        EXPECT_NE(again.texture.id, font.texture.id);
        Image atlas = LoadImageFromTexture(again.texture);
        bool same_atlas = atlas.width == first_atlas.width && atlas.height == first_atlas.height &&
                          std::memcmp(atlas.data, first_atlas.data,
                                      static_cast<size_t>(atlas.width * atlas.height * 4)) == 0;
        EXPECT_EQ(same_atlas, c.same) << c.size;
        EXPECT_EQ(again.baseSize, c.size);
        for (int i = 0; c.same && i < font.glyphCount; i++) {
            const GlyphInfo& a = again.glyphs[i];
            const GlyphInfo& b = font.glyphs[i];
            ASSERT_EQ(a.value, b.value);
            ASSERT_EQ(a.offsetX, b.offsetX) << i;
            ASSERT_EQ(a.offsetY, b.offsetY) << i;
            ASSERT_EQ(a.advanceX, b.advanceX) << i;
            ASSERT_EQ(std::memcmp(&again.recs[i], &font.recs[i], sizeof(Rectangle)), 0) << i;
            ASSERT_EQ(a.image.width, b.image.width) << i;
            ASSERT_EQ(a.image.height, b.image.height) << i;
            ASSERT_EQ(a.image.format, b.image.format) << i;
            if (b.image.data == nullptr) continue;
            ASSERT_NE(a.image.data, b.image.data) << i;
            ASSERT_EQ(std::memcmp(a.image.data, b.image.data,
                                  static_cast<size_t>(b.image.width * b.image.height * 2)),
                      0)
                << i;
        }
        UnloadImage(atlas);
        UnloadFont(again);
    }
    // The fixture's font outlived every copy: it still draws.
    Image screen = draw_screen([this] { DrawTextEx(font, "A", Vector2{10, 10}, 32, 0, RED); });
    Rectangle a = font.recs['A' - 32];
    int inked = 0;
    for (int y = 0; y < screen.height; y++)
        for (int x = 0; x < screen.width; x++)
            inked += ColorIsEqual(GetImageColor(screen, x, y), RED);
    EXPECT_GT(inked, static_cast<int>(a.width * a.height) / 4);
    UnloadImage(screen);
    UnloadImage(first_atlas);
}

TEST_F(Text, MeasuresLikeRaylib) {
    struct Case {
        const char* text;
        float size, spacing;
        Vector2 want;
    };
    // Advances at size 32: A 12, B 8, C 12, ? 10, space 8; 'i' has none and counts its box
    // (4) plus its offset (2); 'Z' is an empty entry; codepoints past the loaded range are '?'.
    const Case cases[] = {
        {"A", 32, 0, {12, 32}},
        {"AB", 32, 0, {20, 32}},
        {"AB", 64, 0, {40, 64}},
        {"AB", 16, 0, {10, 16}},
        {"ABC", 32, 3, {38, 32}},
        {"A B", 32, 0, {28, 32}},
        {"Ai", 32, 0, {18, 32}},
        {"AZ", 32, 1, {13, 32}},
        {"\xc3\xa9", 32, 0, {10, 32}},  // U+00E9
        {"A\xc3\xa9", 32, 1, {23, 32}}, // two bytes, one character
        {"\xff", 32, 0, {10, 32}},      // invalid UTF-8 reads as '?'
        {"A\nAB", 32, 0, {20, 66}},     // each line break adds size + 2
        {"A\nAB", 64, 0, {40, 130}},
        {"ABC\nA\n", 32, 0, {32, 100}},
        // Spacing is counted for the line with most characters (4), not the widest (36).
        {"CCC\nBBBB", 32, 2, {42, 66}},
        {"", 32, 5, {0, 0}},
    };
    for (const Case& c : cases) {
        Vector2 got = MeasureTextEx(font, c.text, c.size, c.spacing);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << '"' << c.text << "\" size " << c.size;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << '"' << c.text << "\" size " << c.size;
    }
    Vector2 empty = MeasureTextEx(Font{}, "AB\nC", 32, 1);
    EXPECT_EQ(empty.x, 0.0f);
    EXPECT_EQ(empty.y, 0.0f);
}

TEST_F(Text, GivenCodepointsAreLoadedInOrderAndUnknownOnesFallBackToTheFirst) {
    int codepoints[] = {'B', 'A'};
    Font pair = LoadFontEx(FONT_PATH.c_str(), 32, codepoints, 2);
    ASSERT_EQ(pair.glyphCount, 2);
    EXPECT_EQ(pair.glyphs[0].value, 'B');
    EXPECT_EQ(GetGlyphIndex(pair, 'A'), 1);
    EXPECT_EQ(GetGlyphIndex(pair, 'Q'), 0); // no '?' to fall back to
    EXPECT_EQ(GetGlyphIndex(font, 0x4E2D), '?' - 32);
    UnloadFont(pair);
}

// Glyphs are found as raylib's search finds them, the first glyph of the codepoint, whatever
// shortcut is taken for fonts of consecutive codepoints: for the fixture's 32 to 126, for a list
// whose ends look consecutive but whose middle repeats a codepoint, and for a font loaded where
// a freed one with other codepoints was.
TEST_F(Text, GlyphsAreFoundAsASearchFromTheFirstFindsThem) {
    for (int c = 32; c < 127; c++)
        EXPECT_EQ(GetGlyphIndex(font, c), c - 32) << c;
    EXPECT_EQ(GetGlyphIndex(font, 31), '?' - 32);
    EXPECT_EQ(GetGlyphIndex(font, 127), '?' - 32);
    int repeated[] = {'A', 'C', 'C', 'D'}; // ends three apart, as consecutive ones would be
    for (int round = 0; round < 2; round++) {
        Font odd = LoadFontEx(FONT_PATH.c_str(), 32, repeated, 4);
        ASSERT_EQ(odd.glyphCount, 4);
        EXPECT_EQ(GetGlyphIndex(odd, 'A'), 0);
        EXPECT_EQ(GetGlyphIndex(odd, 'C'), 1);
        EXPECT_EQ(GetGlyphIndex(odd, 'D'), 3);
        EXPECT_EQ(GetGlyphIndex(odd, 'B'), 0);
        UnloadFont(odd);
        int run[] = {'A', 'B', 'C', 'D'};
        Font consecutive = LoadFontEx(FONT_PATH.c_str(), 32, run, 4);
        EXPECT_EQ(GetGlyphIndex(consecutive, 'C'), 2);
        EXPECT_EQ(GetGlyphIndex(consecutive, 'E'), 0);
        UnloadFont(consecutive);
    }
}

TEST_F(Text, FailedLoadsGiveAnEmptyFontAndAWarning) {
    std::vector<unsigned char> ttf = read_file(FONT_PATH);
    ASSERT_FALSE(ttf.empty());
    std::vector<unsigned char> garbage(600, 0xA5);
    std::vector<unsigned char> wrongTables = ttf;
    wrongTables[12 + 8] = 0x7F; // first table's offset far past the end
    struct Case {
        const char* name;
        Font font;
    };
    testing::internal::CaptureStdout();
    const Case cases[] = {
        {"missing file", LoadFontEx("no/such/font.ttf", 32, nullptr, 95)},
        {"garbage",
         LoadFontFromMemory(".ttf", garbage.data(), (int)garbage.size(), 32, nullptr, 95)},
        {"table outside the file",
         LoadFontFromMemory(".ttf", wrongTables.data(), (int)wrongTables.size(), 32, nullptr, 95)},
        {"not a font type",
         LoadFontFromMemory(".png", ttf.data(), (int)ttf.size(), 32, nullptr, 95)},
        {"size zero", LoadFontFromMemory(".ttf", ttf.data(), (int)ttf.size(), 0, nullptr, 95)},
    };
    std::string log = testing::internal::GetCapturedStdout();
    for (const Case& c : cases)
        EXPECT_TRUE(is_all_zero(c.font)) << c.name;
    EXPECT_NE(log.find("WARNING: "), std::string::npos);
}

TEST_F(Text, EveryTruncationOfTheFontIsRejected) {
    std::vector<unsigned char> ttf = read_file(FONT_PATH);
    SetTraceLogLevel(LOG_ERROR);
    // The last table ends within 3 bytes of the file's end (tables are padded to 4 bytes).
    for (size_t length = 0; length + 4 <= ttf.size(); length++) {
        std::vector<unsigned char> cut(ttf.begin(), ttf.begin() + (long)length);
        Font f = LoadFontFromMemory(".ttf", cut.data(), (int)length, 32, nullptr, 95);
        ASSERT_TRUE(is_all_zero(f)) << "length " << length;
    }
}

TEST_F(Text, DrawsEachGlyphBoxWhereItsOffsetsPlaceIt) {
    Image screen = draw_screen([&] { DrawTextEx(font, "AB", Vector2{5, 3}, 32, 0, RED); });
    // 'A' at pen 0: offset (2, 4), 8x20; 'B' at pen 12: offset (1, 12), 6x16.
    expect_only_rects(screen, {{7, 7, 8, 20}, {18, 15, 6, 16}}, RED);
    UnloadImage(screen);
}

TEST_F(Text, DrawsScaledLinesWithSpacingAndSkipsBlanks) {
    // Half size: 'A' is 4x10 at offset (1, 2) and advances 6, plus spacing 3; the space draws
    // nothing; the second line starts 16 + 2 pixels lower.
    Image screen = draw_screen([&] { DrawTextEx(font, "A A\nA", Vector2{10, 20}, 16, 3, YELLOW); });
    expect_only_rects(screen, {{11, 22, 4, 10}, {11 + 6 + 3 + 4 + 3, 22, 4, 10}, {11, 40, 4, 10}},
                      YELLOW);
    UnloadImage(screen);
}

TEST_F(Text, EmptyFontMeasuresNothingButDrawsWithTheDefaultFont) {
    Image withDefault = draw_screen([&] {
        DrawTextEx(GetFontDefault(), "AB", {4, 4}, 20, 2, RED);
    });
    Image withEmpty = draw_screen([&] { DrawTextEx(Font{}, "AB", {4, 4}, 20, 2, RED); });
    int lit = 0;
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < WIDTH; x++) {
            Color got = GetImageColor(withEmpty, x, y);
            ASSERT_TRUE(ColorIsEqual(got, GetImageColor(withDefault, x, y))) << x << "," << y;
            lit += ColorIsEqual(got, RED);
        }
    }
    EXPECT_GT(lit, 0);
    UnloadImage(withDefault);
    UnloadImage(withEmpty);
}

TEST_F(Text, DefaultFontFollowsRaylibsSizeAndSpacingRules) {
    Font def = GetFontDefault();
    EXPECT_TRUE(IsFontValid(def));
    EXPECT_EQ(def.baseSize, 10);
    EXPECT_EQ(def.glyphCount, 95);
    EXPECT_EQ(def.glyphPadding, 0);
    // Widths: 'I' 3, 'H' 5, 'i' 1, '!' 1; spacing is size / 10 and sizes below 10 count as 10.
    EXPECT_EQ(MeasureText("II", 20), 14);
    EXPECT_EQ(MeasureText("I", 5), 3);
    EXPECT_EQ(MeasureText("II", 5), 7);
    EXPECT_FLOAT_EQ(MeasureTextEx(def, "Hi!", 10, 1).x, 9.0f);
    EXPECT_FLOAT_EQ(MeasureTextEx(def, "Hi!\nH", 30, 0).y, 62.0f);
}

TEST_F(Text, DefaultFontDrawsItsPixelsAndSurvivesANewWindow) {
    // 'I' is three pixels wide: a bar on art rows 0 and 6, the stem between; row 0 of the cell
    // is blank, so the art starts one pixel down.
    std::vector<PixelRect> letterI = {{20, 11, 3, 1}, {21, 12, 1, 5}, {20, 17, 3, 1}};
    Image first = draw_screen([] { DrawText("I", 20, 10, 10, GREEN); });
    expect_only_rects(first, letterI, GREEN);
    UnloadImage(first);
    // A new window frees the old textures; the default font must be built again for it.
    UnloadFont(font);
    font = Font{};
    CloseWindow();
    InitWindow(WIDTH, HEIGHT, "text again");
    ASSERT_TRUE(IsWindowReady());
    Image blue = GenImageColor(4, 4, BLUE);
    Texture2D other = LoadTextureFromImage(blue); // takes the id the old atlas may have had
    UnloadImage(blue);
    Image second = draw_screen([] { DrawText("I", 20, 10, 10, GREEN); });
    expect_only_rects(second, letterI, GREEN);
    UnloadImage(second);
    UnloadTexture(other);
}

} // namespace
