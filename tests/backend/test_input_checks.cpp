// SPDX-License-Identifier: MIT
// Damaged files: each fault the checks before stb's decoders catch, in a small file built here
// with that one fault, gives an empty result and a WARNING line naming it; the sound file the
// fault was cut from loads. Then every file of the fuzz corpora, crashers included, loads or is
// refused with a warning.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "raylib.h"

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& out, int v) {
    out.push_back((unsigned char)((v >> 8) & 0xFF));
    out.push_back((unsigned char)(v & 0xFF));
}

void put32(Bytes& out, uint32_t v) {
    put16(out, (int)(v >> 16));
    put16(out, (int)(v & 0xFFFF));
}

void set16(Bytes& out, size_t at, int v) {
    out[at] = (unsigned char)((v >> 8) & 0xFF);
    out[at + 1] = (unsigned char)(v & 0xFF);
}

void put16le(Bytes& out, unsigned v) {
    out.push_back((unsigned char)(v & 0xFF));
    out.push_back((unsigned char)((v >> 8) & 0xFF));
}

void put32le(Bytes& out, uint32_t v) {
    put16le(out, v & 0xFFFF);
    put16le(out, v >> 16);
}

// Runs load with stdout captured and returns what it printed.
std::string captured(const std::function<void()>& load) {
    testing::internal::CaptureStdout();
    load();
    return testing::internal::GetCapturedStdout();
}

//----------------------------------------------------------------------------------------------
// A TrueType font small enough to damage by hand: units per em 1000, ascent 800, descent
// -200. 'A' is glyph 1, a 400 x 700 box; 'B' glyph 2, a composite of glyph 1; 'C' glyph 3,
// empty; a test may replace them or append more.
//----------------------------------------------------------------------------------------------

struct TestFont {
    std::vector<Bytes> glyphs;              // glyf entries, glyph 0 (.notdef) empty
    Bytes cmap;                             // complete cmap table
    int ascent = 800, descent = -200;       // hhea
    int longMetrics = -1;                   // hhea numberOfHMetrics, -1: one per glyph
    int hmtxGlyphs = -1;                    // glyphs hmtx has room for, -1: all
    bool withGlyf = true;                   // false leaves out glyf and loca, as a CFF font
    std::function<void(Bytes&)> damageLoca; // applied to the finished loca table
};

// A simple glyph of one contour through the points, all on the curve unless flags say else.
Bytes simple_glyph(const std::vector<std::pair<int, int>>& points, int x0, int y0, int x1, int y1,
                   uint8_t flag = 0x01) {
    Bytes g;
    put16(g, 1);
    put16(g, x0), put16(g, y0), put16(g, x1), put16(g, y1);
    put16(g, (int)points.size() - 1); // the one contour's last point
    put16(g, 0);                      // no instructions
    for (size_t i = 0; i < points.size(); i++)
        g.push_back(flag);
    int last = 0;
    for (const auto& p : points)
        put16(g, p.first - last), last = p.first;
    last = 0;
    for (const auto& p : points)
        put16(g, p.second - last), last = p.second;
    return g;
}

Bytes box_glyph() {
    return simple_glyph({{100, 0}, {100, 700}, {500, 700}, {500, 0}}, 100, 0, 500, 700);
}

// A composite glyph of the components, each {glyph, flags, extra bytes after dx, dy}.
struct Component {
    int glyph;
    int flags = 0x0003; // words, xy offsets
    Bytes transform = {};
    int dx = 0, dy = 0;
};
Bytes composite_glyph(const std::vector<Component>& parts, int x0 = 100, int y0 = 0, int x1 = 500,
                      int y1 = 700) {
    Bytes g;
    put16(g, -1);
    put16(g, x0), put16(g, y0), put16(g, x1), put16(g, y1);
    for (size_t i = 0; i < parts.size(); i++) {
        int more = i + 1 < parts.size() ? 0x0020 : 0;
        put16(g, parts[i].flags | more);
        put16(g, parts[i].glyph);
        if (parts[i].flags & 1) {
            put16(g, parts[i].dx), put16(g, parts[i].dy);
        } else {
            g.push_back((unsigned char)parts[i].dx), g.push_back((unsigned char)parts[i].dy);
        }
        g.insert(g.end(), parts[i].transform.begin(), parts[i].transform.end());
    }
    return g;
}

