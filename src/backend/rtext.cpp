// SPDX-License-Identifier: MIT
/*
 * rtext.cpp - fonts and text (raylib's text module): TrueType fonts rasterised into a glyph
 * atlas, the built-in default font, and measuring and drawing UTF-8 text.
 *
 * NOTES:
 *   A loaded font keeps, per glyph, its atlas rectangle (recs) and its metrics (glyphs): offsets
 *   from the pen position to the bitmap's top-left corner and the advance, all in pixels at
 *   baseSize. Text at another size is scaled by fontSize / baseSize.
 *   Atlas textures are RGBA: white with the glyph coverage as alpha, so a tint colours them.
 *   The default font is built on first use, and again in every new window: the core frees every
 *   texture when the window closes, and hands their ids out again.
 *   The last TrueType font built is kept, glyphs and atlas layout, keyed by its file's bytes,
 *   size and codepoints: loading the same font again (every new run of the game does) copies it
 *   instead of rasterising and packing it anew. The atlas image itself is not kept (mostly
 *   clear, 2 MiB at 48 px): it is written again from the kept glyphs, texel for texel the same.
 *
 * DEPENDENCIES: FreeType (libfreetype), the core (window state, texture drawing, trace log).
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "rcore_internal.h"
#include "raylib.h"
#include "rutils_internal.h"

//----------------------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------------------
#define TEXT_LINE_SPACING 2         // extra pixels between lines, raylib's default
#define FONT_TTF_GLYPH_PADDING 4    // empty pixels around each TrueType glyph in the atlas
#define FONT_DEFAULT_GLYPH_COUNT 95 // codepoints 32 to 126 when no count is given
#define DEFAULT_FONT_SIZE 10        // pixel height of the built-in font
#define MAX_ATLAS_SIZE 8192         // largest atlas side we build
#define MAX_GLYPH_SIDE 2048         // pixels, for a glyph's bitmap and for its advance
#define GLYPH_SIDE_PER_PIXEL 8      // the same, at most this many times the pixel height (+ 64)
#define MAX_GLYPH_PIXELS (1 << 24)  // bitmap pixels of all wanted glyphs together

//----------------------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------------------

// One TrueType font being rasterised, and what its glyphs have cost so far.
struct FontLoad {
    FT_Library library;
    FT_Face face;
    int fontSize;      // pixel height asked for
    float scale;       // pixels per font unit, raylib's: fontSize over ascent minus descent
    int ascent;        // scaled ascent, truncated
    double maxSide;    // largest glyph bitmap side and advance, in pixels
    uint64_t pixels;   // bitmap pixels of the glyphs so far
    const char* fault; // why the font is refused, null while it is not
};

//----------------------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------------------
static Font default_font = {};           // built-in font, empty until the first use with a window
static unsigned int default_font_window; // serial of the window its atlas was made in

// The last TrueType font built, with what it was built from.
struct FontCache {
    unsigned char* file; // the font file's bytes (a copy)
    int fileSize;        // bytes
    int fontSize;        // pixel height
    int* codepoints;     // the codepoints asked for (a copy), null for 32 upward
    int count;           // glyphs
    GlyphInfo* glyphs;   // metrics and gray-alpha glyph images
    Rectangle* recs;     // atlas rectangles
    int atlasWidth;      // the atlas's size; the atlas itself is made again from the glyphs
    int atlasHeight;     // when the font is loaded again (it is mostly clear, 2 MiB at 48 px)
};
static FontCache font_cache = {};

//----------------------------------------------------------------------------------------------
// Declarations
//----------------------------------------------------------------------------------------------

// Glyphs of the built-in font (default_font.cpp): 1-byte coverage images, advance 0.
GlyphInfo* load_default_font_glyphs(int* count);

//----------------------------------------------------------------------------------------------
// Definitions: helpers
//----------------------------------------------------------------------------------------------

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead one.
static int utf8_sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Decodes the UTF-8 sequence at text; an invalid one counts as '?' of one byte.
static int next_codepoint(const char* text, int* byteCount) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int length = utf8_sequence_length(p[0]);
    *byteCount = 1;
    if (length == 0) return '?';
    if (length == 1) return p[0];
    int codepoint = p[0] & (0x3F >> (length - 1));
    for (int i = 1; i < length; i++) {
        if ((p[i] & 0xC0) != 0x80) return '?'; // also stops at the terminating zero
        codepoint = (codepoint << 6) | (p[i] & 0x3F);
    }
    *byteCount = length;
    return codepoint;
}

static void forget_glyph_run(const GlyphInfo* glyphs);

// Releases the glyph images and the array.
static void unload_glyphs(GlyphInfo* glyphs, int count) {
    if (glyphs == nullptr) return;
    forget_glyph_run(glyphs);
    for (int i = 0; i < count; i++)
        MemFree(glyphs[i].image.data);
    MemFree(glyphs);
}

//----------------------------------------------------------------------------------------------
// Definitions: rasterising and packing
//----------------------------------------------------------------------------------------------

// A blank 1-byte image, as the space glyph gets so it still has a box in the atlas.
static Image blank_coverage_image(int width, int height) {
    Image image = {nullptr, width, height, 1, PIXELFORMAT_UNCOMPRESSED_GRAYSCALE};
    if (width > 0 && height > 0) image.data = MemAlloc(static_cast<unsigned int>(width * height));
    if (image.data == nullptr) image.width = image.height = 0;
    return image;
}

// The glyph's bitmap box in pixels from its scaled outline, as FreeType will render it.
static FT_BBox pixel_box(FT_Outline* outline) {
    FT_BBox box = {};
    FT_Outline_Get_CBox(outline, &box);
    return FT_BBox{box.xMin >> 6, box.yMin >> 6, (box.xMax + 63) >> 6, (box.yMax + 63) >> 6};
}

// Copies FreeType's rendered coverage (rows pitch bytes apart) into a 1-byte image.
static Image coverage_image(const FT_Bitmap* bitmap) {
    Image image =
        blank_coverage_image(static_cast<int>(bitmap->width), static_cast<int>(bitmap->rows));
    unsigned char* pixels = static_cast<unsigned char*>(image.data);
    for (int y = 0; pixels != nullptr && y < image.height; y++)
        memcpy(pixels + y * image.width, bitmap->buffer + y * bitmap->pitch,
               static_cast<size_t>(image.width));
    return image;
}

// Renders one glyph's outline into glyph; false when it is too large to draw (the font is then
// refused) or FreeType cannot render it (the glyph stays empty).
static bool render_glyph(FontLoad* load, unsigned int index, GlyphInfo* glyph) {
    FT_Face face = load->face;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return true;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return true;
    FT_BBox box = pixel_box(&face->glyph->outline);
    double width = static_cast<double>(box.xMax - box.xMin);
    double height = static_cast<double>(box.yMax - box.yMin);
    if (width > load->maxSide || height > load->maxSide) {
        load->fault = "a glyph's bitmap is too large";
        return false;
    }
    load->pixels += static_cast<uint64_t>(width * height);
    if (load->pixels > MAX_GLYPH_PIXELS) {
        load->fault = "the glyph bitmaps are too large";
        return false;
    }
    if (width == 0 || height == 0) return true;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return true;
    const FT_Bitmap* bitmap = &face->glyph->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY || bitmap->buffer == nullptr) return true;
    glyph->image = coverage_image(bitmap);
    glyph->offsetX = face->glyph->bitmap_left;
    glyph->offsetY =
        load->ascent - face->glyph->bitmap_top; // from the line's top, not the baseline
    return true;
}

// One glyph at the load's scale; false when the font must be refused. A codepoint the font
// lacks keeps an empty entry.
// NOTE: raylib truncates the unscaled advance times its float scale; FreeType's own scaled
// advance is rounded in fixed point and can differ by a pixel.
static bool rasterize_glyph(FontLoad* load, int codepoint, GlyphInfo* glyph) {
    *glyph = {};
    glyph->value = codepoint;
    glyph->image.format = PIXELFORMAT_UNCOMPRESSED_GRAYSCALE;
    unsigned int index = FT_Get_Char_Index(load->face, static_cast<FT_ULong>(codepoint));
    if (index == 0) return true;
    FT_Fixed advance = 0;
    FT_Get_Advance(load->face, index, FT_LOAD_NO_SCALE, &advance);
    float scaled = static_cast<float>(advance) * load->scale;
    if (fabsf(scaled) > load->maxSide) {
        load->fault = "a glyph's advance is too large";
        return false;
    }
    glyph->advanceX = static_cast<int>(scaled);
    if (!render_glyph(load, index, glyph)) return false;
    if (glyph->image.data == nullptr && codepoint == ' ')
        glyph->image = blank_coverage_image(glyph->advanceX, load->fontSize);
    return true;
}

// NOTE: FreeType reads what it can of a cut-off font, but a font that is not whole is refused
// as a whole, as raylib's loader does: a known signature and every table inside the data.
static bool tables_inside(const unsigned char* data, int dataSize) {
    if (dataSize < 12) return false;
    uint32_t version = read_u32be(data), size = static_cast<uint32_t>(dataSize);
    if (version != 0x00010000 && memcmp(data, "true", 4) != 0 && memcmp(data, "OTTO", 4) != 0)
        return false;
    uint32_t tableCount = read_u16be(data + 4);
    if (12 + 16 * tableCount > size) return false;
    for (uint32_t i = 0; i < tableCount; i++) {
        uint32_t offset = read_u32be(data + 12 + 16 * i + 8);
        uint32_t length = read_u32be(data + 12 + 16 * i + 12);
        if (offset > size || length > size - offset) return false;
    }
    return true;
}

// Opens the font at raylib's size: the pixel height spans the ascent to the descent of hhea.
static bool open_face(FontLoad* load, const unsigned char* data, int dataSize) {
    load->fault = "a table lies outside the data";
    if (!tables_inside(data, dataSize)) return false;
    load->fault = "not a font FreeType can read";
    if (FT_Init_FreeType(&load->library) != 0) return false;
    if (FT_New_Memory_Face(load->library, data, dataSize, 0, &load->face) != 0) return false;
    load->fault = "ascent is not above descent";
    const TT_HoriHeader* hhea =
        static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(load->face, FT_SFNT_HHEA));
    if (hhea == nullptr || hhea->Ascender - hhea->Descender <= 0) return false;
    load->scale =
        static_cast<float>(load->fontSize) / static_cast<float>(hhea->Ascender - hhea->Descender);
    load->ascent = static_cast<int>(static_cast<float>(hhea->Ascender) * load->scale);
    FT_Size_RequestRec request = {FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, load->fontSize * 64L, 0, 0};
    load->fault = "the pixel height is out of range for the font";
    if (FT_Request_Size(load->face, &request) != 0) return false;
    load->fault = nullptr;
    return true;
}

// Rasterises count glyphs of a TrueType or OpenType font; null (and a warning) when it cannot
// be read or would draw glyphs of unreasonable size.
static GlyphInfo* load_ttf_glyphs(const unsigned char* data, int dataSize, int fontSize,
                                  const int* codepoints, int count) {
    FontLoad load = {};
    load.fontSize = fontSize;
    load.maxSide = fmin(MAX_GLYPH_SIDE, GLYPH_SIDE_PER_PIXEL * static_cast<double>(fontSize) + 64);
    GlyphInfo* glyphs = nullptr;
    bool loaded = data != nullptr && dataSize > 0 && fontSize > 0 && count > 0 &&
                  open_face(&load, data, dataSize);
    if (loaded)
        glyphs =
            static_cast<GlyphInfo*>(MemAlloc(static_cast<unsigned int>(count * sizeof(GlyphInfo))));
    for (int i = 0; glyphs != nullptr && loaded && i < count; i++) {
        int codepoint = codepoints != nullptr ? codepoints[i] : 32 + i;
        loaded = rasterize_glyph(&load, codepoint, &glyphs[i]);
    }
    if (load.face != nullptr) FT_Done_Face(load.face);
    if (load.library != nullptr) FT_Done_FreeType(load.library);
    if (!loaded || glyphs == nullptr) {
        if (glyphs != nullptr) unload_glyphs(glyphs, count);
        TraceLog(LOG_WARNING, "FONT: Failed to process TTF font data: %s",
                 load.fault != nullptr ? load.fault : "no glyphs wanted");
        return nullptr;
    }
    return glyphs;
}

// Lays the glyphs out left to right in rows of rowHeight within atlasWidth, each with padding
// on every side; fills recs when given. Returns the height used.
static int layout_atlas(const GlyphInfo* glyphs, int count, int padding, int rowHeight,
                        int atlasWidth, Rectangle* recs) {
    int x = 0, y = 0;
    for (int i = 0; i < count; i++) {
        int cellWidth = glyphs[i].image.width + 2 * padding;
        if (x + cellWidth > atlasWidth) {
            x = 0;
            y += rowHeight;
        }
        if (recs != nullptr) {
            recs[i] = {static_cast<float>(x + padding), static_cast<float>(y + padding),
                       static_cast<float>(glyphs[i].image.width),
                       static_cast<float>(glyphs[i].image.height)};
        }
        x += cellWidth;
    }
    return y + rowHeight;
}

// The smallest power-of-two square-ish atlas that holds every glyph, or false when none fits.
static bool choose_atlas_size(const GlyphInfo* glyphs, int count, int padding, int rowHeight,
                              int* width, int* height) {
    for (int side = 64; side <= MAX_ATLAS_SIZE; side *= 2) {
        bool widest_fits = true;
        for (int i = 0; i < count; i++)
            widest_fits &= glyphs[i].image.width + 2 * padding <= side;
        int used = layout_atlas(glyphs, count, padding, rowHeight, side, nullptr);
        if (!widest_fits || used > side) continue;
        *width = side;
        *height = (used <= side / 2) ? side / 2 : side;
        return true;
    }
    return false;
}

// Copies each glyph's coverage into the RGBA atlas (white, coverage as alpha) at its rec. The
// glyph images hold `step` bytes a pixel, the coverage last: 1 as rasterised, 2 as gray-alpha.
static void blit_glyphs(const GlyphInfo* glyphs, const Rectangle* recs, int count, Image atlas,
                        int step) {
    unsigned char* pixels = static_cast<unsigned char*>(atlas.data);
    for (int i = 0; i < count; i++) {
        const unsigned char* coverage = static_cast<const unsigned char*>(glyphs[i].image.data);
        if (coverage == nullptr) continue;
        const int width = glyphs[i].image.width;
        for (int y = 0; y < glyphs[i].image.height; y++) {
            size_t row = static_cast<size_t>(static_cast<int>(recs[i].y) + y);
            size_t first = (row * static_cast<size_t>(atlas.width) +
                            static_cast<size_t>(static_cast<int>(recs[i].x))) *
                           4;
            unsigned char* alpha = pixels + first + 3;
            const unsigned char* from =
                coverage + static_cast<size_t>(y) * static_cast<size_t>(width * step) + step - 1;
            for (int x = 0; x < width; x++)
                alpha[4 * x] = from[step * x];
        }
    }
}

// A white, clear RGBA atlas of the size given; an empty image when it cannot be allocated.
static Image clear_atlas(int width, int height) {
    Image atlas = {nullptr, 0, 0, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height);
    atlas.data = alloc_unzeroed(texels * 4);
    if (atlas.data == nullptr) return atlas;
    // The first row a 32-bit word per texel, then copied to every other row (a copy moves a row
    // in far fewer steps than the word loop takes).
    const Color clear_white = {255, 255, 255, 0};
    uint32_t word = 0;
    memcpy(&word, &clear_white, 4);
    uint32_t* texel = static_cast<uint32_t*>(atlas.data);
    for (int x = 0; x < width; x++)
        texel[x] = word;
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    for (int y = 1; y < height; y++)
        memcpy(texel + static_cast<size_t>(y) * static_cast<size_t>(width), texel, row_bytes);
    atlas.width = width;
    atlas.height = height;
    return atlas;
}

// Packs the glyphs into an atlas image and fills recs; an empty image when they do not fit.
static Image gen_glyph_atlas(const GlyphInfo* glyphs, int count, int fontSize, int padding,
                             Rectangle* recs) {
    int rowHeight = fontSize;
    for (int i = 0; i < count; i++)
        if (glyphs[i].image.height > rowHeight) rowHeight = glyphs[i].image.height;
    rowHeight += 2 * padding;
    int width = 0, height = 0;
    if (!choose_atlas_size(glyphs, count, padding, rowHeight, &width, &height))
        return Image{nullptr, 0, 0, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    Image atlas = clear_atlas(width, height);
    if (atlas.data == nullptr) return atlas;
    layout_atlas(glyphs, count, padding, rowHeight, width, recs);
    blit_glyphs(glyphs, recs, count, atlas, 1);
    return atlas;
}

// Turns each glyph's 1-byte coverage image into a gray-alpha one, as raylib's glyph images are.
static void glyph_images_to_gray_alpha(GlyphInfo* glyphs, int count) {
    for (int i = 0; i < count; i++) {
        Image* image = &glyphs[i].image;
        int pixels = image->width * image->height;
        unsigned char* out = nullptr;
        if (image->data != nullptr)
            out = static_cast<unsigned char*>(MemAlloc(static_cast<unsigned int>(pixels * 2)));
        // Gray 255 and the coverage as alpha, written as one 16-bit word per pixel.
        const unsigned char* coverage = static_cast<const unsigned char*>(image->data);
        for (int p = 0; out != nullptr && p < pixels; p++) {
            const unsigned char pair[2] = {255, coverage[p]};
            memcpy(out + 2 * p, pair, 2);
        }
        MemFree(image->data);
        image->data = out;
        if (out == nullptr) image->width = image->height = 0;
        image->format = PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA;
    }
}

// Builds a font from rasterised glyphs (taking them over): atlas, recs and texture.
static Font font_from_glyphs(GlyphInfo* glyphs, int count, int fontSize, int padding) {
    Font font = {};
    Rectangle* recs =
        static_cast<Rectangle*>(MemAlloc(static_cast<unsigned int>(count * sizeof(Rectangle))));
    Image atlas = {};
    if (recs != nullptr) atlas = gen_glyph_atlas(glyphs, count, fontSize, padding, recs);
    if (atlas.data == nullptr) {
        TraceLog(LOG_WARNING, "FONT: Failed to pack %i glyphs of size %i into an atlas", count,
                 fontSize);
        MemFree(recs);
        unload_glyphs(glyphs, count);
        return font;
    }
    font.baseSize = fontSize;
    font.glyphCount = count;
    font.glyphPadding = padding;
    font.recs = recs;
    font.glyphs = glyphs;
    font.texture = LoadTextureFromImage(atlas);
    glyph_images_to_gray_alpha(glyphs, count);
    MemFree(atlas.data);
    return font;
}

// The built-in font for the current window, rebuilt when its atlas has gone with a window.
static void ensure_default_font(void) {
    bool current = default_font_window == CORE.window.serial &&
                   texture_handle(default_font.texture.id) != nullptr;
    if (current || !IsWindowReady()) return;
    // The texture went with the window that made it; only the CPU side is left to free.
    unload_glyphs(default_font.glyphs, default_font.glyphCount);
    MemFree(default_font.recs);
    default_font = {};
    int count = 0;
    GlyphInfo* glyphs = load_default_font_glyphs(&count);
    if (glyphs == nullptr) return;
    default_font = font_from_glyphs(glyphs, count, DEFAULT_FONT_SIZE, 0);
    default_font_window = CORE.window.serial;
    TraceLog(LOG_INFO, "FONT: Default font loaded successfully (%i glyphs)", count);
}

//----------------------------------------------------------------------------------------------
// Definitions: loading (raylib API)
//----------------------------------------------------------------------------------------------

// The built-in font; all zero while no window is open.
Font GetFontDefault(void) {
    ensure_default_font();
    return IsWindowReady() ? default_font : Font{};
}

// A font file rasterised at fontSize; an empty font when the file cannot be read.
Font LoadFontEx(const char* fileName, int fontSize, int* codepoints, int codepointCount) {
    int dataSize = 0;
    unsigned char* data = LoadFileData(fileName, &dataSize);
    if (data == nullptr) return Font{};
    Font font = LoadFontFromMemory(file_extension(fileName), data, dataSize, fontSize, codepoints,
                                   codepointCount);
    UnloadFileData(data);
    return font;
}

// Frees the kept font.
static void font_cache_clear(void) {
    MemFree(font_cache.file);
    MemFree(font_cache.codepoints);
    unload_glyphs(font_cache.glyphs, font_cache.count);
    MemFree(font_cache.recs);
    font_cache = FontCache{};
}

// True when the kept font was built from these same bytes, size and codepoints.
static bool font_cache_holds(const unsigned char* data, int dataSize, int fontSize,
                             const int* codepoints, int count) {
    const FontCache& c = font_cache;
    if (c.file == nullptr || data == nullptr || c.fileSize != dataSize || c.fontSize != fontSize ||
        c.count != count || (c.codepoints == nullptr) != (codepoints == nullptr))
        return false;
    size_t codepoint_bytes = static_cast<size_t>(count) * sizeof(int);
    if (codepoints != nullptr && memcmp(c.codepoints, codepoints, codepoint_bytes) != 0)
        return false;
    return memcmp(c.file, data, static_cast<size_t>(dataSize)) == 0;
}

// A copy of `size` bytes in new memory, or null.
static void* copy_bytes(const void* from, size_t size) {
    void* to = alloc_unzeroed(size);
    if (to != nullptr) memcpy(to, from, size);
    return to;
}

// Keeps a font just built (copies of its glyphs and recs) and takes over its atlas image.
static void font_cache_store(Font font, const unsigned char* data, int dataSize,
                             const int* codepoints) {
    font_cache_clear();
    FontCache c = {};
    size_t count = static_cast<size_t>(font.glyphCount);
    c.file = static_cast<unsigned char*>(copy_bytes(data, static_cast<size_t>(dataSize)));
    c.fileSize = dataSize;
    c.fontSize = font.baseSize;
    c.codepoints =
        codepoints ? static_cast<int*>(copy_bytes(codepoints, count * sizeof(int))) : nullptr;
    c.count = font.glyphCount;
    c.glyphs = static_cast<GlyphInfo*>(copy_bytes(font.glyphs, count * sizeof(GlyphInfo)));
    c.recs = static_cast<Rectangle*>(copy_bytes(font.recs, count * sizeof(Rectangle)));
    c.atlasWidth = font.texture.width;
    c.atlasHeight = font.texture.height;
    font_cache = c;
    bool complete = c.file != nullptr && c.glyphs != nullptr && c.recs != nullptr &&
                    (codepoints == nullptr || c.codepoints != nullptr);
    for (size_t i = 0; complete && i < count; i++) {
        Image* image = &font_cache.glyphs[i].image;
        size_t bytes = static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 2;
        if (image->data != nullptr) image->data = copy_bytes(image->data, bytes);
        complete = image->data != nullptr || font.glyphs[i].image.data == nullptr;
        if (!complete) font_cache.count = static_cast<int>(i); // the copies made so far
    }
    if (!complete) font_cache_clear();
}

// A new font from the kept one: copies of its glyphs and recs and a texture of its atlas, made
// again from the kept glyphs (the same texels as the first time: white, coverage as alpha).
static Font font_from_cache(void) {
    const FontCache& c = font_cache;
    size_t count = static_cast<size_t>(c.count);
    Font font = {};
    font.glyphs =
        static_cast<GlyphInfo*>(MemAlloc(static_cast<unsigned int>(count * sizeof(GlyphInfo))));
    font.recs = static_cast<Rectangle*>(copy_bytes(c.recs, count * sizeof(Rectangle)));
    bool complete = font.glyphs != nullptr && font.recs != nullptr;
    for (size_t i = 0; complete && i < count; i++) {
        font.glyphs[i] = c.glyphs[i];
        const Image& image = c.glyphs[i].image;
        size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 2;
        font.glyphs[i].image.data = image.data ? copy_bytes(image.data, bytes) : nullptr;
        complete = font.glyphs[i].image.data != nullptr || image.data == nullptr;
    }
    if (complete) {
        Image atlas = clear_atlas(c.atlasWidth, c.atlasHeight);
        if (atlas.data != nullptr) {
            blit_glyphs(c.glyphs, c.recs, c.count, atlas, 2);
            font.texture = LoadTextureFromImage(atlas);
        }
        MemFree(atlas.data);
    }
    if (!complete || font.texture.id == 0) {
        unload_glyphs(font.glyphs, c.count); // MemAlloc zeroed the copies not made
        MemFree(font.recs);
        return Font{};
    }
    font.baseSize = c.fontSize;
    font.glyphCount = c.count;
    font.glyphPadding = FONT_TTF_GLYPH_PADDING;
    TraceLog(LOG_INFO, "FONT: Data loaded successfully (%i pixel size | %i glyphs)", font.baseSize,
             font.glyphCount);
    return font;
}

// A TrueType or OpenType font from memory; codepoints 32 upward when none are given.
Font LoadFontFromMemory(const char* fileType, const unsigned char* fileData, int dataSize,
                        int fontSize, int* codepoints, int codepointCount) {
    if (fileType == nullptr ||
        (strcasecmp(fileType, ".ttf") != 0 && strcasecmp(fileType, ".otf") != 0)) {
        TraceLog(LOG_WARNING, "FONT: Font file type not supported");
        return Font{};
    }
    if (fontSize <= 0) {
        TraceLog(LOG_WARNING, "FONT: Invalid font size %i", fontSize);
        return Font{};
    }
    int count = codepointCount > 0 ? codepointCount : FONT_DEFAULT_GLYPH_COUNT;
    if (font_cache_holds(fileData, dataSize, fontSize, codepoints, count)) {
        Font font = font_from_cache();
        if (font.glyphs != nullptr) return font;
    }
    GlyphInfo* glyphs = load_ttf_glyphs(fileData, dataSize, fontSize, codepoints, count);
    if (glyphs == nullptr) return Font{};
    Font font = font_from_glyphs(glyphs, count, fontSize, FONT_TTF_GLYPH_PADDING);
    if (font.glyphs != nullptr) {
        // Kept only with its texture made: the atlas is made again at that size.
        if (font.texture.id != 0) font_cache_store(font, fileData, dataSize, codepoints);
        TraceLog(LOG_INFO, "FONT: Data loaded successfully (%i pixel size | %i glyphs)",
                 font.baseSize, font.glyphCount);
    }
    return font;
}

// True when the font has glyphs and an atlas texture.
bool IsFontValid(Font font) {
    return font.baseSize > 0 && font.glyphCount > 0 && font.recs != nullptr &&
           font.glyphs != nullptr && font.texture.id > 0;
}

// Frees a font's glyphs, recs and texture; the default font is left alone.
void UnloadFont(Font font) {
    if (font.glyphs == nullptr || font.glyphs == default_font.glyphs) return;
    unload_glyphs(font.glyphs, font.glyphCount);
    MemFree(font.recs);
    if (font.texture.id != 0 && IsWindowReady()) UnloadTexture(font.texture);
}

//----------------------------------------------------------------------------------------------
// Definitions: measuring and drawing (raylib API)
//----------------------------------------------------------------------------------------------

// NOTE: text is drawn and measured glyph by glyph, and each glyph was found by a search through
// the font's glyphs (raylib's way): for the game's 250 that was most of a text's cost. A font
// whose glyphs hold consecutive codepoints (LoadFontEx without a list, the built-in font) has
// the glyph of codepoint c at c minus the first: the same index the search gives, since no
// codepoint comes twice. Whether a glyph array runs so is looked at once and remembered by its
// address and size for the last few fonts (forgotten when the array is freed), and checked
// again at both ends at every call.
struct GlyphRun {
    const GlyphInfo* glyphs;
    int count;
    bool consecutive;
};
static GlyphRun glyph_runs[4] = {};
static int glyph_run_next = 0;

static bool glyphs_run_on(const Font& font) {
    const GlyphInfo* glyphs = font.glyphs;
    const int count = font.glyphCount;
    if (glyphs[count - 1].value - glyphs[0].value != count - 1) return false;
    for (const GlyphRun& run : glyph_runs)
        if (run.glyphs == glyphs && run.count == count) return run.consecutive;
    bool consecutive = true;
    for (int i = 1; i < count && consecutive; i++)
        consecutive = glyphs[i].value == glyphs[i - 1].value + 1;
    glyph_runs[glyph_run_next] = GlyphRun{glyphs, count, consecutive};
    glyph_run_next = (glyph_run_next + 1) % 4;
    return consecutive;
}

// Forgets what was remembered of a glyph array about to be freed.
static void forget_glyph_run(const GlyphInfo* glyphs) {
    for (GlyphRun& run : glyph_runs)
        if (run.glyphs == glyphs) run = GlyphRun{};
}

// The glyph of a codepoint; a codepoint the font lacks falls back to '?', else to glyph 0.
int GetGlyphIndex(Font font, int codepoint) {
    if (font.glyphs == nullptr || font.glyphCount <= 0) return 0;
    if (glyphs_run_on(font)) {
        long at = static_cast<long>(codepoint) - font.glyphs[0].value;
        if (at >= 0 && at < font.glyphCount) return static_cast<int>(at);
    }
    int fallback = 0;
    for (int i = 0; i < font.glyphCount; i++) {
        if (font.glyphs[i].value == codepoint) return i;
        if (font.glyphs[i].value == '?') fallback = i;
    }
    return fallback;
}

// How far a glyph moves the pen when measuring, in pixels at baseSize.
static float measured_advance(const Font* font, int index) {
    const GlyphInfo* glyph = &font->glyphs[index];
    if (glyph->advanceX > 0) return static_cast<float>(glyph->advanceX);
    return font->recs[index].width + static_cast<float>(glyph->offsetX);
}

// NOTE: As in raylib, spacing is counted for the line with the most characters, which need not
// be the widest line.
Vector2 MeasureTextEx(Font font, const char* text, float fontSize, float spacing) {
    Vector2 size = {0.0f, 0.0f};
    bool noAtlas = font.texture.id == 0 && IsWindowReady();
    if (noAtlas || font.glyphs == nullptr || text == nullptr || text[0] == '\0') return size;
    float lineWidth = 0.0f, maxWidth = 0.0f, height = fontSize;
    int lineChars = 0, maxChars = 0;
    for (int i = 0; text[i] != '\0';) {
        int byteCount = 0;
        int codepoint = next_codepoint(&text[i], &byteCount);
        i += byteCount;
        if (codepoint == '\n') {
            if (lineWidth > maxWidth) maxWidth = lineWidth;
            lineWidth = 0.0f;
            lineChars = 0;
            height += fontSize + TEXT_LINE_SPACING;
            continue;
        }
        lineWidth += measured_advance(&font, GetGlyphIndex(font, codepoint));
        if (++lineChars > maxChars) maxChars = lineChars;
    }
    if (lineWidth > maxWidth) maxWidth = lineWidth;
    size.x = maxWidth * (fontSize / static_cast<float>(font.baseSize)) +
             static_cast<float>(maxChars - 1) * spacing;
    size.y = height;
    return size;
}

// Draws one glyph with its top-left pen position at position; the atlas rect is taken with its
// padding so effects drawn into the padding would show.
// NOTE: the corner is the pen plus the scaled offset less the scaled padding, each scaled on its
// own as raylib does: scaled after subtracting, a glyph drawn at a third could land a rounding
// step away and take another texel column at the edge.
static void draw_glyph(Font font, int index, Vector2 position, float scale, Color tint) {
    float padding = static_cast<float>(font.glyphPadding);
    Rectangle rec = font.recs[index];
    Rectangle src = {rec.x - padding, rec.y - padding, rec.width + 2.0f * padding,
                     rec.height + 2.0f * padding};
    Rectangle dst = {
        position.x + static_cast<float>(font.glyphs[index].offsetX) * scale - padding * scale,
        position.y + static_cast<float>(font.glyphs[index].offsetY) * scale - padding * scale,
        (rec.width + 2.0f * padding) * scale, (rec.height + 2.0f * padding) * scale};
    DrawTexturePro(font.texture, src, dst, Vector2{0.0f, 0.0f}, 0.0f, tint);
}

// Draws UTF-8 text line by line; a font without atlas draws with the default font.
void DrawTextEx(Font font, const char* text, Vector2 position, float fontSize, float spacing,
                Color tint) {
    if (font.texture.id == 0) font = GetFontDefault();
    if (font.texture.id == 0 || font.glyphs == nullptr || text == nullptr) return;
    float scale = fontSize / static_cast<float>(font.baseSize);
    Vector2 pen = {0.0f, 0.0f};
    for (int i = 0; text[i] != '\0';) {
        int byteCount = 0;
        int codepoint = next_codepoint(&text[i], &byteCount);
        i += byteCount;
        if (codepoint == '\n') {
            pen = {0.0f, pen.y + fontSize + TEXT_LINE_SPACING};
            continue;
        }
        int index = GetGlyphIndex(font, codepoint);
        if (codepoint != ' ' && codepoint != '\t')
            draw_glyph(font, index, Vector2{position.x + pen.x, position.y + pen.y}, scale, tint);
        int advance = font.glyphs[index].advanceX;
        pen.x +=
            (advance == 0 ? font.recs[index].width : static_cast<float>(advance)) * scale + spacing;
    }
}

// Draws text with the default font; sizes below 10 are raised to 10.
void DrawText(const char* text, int posX, int posY, int fontSize, Color color) {
    Font font = GetFontDefault();
    if (font.texture.id == 0) return;
    if (fontSize < DEFAULT_FONT_SIZE) fontSize = DEFAULT_FONT_SIZE;
    int spacing = fontSize / DEFAULT_FONT_SIZE;
    DrawTextEx(font, text, Vector2{static_cast<float>(posX), static_cast<float>(posY)},
               static_cast<float>(fontSize), static_cast<float>(spacing), color);
}

// The width DrawText() would give the text, in whole pixels.
int MeasureText(const char* text, int fontSize) {
    Font font = GetFontDefault();
    if (font.texture.id == 0) return 0;
    if (fontSize < DEFAULT_FONT_SIZE) fontSize = DEFAULT_FONT_SIZE;
    int spacing = fontSize / DEFAULT_FONT_SIZE;
    return static_cast<int>(
        MeasureTextEx(font, text, static_cast<float>(fontSize), static_cast<float>(spacing)).x);
}