// A format 4 cmap subtable giving 'A' glyph 1, 'B' glyph 2, 'C' glyph 3, through the deltas.
Bytes format4_cmap(int delta = 1 - 'A', int rangeOffset = 0) {
    Bytes table;
    put16(table, 0), put16(table, 1);                                   // version, one record
    put16(table, 3), put16(table, 1), put32(table, 12);                 // Windows Unicode BMP
    put16(table, 4), put16(table, 32), put16(table, 0);                 // format, length, language
    put16(table, 4), put16(table, 4), put16(table, 1), put16(table, 0); // two segments
    put16(table, 'C'), put16(table, 0xFFFF), put16(table, 0);           // ends, pad
    put16(table, 'A'), put16(table, 0xFFFF);                            // starts
    put16(table, delta), put16(table, 1);                               // deltas
    put16(table, rangeOffset), put16(table, 0);                         // range offsets
    return table;
}

// A format 12 cmap subtable of one group: startChar, endChar, startGlyph.
Bytes format12_cmap(uint32_t first, uint32_t last, uint32_t glyph) {
    Bytes table;
    put16(table, 0), put16(table, 1);
    put16(table, 3), put16(table, 10), put32(table, 12); // Windows Unicode full
    put16(table, 12), put16(table, 0), put32(table, 28), put32(table, 0);
    put32(table, 1), put32(table, first), put32(table, last), put32(table, glyph);
    return table;
}

TestFont base_font() {
    TestFont font;
    font.glyphs = {Bytes{}, box_glyph(), composite_glyph({{1}}), Bytes{}};
    font.cmap = format4_cmap();
    return font;
}

// Writes the table directory and the tables, each at a 4-byte boundary.
Bytes assemble(const std::vector<std::pair<std::string, Bytes>>& tables) {
    Bytes out;
    put32(out, 0x00010000);
    put16(out, (int)tables.size()), put16(out, 0), put16(out, 0), put16(out, 0);
    uint32_t offset = 12 + 16 * (uint32_t)tables.size();
    for (const auto& [tag, table] : tables) {
        out.insert(out.end(), tag.begin(), tag.end());
        put32(out, 0);
        put32(out, offset);
        put32(out, (uint32_t)table.size());
        offset += ((uint32_t)table.size() + 3) & ~3u;
    }
    for (const auto& entry : tables) {
        out.insert(out.end(), entry.second.begin(), entry.second.end());
        out.resize((out.size() + 3) & ~size_t{3});
    }
    return out;
}

Bytes font_file(const TestFont& font) {
    int count = (int)font.glyphs.size();
    Bytes head(54, 0);
    set16(head, 0, 1);
    set16(head, 18, 1000);
    Bytes hhea(36, 0);
    set16(hhea, 0, 1);
    set16(hhea, 4, font.ascent);
    set16(hhea, 6, font.descent);
    set16(hhea, 34, font.longMetrics >= 0 ? font.longMetrics : count);
    Bytes maxp;
    put32(maxp, 0x00005000);
    put16(maxp, count);
    Bytes hmtx;
    for (int i = 0; i < (font.hmtxGlyphs >= 0 ? font.hmtxGlyphs : count); i++)
        put16(hmtx, 600), put16(hmtx, 0);
    Bytes glyf, loca;
    for (const Bytes& glyph : font.glyphs) {
        put16(loca, (int)glyf.size() / 2);
        glyf.insert(glyf.end(), glyph.begin(), glyph.end());
        glyf.resize((glyf.size() + 1) & ~size_t{1});
    }
    put16(loca, (int)glyf.size() / 2);
    if (font.damageLoca) font.damageLoca(loca);
    std::vector<std::pair<std::string, Bytes>> tables = {
        {"cmap", font.cmap}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx}, {"maxp", maxp}};
    if (font.withGlyf) {
        tables.push_back({"glyf", glyf});
        tables.push_back({"loca", loca});
    }
    return assemble(tables);
}

Font load_font(const Bytes& file) {
    return LoadFontFromMemory(".ttf", file.data(), (int)file.size(), 48, nullptr, 250);
}

TEST(FontCheck, TheUndamagedFontLoadsWithItsBoxAndComposite) {
    SetTraceLogLevel(LOG_ERROR);
    Font font = load_font(font_file(base_font()));
    ASSERT_EQ(font.glyphCount, 250);
    // 400 x 700 units at 48 pixels per 1000 units.
    for (int codepoint : {'A', 'B'}) {
        const GlyphInfo& glyph = font.glyphs[codepoint - 32];
        EXPECT_EQ(glyph.image.width, 20) << (char)codepoint;
        EXPECT_EQ(glyph.image.height, 34) << (char)codepoint;
        EXPECT_EQ(glyph.advanceX, 28) << (char)codepoint;
    }
    UnloadFont(font);
}

struct FontFault {
    const char* damage_done; // what is wrong with the font
    std::function<void(TestFont&)> damage;
    const char* refusal = nullptr; // the end of the WARNING line when our own limits refuse it
};

// F2Dot14 matrix entries.
Bytes transform(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values)
        put16(out, v);
    return out;
}

// A damaged font is refused with a warning, or loads every wanted glyph: never a read outside
// the data (the sanitizer build) and never a half-made font. Sizes our own limits refuse give
// their reason.
TEST(FontCheck, EachDamagedFontIsRefusedOrLoadsWhole) {
    const FontFault faults[] = {
        {"a required table is missing (CFF outlines are not supported)",
         [](TestFont& f) { f.withGlyf = false; }},
        {"a cmap subtable lies outside cmap", [](TestFont& f) { f.cmap[8] = 0x7F; }},
        {"unsupported cmap subtable format", [](TestFont& f) { set16(f.cmap, 12, 2); }},
        {"a cmap lookup leaves cmap", [](TestFont& f) { f.cmap = format4_cmap(0, 0x4000); }},
        {"cmap gives a glyph the font lacks", [](TestFont& f) { f.cmap = format4_cmap(40); }},
        {"loca goes backwards",
         [](TestFont& f) { f.damageLoca = [](Bytes& l) { set16(l, 6, 1); }; }},
        {"a loca offset lies outside glyf",
         [](TestFont& f) { f.damageLoca = [](Bytes& l) { set16(l, 8, 0x7000); }; }},
        {"hhea has no horizontal metrics", [](TestFont& f) { f.longMetrics = 0; }},
        {"hmtx is shorter than the glyph count", [](TestFont& f) { f.hmtxGlyphs = 2; }},
        {"ascent is not above descent", [](TestFont& f) { f.ascent = f.descent = 0; },
         "ascent is not above descent"},
        {"a glyph's points run past its data", [](TestFont& f) { set16(f.glyphs[1], 10, 900); }},
        {"a glyph's points run past its data",
         [](TestFont& f) {
             // One flag byte repeated for 251 points, whose coordinates are missing.
             set16(f.glyphs[1], 10, 250);
             f.glyphs[1][14] = 0x01 | 0x08, f.glyphs[1][15] = 250;
         }},
        {"a glyph has a contour of one off-curve point",
         [](TestFont& f) {
             f.glyphs[1] = simple_glyph({{100, 0}}, 100, 0, 500, 700, 0x00);
         }},
        {"a glyph's points lie outside its box", [](TestFont& f) { set16(f.glyphs[1], 8, 600); }},
        {"a glyph's box is upside down", [](TestFont& f) { set16(f.glyphs[1], 2, 501); }},
        {"a glyph's advance is too large", [](TestFont& f) { f.ascent = 1, f.descent = 0; },
         "a glyph's advance is too large"},
        {"a glyph's bitmap is too large",
         [](TestFont& f) {
             f.glyphs[1] = simple_glyph({{0, 0}, {0, 30000}, {30000, 0}}, 0, 0, 30000, 30000);
             f.ascent = 500, f.descent = 0;
         },
         "a glyph's bitmap is too large"},
        {"a glyph contains itself",
         [](TestFont& f) {
             f.glyphs[2] = composite_glyph({{1}, {2}});
         }},
        {"a component matches points",
         [](TestFont& f) {
             f.glyphs[2] = composite_glyph({{1, 0x0001}});
         }},
        {"a component glyph is missing", [](TestFont& f) { f.glyphs[2] = composite_glyph({{7}}); }},
        {"composite glyphs nest too deep",
         [](TestFont& f) {
             for (int level = 0; level < 9; level++)
                 f.glyphs.push_back(composite_glyph({{(int)f.glyphs.size() - 1}}));
             f.cmap = format4_cmap((int)f.glyphs.size() - 1 - 'C');
         }},
        {"a composite glyph is too complex",
         [](TestFont& f) {
             f.glyphs[2] = composite_glyph(std::vector<Component>(130, Component{1}));
             f.glyphs[3] = composite_glyph(std::vector<Component>(130, Component{2}));
         }},
        {"a component moves its points out of range",
         [](TestFont& f) {
             f.glyphs[1] = simple_glyph({{0, 0}, {0, 20000}, {20000, 20000}}, 0, 0, 20000, 20000);
             f.glyphs[2] = composite_glyph({{1, 0x0083, transform({0x7FFF, 0, 0, 0x7FFF})}});
             f.ascent = 30000, f.descent = 0;
         }},
        {"a composite glyph's points lie far outside its box",
         [](TestFont& f) {
             f.glyphs[2] = composite_glyph({{1, 0x0003, {}, 5000, 0}});
         }},
        {"a composite glyph's points lie above its box",
         // Its box ends at the baseline, so the bitmap's first row is row zero.
         [](TestFont& f) { f.glyphs[2] = composite_glyph({{1}}, 100, -700, 500, 0); }},
        {"a composite glyph is too costly to draw",
         [](TestFont& f) {
             // 80 boxes just past the right edge of a 432 x 432 pixel bitmap.
             f.glyphs[2] = composite_glyph(
                 std::vector<Component>(80, Component{1, 0x0003, {}, 8900, 0}), 0, 0, 9000, 9000);
             f.ascent = 1000, f.descent = 0;
         }},
        {"a cmap group is out of range",
         [](TestFont& f) { f.cmap = format12_cmap(0x80000000u, 0x80000010u, 1); }},
    };
    SetTraceLogLevel(LOG_WARNING);
    for (const FontFault& fault : faults) {
        TestFont damaged = base_font();
        fault.damage(damaged);
        Bytes file = font_file(damaged);
        Font font = {};
        std::string log = captured([&] { font = load_font(file); });
        bool refused = font.glyphs == nullptr;
        if (refused) {
            EXPECT_EQ(font.glyphCount, 0) << fault.damage_done;
            EXPECT_NE(log.find("WARNING: FONT: Failed to process TTF font data: "),
                      std::string::npos)
                << fault.damage_done << "\n"
                << log;
        } else {
            EXPECT_EQ(font.glyphCount, 250) << fault.damage_done;
            EXPECT_GT(MeasureTextEx(font, "ABC", 48.0f, 0.0f).y, 0.0f) << fault.damage_done;
        }
        if (fault.refusal != nullptr) {
            EXPECT_TRUE(refused) << fault.damage_done;
            EXPECT_NE(log.find(std::string("WARNING: FONT: Failed to process TTF font data: ") +
                               fault.refusal + "\n"),
                      std::string::npos)
                << fault.damage_done << "\n"
                << log;
        }
        UnloadFont(font);
    }
}

//----------------------------------------------------------------------------------------------
// Images
//----------------------------------------------------------------------------------------------

Bytes read_file(const std::string& path) {
    int size = 0;
    unsigned char* data = LoadFileData(path.c_str(), &size);
    Bytes bytes(data, data + size);
    UnloadFileData(data);
    return bytes;
}

// A FIFO or a folder under an asset's name is refused at once: opening a FIFO would wait for a
// writer that never comes.
TEST(FileCheck, ANameThatIsNotARegularFileIsRefusedWithoutBlocking) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vorrel_fifo_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    for (const char* name : {"fifo", "folder"}) {
        int size = -1;
        EXPECT_EQ(LoadFileData((dir / name).c_str(), &size), nullptr) << name;
        EXPECT_EQ(size, 0) << name;
        const Texture2D texture = LoadTexture((dir / name).c_str());
        EXPECT_EQ(texture.id, 0u) << name;
    }
    std::filesystem::remove_all(dir);
}

// A 2 x 1 BMP, 24 bits, bottom-up: a red pixel and a blue one.
Bytes bmp_file(uint32_t infoSize = 40) {
    Bytes out = {'B', 'M'};
    put32le(out, 62), put32le(out, 0), put32le(out, 54);
    put32le(out, infoSize), put32le(out, 2), put32le(out, 1);
    put16le(out, 1), put16le(out, 24);
    for (int i = 0; i < 6; i++)
        put32le(out, 0);
    Bytes pixels = {0, 0, 255, 255, 0, 0, 0, 0}; // BGR, BGR, row padding
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TEST(ImageCheck, DamagedContainersAreRefusedAndSoundOnesDecode) {
    Bytes png = read_file(GAME_SOURCE_DIR "/data/level/tiles.png");
    ASSERT_GT(png.size(), 33u);
    Bytes hugeChunk = png;
    hugeChunk[33] = 0x7F; // the chunk after IHDR claims 2 GB
    Bytes noEnd(png.begin(), png.end() - 12);
    // A 1 x 1 GIF, which stb would decode whatever the file type said.
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0,    1, 0, 0x80, 0,
                       0,   255, 255, 255, 0,   0,   0, 0x2C, 0, 0, 0,    0,
                       1,   0,   1,   0,   0,   2,   2, 0x44, 1, 0, 0x3B};
    struct Case {
        const char* type;
        Bytes file;
        const char* warning; // null for a file that decodes
    };
    const Case cases[] = {
        {".png", png, nullptr},
        {".bmp", bmp_file(), nullptr},
        {".png", hugeChunk, "chunk runs past the end of the data"},
        {".png", noEnd, "data ends before the IEND chunk"},
        {".png", gif, "no PNG signature"},
        {".bmp", bmp_file(99), "unknown BMP header size"},
        {".bmp", png, "no BMP signature"},
    };
    SetTraceLogLevel(LOG_WARNING);
    for (const Case& c : cases) {
        Image image = {};
        std::string log = captured(
            [&] { image = LoadImageFromMemory(c.type, c.file.data(), (int)c.file.size()); });
        if (c.warning == nullptr) {
            EXPECT_TRUE(IsImageValid(image)) << c.type << log;
            EXPECT_EQ(log, "") << c.type;
        } else {
            EXPECT_EQ(image.data, nullptr) << c.warning;
            EXPECT_NE(
                log.find(std::string("WARNING: IMAGE: Failed to load image data: ") + c.warning),
                std::string::npos)
                << log;
        }
        UnloadImage(image);
    }
    Image bmp = LoadImageFromMemory(".bmp", cases[1].file.data(), (int)cases[1].file.size());
    EXPECT_TRUE(ColorIsEqual(GetImageColor(bmp, 0, 0), Color{255, 0, 0, 255}));
    EXPECT_TRUE(ColorIsEqual(GetImageColor(bmp, 1, 0), Color{0, 0, 255, 255}));
    UnloadImage(bmp);
}

//----------------------------------------------------------------------------------------------
// Sounds
//----------------------------------------------------------------------------------------------

// An 8-bit mono WAV of frames silent frames at the given rate.
Bytes wav_file(uint32_t rate, uint32_t frames) {
    Bytes out = {'R', 'I', 'F', 'F'};
    put32le(out, 36 + frames);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32le(out, 16), put16le(out, 1), put16le(out, 1), put32le(out, rate);
    put32le(out, rate), put16le(out, 1), put16le(out, 8);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32le(out, frames);
    out.resize(out.size() + frames, 128);
    return out;
}

TEST(SoundCheck, ALowRateCannotStretchASoundBeyondTenMinutes) {
    // At 1 Hz 20000 frames would be 882 million device frames, whose byte count overflows.
    struct Case {
        uint32_t rate, frames;
        unsigned int deviceFrames; // 0: refused; else give or take one
    };
    const Case cases[] = {{1, 20000, 0}, {1, 601, 0}, {100, 1000, 441000}, {22050, 100, 200}};
    SetTraceLogLevel(LOG_WARNING);
    for (const Case& c : cases) {
        Bytes file = wav_file(c.rate, c.frames);
        Wave wave = LoadWaveFromMemory(".wav", file.data(), (int)file.size());
        ASSERT_TRUE(IsWaveValid(wave)) << c.rate;
        Sound sound = {};
        std::string log = captured([&] { sound = LoadSoundFromWave(wave); });
        EXPECT_NEAR(sound.frameCount, c.deviceFrames, 1.0) << c.rate << " Hz, " << c.frames;
        EXPECT_EQ(IsSoundValid(sound), c.deviceFrames > 0);
        if (c.deviceFrames == 0) {
            EXPECT_NE(log.find("WARNING: SOUND:"), std::string::npos);
        }
        UnloadSound(sound);
        UnloadWave(wave);
    }
}

//----------------------------------------------------------------------------------------------
// The fuzz corpora
//----------------------------------------------------------------------------------------------

// Loads a corpus file the way its fuzz target does; true when the result is usable.
bool load_like_fuzzer(const std::string& kind, const Bytes& file) {
    if (kind == "png") {
        Image image = LoadImageFromMemory(".png", file.data(), (int)file.size());
        bool usable = IsImageValid(image);
        UnloadImage(image);
        return usable;
    }
    if (kind == "wav") {
        Wave wave = LoadWaveFromMemory(".wav", file.data(), (int)file.size());
        Sound sound = LoadSoundFromWave(wave);
        bool usable = IsSoundValid(sound);
        UnloadSound(sound);
        UnloadWave(wave);
        return usable;
    }
    Font font = load_font(file);
    bool usable = font.glyphs != nullptr && font.glyphCount == 250;
    MeasureTextEx(font, "Eggs left: 12", 24.0f, 1.0f);
    UnloadFont(font);
    return usable;
}

TEST(FuzzCorpus, EveryFileLoadsOrIsRefusedWithAWarning) {
    namespace fs = std::filesystem;
    SetTraceLogLevel(LOG_WARNING);
    int files = 0;
    for (const char* kind : {"png", "wav", "font"}) {
        for (const auto& entry :
             fs::directory_iterator(GAME_SOURCE_DIR "/tests/fuzz/corpus/" + std::string(kind))) {
            Bytes file = read_file(entry.path().string());
            bool usable = false;
            std::string log = captured([&] { usable = load_like_fuzzer(kind, file); });
            EXPECT_TRUE(usable || log.find("WARNING: ") != std::string::npos) << entry.path();
            files++;
        }
    }
    EXPECT_GT(files, 20);
}

} // namespace
