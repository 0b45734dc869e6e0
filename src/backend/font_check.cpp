/*
 * font_check.cpp - the check run on a TrueType font before stb_truetype reads it.
 *
 * NOTES:
 *   stb_truetype trusts the file: it reads table offsets, the cmap subtable, loca offsets and
 *   glyph outlines without bounds, recurses into composite glyphs without a depth limit, asserts
 *   on structures it does not handle, and sizes glyph bitmaps from the glyph's box. So before stb
 *   sees a font, everything it will read while loading the font and rasterising the wanted
 *   codepoints is walked here with bounded reads, in the order and with the arithmetic stb uses,
 *   and the font is rejected as a whole at the first fault:
 *     - the tables stb uses lie inside the data and are long enough for its fixed reads;
 *     - the cmap subtable stb picks has a format it handles, and every lookup of a wanted
 *       codepoint stays inside the cmap table and ends at a glyph the font has;
 *     - loca offsets never decrease and stay inside glyf; hmtx covers every glyph;
 *     - each wanted glyph's outline (contours, flags with repeats, coordinates, composite
 *       components to a limited depth, no cycles) lies inside its own bytes, its points lie in
 *       its box (a composite's near it: stb places components loosely), its coordinates
 *       survive stb's 16-bit transforms, and its bitmap, its advance and the work of drawing it
 *       stay within set limits.
 *   Fonts with CFF outlines (no glyf table) are refused: stb reads CFF data as if the table were
 *   512 MB long.
 *
 * DEPENDENCIES: the utils module (trace log, memory).
 */
#include <cmath>
#include <cstdint>
#include <cstring>

#include "input_checks.h"
#include "raylib.h"

//----------------------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------------------
#define MAX_COMPONENT_DEPTH 8      // composite nesting we accept; real fonts use 1 or 2
#define MAX_GLYPH_WORK (1 << 14)   // stb vertices, or outlines walked, for one glyph
#define MAX_WORK_PER_GLYPH 512     // on average, for all wanted glyphs together
#define MAX_GLYPH_SIDE 2048        // pixels, for a glyph's bitmap and for its advance
#define GLYPH_SIDE_PER_PIXEL 8     // the same, at most this many times the pixel height (+ 64)
#define MAX_CLIPPED_WORK (1 << 26) // vertices times bitmap pixels, for outlines leaving their box
#define MAX_GLYPH_PIXELS (1 << 24) // bitmap pixels of all wanted glyphs together
#define MAX_TRANSFORMED 32766.0f   // stb stores transformed coordinates in 16 bits
#define MAX_SCALED_COORDINATE 1e9  // stb turns scaled coordinates into int
#define FLAG_ON_CURVE 1            // simple glyph point flags
#define FLAG_X_SHORT 2
#define FLAG_Y_SHORT 4
#define FLAG_REPEAT 8
#define FLAG_X_SAME 16
#define FLAG_Y_SAME 32
#define COMPONENT_ARGS_ARE_WORDS 0x0001 // composite glyph component flags
#define COMPONENT_ARGS_ARE_XY 0x0002
#define COMPONENT_HAS_SCALE 0x0008
#define COMPONENT_MORE 0x0020
#define COMPONENT_HAS_XY_SCALE 0x0040
#define COMPONENT_HAS_2X2 0x0080

//----------------------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------------------

// Where some bytes of the font lie: a table, or one glyph's data.
struct FontSpan {
    uint32_t offset; // from the start of the file
    uint32_t length; // bytes
};

// A box in font units.
struct UnitBox {
    float minX, minY, maxX, maxY;
};

// What stb will make of one glyph, once checked.
struct GlyphSummary {
    uint8_t state;      // GLYPH_UNSEEN, GLYPH_BEING_CHECKED or GLYPH_CHECKED
    uint8_t height;     // composite levels below this glyph, 0 for a simple glyph
    uint32_t vertices;  // stb vertices of the whole outline
    uint32_t walks;     // outlines stb walks to build it, itself and every component
    UnitBox points;     // every point of the outline (valid when vertices > 0)
    UnitBox everything; // the points and the zero control points of lines, which stb also
                        // transforms (valid when vertices > 0)
};

enum : uint8_t {
    GLYPH_UNSEEN,
    GLYPH_BEING_CHECKED,
    GLYPH_CHECKED,
};

// The font under check and what has been learnt about it so far.
struct FontCheck {
    const unsigned char* data;             // the whole file
    uint32_t size;                         // bytes in data
    FontSpan cmap, head, hhea, hmtx, maxp; // the tables stb reads
    FontSpan loca, glyf;                   // where the outlines are
    uint32_t glyphCount;                   // maxp's numGlyphs
    bool longLoca;                         // head's indexToLocFormat is 1: 32-bit offsets
    uint32_t longMetrics;                  // hhea's numberOfHMetrics
    uint32_t indexMap;                     // file offset of the cmap subtable stb uses
    float scale;                           // stb's scale for the pixel height
    double maxSide;                        // largest glyph bitmap side and advance, in pixels
    uint64_t pixels;                       // bitmap pixels of the wanted glyphs so far
    uint64_t work;                         // vertices and walks of the wanted glyphs so far
    uint64_t workLimit;                    // what the wanted glyphs may cost together
    GlyphSummary* glyphs;                  // one per glyph, MemAlloc'd
    const char* fault;                     // what is wrong, from the first failing check
};

//----------------------------------------------------------------------------------------------
// Definitions: bounded reads
//----------------------------------------------------------------------------------------------

// Records the fault and reports failure, so a check reads `return fail(font, "...")`.
static bool fail(FontCheck* font, const char* fault) {
    if (font->fault == nullptr) font->fault = fault;
    return false;
}

// True when the bytes [at, at + count) lie inside the span.
static bool inside(FontSpan span, uint64_t at, uint64_t count) {
    return at >= span.offset && at + count <= (uint64_t)span.offset + span.length;
}

// Reads a big-endian 16-bit value at a file offset the caller has bounded.
static uint32_t u16_at(const FontCheck* font, uint64_t at) {
    return (uint32_t)font->data[at] << 8 | font->data[at + 1];
}

// Reads a big-endian 32-bit value at a file offset the caller has bounded.
static uint32_t u32_at(const FontCheck* font, uint64_t at) {
    return u16_at(font, at) << 16 | u16_at(font, at + 2);
}

// Reads a big-endian signed 16-bit value at a file offset the caller has bounded.
static int32_t s16_at(const FontCheck* font, uint64_t at) {
    return (int16_t)(uint16_t)u16_at(font, at);
}

// Reads a 16-bit value inside the span; false when it lies outside.
static bool read_u16(const FontCheck* font, FontSpan span, uint64_t at, uint32_t* value) {
    if (!inside(span, at, 2)) return false;
    *value = u16_at(font, at);
    return true;
}

//----------------------------------------------------------------------------------------------
// Definitions: tables
//----------------------------------------------------------------------------------------------

// The first table with the tag, which is the one stb uses.
static bool find_table(FontCheck* font, const char* tag, uint32_t minLength, FontSpan* table) {
    uint32_t count = u16_at(font, 4);
    for (uint32_t i = 0; i < count; i++) {
        uint64_t record = 12 + 16 * (uint64_t)i;
        if (memcmp(font->data + record, tag, 4) != 0) continue;
        uint32_t offset = u32_at(font, record + 8), length = u32_at(font, record + 12);
        if (offset == 0 || (uint64_t)offset + length > font->size)
            return fail(font, "a table lies outside the data");
        if (length < minLength) return fail(font, "a table is too short");
        *table = FontSpan{offset, length};
        return true;
    }
    return fail(font, "a required table is missing (CFF outlines are not supported)");
}

// A table stb only notes the place of, when the font has it: it must lie inside the data.
static bool check_optional_table(FontCheck* font, const char* tag) {
    FontSpan table = {};
    uint32_t count = u16_at(font, 4);
    for (uint32_t i = 0; i < count; i++) {
        if (memcmp(font->data + 12 + 16 * (uint64_t)i, tag, 4) == 0)
            return find_table(font, tag, 0, &table);
    }
    return true;
}

// The table directory and the tables stb reads. The minimum lengths cover stb's fixed reads:
// head's indexToLocFormat, hhea's numberOfHMetrics, maxp's numGlyphs, cmap's record count.
static bool check_tables(FontCheck* font) {
    if (font->size < 12) return fail(font, "too short for a font");
    if (u32_at(font, 0) != 0x00010000 && memcmp(font->data, "true", 4) != 0)
        return fail(font, "not a TrueType font");
    if (12 + 16 * (uint64_t)u16_at(font, 4) > font->size)
        return fail(font, "the table directory runs past the end of the data");
    return find_table(font, "cmap", 4, &font->cmap) && find_table(font, "head", 54, &font->head) &&
           find_table(font, "hhea", 36, &font->hhea) && find_table(font, "hmtx", 0, &font->hmtx) &&
           find_table(font, "maxp", 6, &font->maxp) && find_table(font, "loca", 0, &font->loca) &&
           find_table(font, "glyf", 0, &font->glyf) && check_optional_table(font, "kern") &&
           check_optional_table(font, "GPOS");
}

// The glyph offset loca holds at an index the caller has bounded, relative to glyf.
static uint32_t loca_entry(const FontCheck* font, uint32_t index) {
    if (font->longLoca) return u32_at(font, font->loca.offset + 4 * (uint64_t)index);
    return 2 * u16_at(font, font->loca.offset + 2 * (uint64_t)index);
}

// The glyph count, loca's format and offsets, and hmtx's length.
static bool check_glyph_tables(FontCheck* font) {
    font->glyphCount = u16_at(font, font->maxp.offset + 4);
    uint32_t locaFormat = u16_at(font, font->head.offset + 50);
    if (font->glyphCount == 0) return fail(font, "the font has no glyphs");
    if (locaFormat > 1) return fail(font, "unknown loca format");
    font->longLoca = locaFormat == 1;
    if ((font->glyphCount + 1) * (uint64_t)(font->longLoca ? 4 : 2) > font->loca.length)
        return fail(font, "loca is shorter than the glyph count");
    for (uint32_t i = 0; i <= font->glyphCount; i++) {
        uint32_t offset = loca_entry(font, i);
        if (i > 0 && offset < loca_entry(font, i - 1)) return fail(font, "loca goes backwards");
        if (offset > font->glyf.length) return fail(font, "a loca offset lies outside glyf");
    }
    font->longMetrics = u16_at(font, font->hhea.offset + 34);
    if (font->longMetrics == 0) return fail(font, "hhea has no horizontal metrics");
    uint64_t count = font->glyphCount, longs = font->longMetrics;
    uint64_t needed = longs >= count ? 4 * count : 4 * longs + 2 * (count - longs);
    if (needed > font->hmtx.length) return fail(font, "hmtx is shorter than the glyph count");
    return true;
}

// stb's scale for the pixel height: the height over ascent minus descent.
static bool check_scale(FontCheck* font, int pixelHeight) {
    int32_t ascent = s16_at(font, font->hhea.offset + 4);
    int32_t descent = s16_at(font, font->hhea.offset + 6);
    if (ascent - descent <= 0) return fail(font, "ascent is not above descent");
    font->scale = (float)pixelHeight / (float)(ascent - descent);
    font->maxSide = fmin(MAX_GLYPH_SIDE, GLYPH_SIDE_PER_PIXEL * (double)pixelHeight + 64);
    if ((double)font->scale * 32768.0 > MAX_SCALED_COORDINATE)
        return fail(font, "the pixel height is too large for the font");
    return true;
}

//----------------------------------------------------------------------------------------------
// Definitions: cmap
//----------------------------------------------------------------------------------------------

// NOTE: stb reads 32-bit values with a shift into the sign bit, so the format 12 and 13 groups
// it searches must hold values below 2^31, as every sound font's do.
static bool check_groups(FontCheck* font) {
    uint64_t map = font->indexMap;
    if (!inside(font->cmap, map, 16)) return fail(font, "the cmap subtable runs past the table");
    uint32_t groups = u32_at(font, map + 12);
    if (!inside(font->cmap, map + 16, 12 * (uint64_t)groups))
        return fail(font, "the cmap subtable runs past the table");
    for (uint64_t at = map + 16; at < map + 16 + 12 * (uint64_t)groups; at += 4) {
        if (u32_at(font, at) >= 0x80000000u) return fail(font, "a cmap group is out of range");
    }
    return true;
}

// Picks the subtable stb picks, the last Unicode one among the encoding records.
static bool choose_cmap_subtable(FontCheck* font) {
    uint32_t count = u16_at(font, font->cmap.offset + 2);
    uint64_t records = font->cmap.offset + 4;
    if (!inside(font->cmap, records, 8 * (uint64_t)count))
        return fail(font, "cmap's encoding records run past the table");
    font->indexMap = 0;
    for (uint32_t i = 0; i < count; i++) {
        uint64_t record = records + 8 * (uint64_t)i;
        uint32_t platform = u16_at(font, record), encoding = u16_at(font, record + 2);
        bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode) continue;
        uint32_t offset = u32_at(font, record + 4);
        if (offset >= font->cmap.length) return fail(font, "a cmap subtable lies outside cmap");
        font->indexMap = font->cmap.offset + offset;
    }
    uint32_t format = 0;
    if (font->indexMap == 0) return fail(font, "no Unicode cmap subtable");
    if (!read_u16(font, font->cmap, font->indexMap, &format))
        return fail(font, "the cmap subtable runs past the table");
    if (format != 0 && format != 4 && format != 6 && format != 12 && format != 13)
        return fail(font, "unsupported cmap subtable format");
    return format < 12 || check_groups(font);
}

// stb's format 4 lookup step for step, every read bounded; false on a read outside cmap.
// NOTE: the search fields come from the file, so the search can wander off the arrays.
static bool lookup_format4(const FontCheck* font, int codepoint, int* glyph) {
    FontSpan cmap = font->cmap;
    uint32_t map = font->indexMap, value = 0;
    if (!inside(cmap, map, 14)) return false;
    uint16_t segments = (uint16_t)(u16_at(font, map + 6) >> 1);
    uint16_t searchRange = (uint16_t)(u16_at(font, map + 8) >> 1);
    uint16_t entrySelector = (uint16_t)u16_at(font, map + 10);
    uint16_t rangeShift = (uint16_t)(u16_at(font, map + 12) >> 1);
    uint32_t endCount = map + 14, search = endCount;
    if (codepoint > 0xFFFF) return true;
    if (!read_u16(font, cmap, search + rangeShift * 2u, &value)) return false;
    if (codepoint >= (int)value) search += rangeShift * 2u;
    search -= 2;
    for (; entrySelector > 0; entrySelector--) {
        searchRange >>= 1;
        if (!read_u16(font, cmap, search + searchRange * 2u, &value)) return false;
        if (codepoint > (int)value) search += searchRange * 2u;
    }
    search += 2;
    uint32_t item = (uint16_t)((search - endCount) >> 1);
    uint32_t start = 0, last = 0, rangeOffset = 0, delta = 0;
    if (!read_u16(font, cmap, map + 14 + segments * 2u + 2 + 2 * item, &start) ||
        !read_u16(font, cmap, endCount + 2 * item, &last))
        return false;
    if (codepoint < (int)start || codepoint > (int)last) return true;
    uint32_t rangeAt = map + 14 + segments * 6u + 2 + 2 * item;
    if (!read_u16(font, cmap, rangeAt, &rangeOffset)) return false;
    if (rangeOffset == 0) {
        if (!read_u16(font, cmap, map + 14 + segments * 4u + 2 + 2 * item, &delta)) return false;
        *glyph = (uint16_t)(codepoint + (int16_t)(uint16_t)delta);
        return true;
    }
    if (!read_u16(font, cmap, rangeOffset + (uint32_t)(codepoint - (int)start) * 2u + rangeAt,
                  &value))
        return false;
    *glyph = (int)value;
    return true;
}

// stb's format 12 and 13 lookup, a binary search over groups the caller has bounded.
static int lookup_groups(const FontCheck* font, uint32_t format, uint32_t groups, int codepoint) {
    int64_t low = 0, high = groups;
    while (low < high) {
        int64_t mid = low + ((high - low) >> 1);
        uint64_t group = font->indexMap + 16 + 12 * (uint64_t)mid;
        uint32_t startChar = u32_at(font, group), endChar = u32_at(font, group + 4);
        if ((uint32_t)codepoint < startChar) {
            high = mid;
        } else if ((uint32_t)codepoint > endChar) {
            low = mid + 1;
        } else {
            uint32_t startGlyph = u32_at(font, group + 8);
            return (int)(format == 12 ? startGlyph + (uint32_t)codepoint - startChar : startGlyph);
        }
    }
    return 0;
}

// The glyph stbtt_FindGlyphIndex gives for a codepoint; false when its reads would leave cmap.
static bool lookup_glyph(const FontCheck* font, int codepoint, int* glyph) {
    FontSpan cmap = font->cmap;
    uint32_t map = font->indexMap, format = u16_at(font, map);
    *glyph = 0;
    if (format == 4) return lookup_format4(font, codepoint, glyph);
    if (format == 0) {
        if (!inside(cmap, map, 4)) return false;
        if (codepoint >= (int)u16_at(font, map + 2) - 6) return true;
        int64_t at = (int64_t)map + 6 + codepoint;
        if (at < 0 || !inside(cmap, (uint64_t)at, 1)) return false;
        *glyph = font->data[at];
        return true;
    }
    if (format == 6) {
        if (!inside(cmap, map, 10)) return false;
        uint32_t first = u16_at(font, map + 6), count = u16_at(font, map + 8);
        if ((uint32_t)codepoint < first || (uint32_t)codepoint >= first + count) return true;
        uint64_t at = map + 10 + ((uint64_t)(uint32_t)codepoint - first) * 2;
        if (!inside(cmap, at, 2)) return false;
        *glyph = (int)u16_at(font, at);
        return true;
    }
    if (!inside(cmap, map, 16)) return false;
    uint32_t groups = u32_at(font, map + 12);
    if (!inside(cmap, map + 16, 12 * (uint64_t)groups)) return false;
    *glyph = lookup_groups(font, format, groups, codepoint);
    return true;
}

//----------------------------------------------------------------------------------------------
// Definitions: simple glyphs
//----------------------------------------------------------------------------------------------

// The bytes of a glyph inside glyf, from loca; the glyph index is below the glyph count.
static FontSpan glyph_span(const FontCheck* font, uint32_t glyph) {
    uint32_t begin = loca_entry(font, glyph), end = loca_entry(font, glyph + 1);
    return FontSpan{font->glyf.offset + begin, end - begin};
}

// Reads a simple glyph's flags with their repeats, as stb does, into flags[points].
static bool read_flags(const FontCheck* font, FontSpan bytes, uint64_t* at, uint8_t* flags,
                       uint32_t points) {
    uint32_t repeat = 0;
    uint8_t flag = 0;
    for (uint32_t i = 0; i < points; i++) {
        if (repeat > 0) {
            repeat--;
        } else {
            if (!inside(bytes, *at, 1)) return false;
            flag = font->data[(*at)++];
            if (flag & FLAG_REPEAT) {
                if (!inside(bytes, *at, 1)) return false;
                repeat = font->data[(*at)++];
            }
        }
        flags[i] = flag;
    }
    return true;
}

// Reads one axis of a simple glyph's coordinates and gives the smallest and largest value stb
// stores (in 16 bits) for any point.
static bool read_axis(const FontCheck* font, FontSpan bytes, uint64_t* at, const uint8_t* flags,
                      uint32_t points, uint8_t shortBit, uint8_t sameBit, float* low, float* high) {
    int32_t value = 0;
    for (uint32_t i = 0; i < points; i++) {
        if (flags[i] & shortBit) {
            if (!inside(bytes, *at, 1)) return false;
            int32_t delta = font->data[(*at)++];
            value += (flags[i] & sameBit) ? delta : -delta;
        } else if (!(flags[i] & sameBit)) {
            if (!inside(bytes, *at, 2)) return false;
            value += s16_at(font, *at);
            *at += 2;
        }
        float stored = (float)(int16_t)value;
        *low = i == 0 ? stored : fminf(*low, stored);
        *high = i == 0 ? stored : fmaxf(*high, stored);
    }
    return true;
}

// NOTE: stb starts a contour that begins off the curve from the point after it; a contour of
// one such point would make it read past the last point.
static bool contours_start_well(const FontCheck* font, uint64_t ends, uint32_t contours,
                                const uint8_t* flags) {
    uint32_t first = 0;
    for (uint32_t c = 0; c < contours; c++) {
        uint32_t last = u16_at(font, ends + 2 * (uint64_t)c);
        if (last == first && !(flags[first] & FLAG_ON_CURVE)) return false;
        first = last + 1;
    }
    return true;
}

// Walks a simple glyph as stb reads it: contour ends, instructions, flags, x and y.
static bool check_simple_glyph(FontCheck* font, FontSpan bytes, uint32_t contours,
                               GlyphSummary* summary) {
    uint64_t ends = (uint64_t)bytes.offset + 10;
    if (!inside(bytes, ends, 2 * (uint64_t)contours + 2))
        return fail(font, "a glyph's contour ends run past its data");
    for (uint32_t c = 1; c < contours; c++) {
        if (u16_at(font, ends + 2 * c) <= u16_at(font, ends + 2 * (c - 1)))
            return fail(font, "a glyph's contour ends are not in order");
    }
    uint32_t points = u16_at(font, ends + 2 * (uint64_t)(contours - 1)) + 1;
    uint64_t at = ends + 2 * (uint64_t)contours;
    at += 2 + u16_at(font, at);                // the instructions, which stb skips
    summary->vertices = points + 2 * contours; // stb's bound, which it allocates
    uint8_t* flags = (uint8_t*)MemAlloc(points);
    if (flags == nullptr) return fail(font, "out of memory");
    UnitBox* box = &summary->points;
    bool read = read_flags(font, bytes, &at, flags, points) &&
                read_axis(font, bytes, &at, flags, points, FLAG_X_SHORT, FLAG_X_SAME, &box->minX,
                          &box->maxX) &&
                read_axis(font, bytes, &at, flags, points, FLAG_Y_SHORT, FLAG_Y_SAME, &box->minY,
                          &box->maxY);
    bool wellStarted = read && contours_start_well(font, ends, contours, flags);
    MemFree(flags);
    if (!read) return fail(font, "a glyph's points run past its data");
    if (!wellStarted) return fail(font, "a glyph has a contour of one off-curve point");
    summary->everything = UnitBox{fminf(box->minX, 0.0f), fminf(box->minY, 0.0f),
                                  fmaxf(box->maxX, 0.0f), fmaxf(box->maxY, 0.0f)};
    return true;
}

//----------------------------------------------------------------------------------------------
// Definitions: composite glyphs
//----------------------------------------------------------------------------------------------

static bool check_glyph(FontCheck* font, uint32_t glyph, uint32_t depth);

// Reads one component's placement into stb's matrix {a, b, c, d, dx, dy}.
static bool read_component_matrix(const FontCheck* font, FontSpan bytes, uint64_t* at,
                                  uint32_t flags, float matrix[6]) {
    uint32_t argBytes = (flags & COMPONENT_ARGS_ARE_WORDS) ? 4 : 2;
    uint32_t scaleBytes = (flags & COMPONENT_HAS_SCALE)      ? 2
                          : (flags & COMPONENT_HAS_XY_SCALE) ? 4
                          : (flags & COMPONENT_HAS_2X2)      ? 8
                                                             : 0;
    if (!inside(bytes, *at, argBytes + scaleBytes)) return false;
    const unsigned char* p = font->data + *at;
    if (argBytes == 4) {
        matrix[4] = (float)s16_at(font, *at);
        matrix[5] = (float)s16_at(font, *at + 2);
    } else {
        matrix[4] = (float)(int8_t)p[0];
        matrix[5] = (float)(int8_t)p[1];
    }
    *at += argBytes;
    float s[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < scaleBytes / 2; i++)
        s[i] = (float)s16_at(font, *at + 2 * i) / 16384.0f;
    *at += scaleBytes;
    if (flags & COMPONENT_HAS_SCALE) {
        matrix[0] = matrix[3] = s[0];
    } else if (flags & COMPONENT_HAS_XY_SCALE) {
        matrix[0] = s[0];
        matrix[3] = s[1];
    } else if (flags & COMPONENT_HAS_2X2) {
        memcpy(matrix, s, sizeof(s));
    }
    return true;
}

// Moves a component's box as stb moves each of its vertices, into the composite's box; false
// when a moved coordinate would not fit stb's 16 bits.
// NOTE: stb multiplies by the matrix's column lengths on top of the matrix itself.
static bool transform_box(const float matrix[6], UnitBox from, UnitBox* into, bool first) {
    float m = (float)sqrt(matrix[0] * matrix[0] + matrix[1] * matrix[1]);
    float n = (float)sqrt(matrix[2] * matrix[2] + matrix[3] * matrix[3]);
    const float xs[2] = {from.minX, from.maxX}, ys[2] = {from.minY, from.maxY};
    for (int i = 0; i < 4; i++) {
        float x = xs[i & 1], y = ys[i >> 1];
        float tx = m * (matrix[0] * x + matrix[2] * y + matrix[4]);
        float ty = n * (matrix[1] * x + matrix[3] * y + matrix[5]);
        if (!(fabsf(tx) <= MAX_TRANSFORMED && fabsf(ty) <= MAX_TRANSFORMED)) return false;
        float sx = truncf(tx), sy = truncf(ty);
        bool start = first && i == 0;
        into->minX = start ? sx : fminf(into->minX, sx);
        into->minY = start ? sy : fminf(into->minY, sy);
        into->maxX = start ? sx : fmaxf(into->maxX, sx);
        into->maxY = start ? sy : fmaxf(into->maxY, sy);
    }
    return true;
}

// Walks a composite glyph's components as stb does, checking each component glyph in turn.
static bool check_composite_glyph(FontCheck* font, FontSpan bytes, uint32_t depth,
                                  GlyphSummary* summary) {
    uint64_t at = (uint64_t)bytes.offset + 10;
    uint32_t vertices = 0, walks = 1, height = 0;
    UnitBox points = {}, everything = {};
    for (bool more = true; more;) {
        if (!inside(bytes, at, 4)) return fail(font, "a glyph's components run past its data");
        uint32_t flags = u16_at(font, at), component = u16_at(font, at + 2);
        at += 4;
        // NOTE: stb asserts on components placed by matching points.
        if (!(flags & COMPONENT_ARGS_ARE_XY)) return fail(font, "a component matches points");
        float matrix[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        if (!read_component_matrix(font, bytes, &at, flags, matrix))
            return fail(font, "a glyph's components run past its data");
        if (component >= font->glyphCount) return fail(font, "a component glyph is missing");
        if (!check_glyph(font, component, depth + 1)) return false;
        const GlyphSummary* part = &font->glyphs[component];
        if (part->height + 1u > height) height = part->height + 1u;
        walks += part->walks;
        if (part->vertices > 0) {
            if (!transform_box(matrix, part->everything, &everything, vertices == 0))
                return fail(font, "a component moves its points out of range");
            transform_box(matrix, part->points, &points, vertices == 0);
            vertices += part->vertices;
        }
        if (vertices > MAX_GLYPH_WORK || walks > MAX_GLYPH_WORK)
            return fail(font, "a composite glyph is too complex");
        more = (flags & COMPONENT_MORE) != 0;
    }
    summary->vertices = vertices;
    summary->walks = walks;
    summary->height = (uint8_t)height;
    summary->points = points;
    summary->everything = everything;
    return true;
}

//----------------------------------------------------------------------------------------------
// Definitions: glyphs
//----------------------------------------------------------------------------------------------

// Checks a glyph once and remembers what stb will make of it. depth counts the composite
// levels above it; cycles are caught as a glyph met again while it is being checked.
static bool check_glyph(FontCheck* font, uint32_t glyph, uint32_t depth) {
    GlyphSummary* summary = &font->glyphs[glyph];
    if (depth > MAX_COMPONENT_DEPTH) return fail(font, "composite glyphs nest too deep");
    if (summary->state == GLYPH_BEING_CHECKED) return fail(font, "a glyph contains itself");
    if (summary->state == GLYPH_CHECKED) {
        if (depth + summary->height > MAX_COMPONENT_DEPTH)
            return fail(font, "composite glyphs nest too deep");
        return true;
    }
    summary->state = GLYPH_BEING_CHECKED;
    summary->walks = 1;
    FontSpan bytes = glyph_span(font, glyph);
    bool checked = true;
    if (bytes.length > 0) {
        if (bytes.length < 10) return fail(font, "a glyph is shorter than its header");
        int32_t contours = s16_at(font, bytes.offset);
        if (s16_at(font, bytes.offset + 2) > s16_at(font, bytes.offset + 6) ||
            s16_at(font, bytes.offset + 4) > s16_at(font, bytes.offset + 8))
            return fail(font, "a glyph's box is upside down");
        if (contours > 0) checked = check_simple_glyph(font, bytes, (uint32_t)contours, summary);
        if (contours < 0) checked = check_composite_glyph(font, bytes, depth, summary);
    }
    if (checked && summary->vertices > MAX_GLYPH_WORK)
        return fail(font, "a glyph has too many points");
    summary->state = GLYPH_CHECKED;
    return checked;
}

// A simple glyph's points lie in its box in any sound font. stb moves the components of a
// composite somewhat further than their box allows (see transform_box) and its rasteriser
// clips what falls outside, at the cost of a whole bitmap row per edge and row, and asserts on
// an edge above the first row when that row is row zero.
static bool check_outline_in_box(FontCheck* font, uint32_t glyph, double pixels, bool topAtZero) {
    const GlyphSummary* summary = &font->glyphs[glyph];
    FontSpan bytes = glyph_span(font, glyph);
    float x0 = (float)s16_at(font, bytes.offset + 2), y0 = (float)s16_at(font, bytes.offset + 4);
    float x1 = (float)s16_at(font, bytes.offset + 6), y1 = (float)s16_at(font, bytes.offset + 8);
    const UnitBox* p = &summary->points;
    bool outside = p->minX < x0 || p->minY < y0 || p->maxX > x1 || p->maxY > y1;
    if (!outside) return true;
    if (s16_at(font, bytes.offset) >= 0) return fail(font, "a glyph's points lie outside its box");
    float w = x1 - x0, h = y1 - y0;
    if (p->minX < x0 - w || p->minY < y0 - h || p->maxX > x1 + w || p->maxY > y1 + h)
        return fail(font, "a composite glyph's points lie far outside its box");
    if (topAtZero && p->maxY > y1)
        return fail(font, "a composite glyph's points lie above its box");
    if ((double)summary->vertices * pixels > MAX_CLIPPED_WORK)
        return fail(font, "a composite glyph is too costly to draw");
    return true;
}

// What rasterising a wanted glyph costs: its advance and bitmap of a reasonable size, its
// outline in its box, and the work and pixels of all wanted glyphs within bounds.
static bool check_drawing(FontCheck* font, uint32_t glyph) {
    const GlyphSummary* summary = &font->glyphs[glyph];
    float scale = font->scale;
    uint64_t hmtx = font->hmtx.offset + 4 * (uint64_t)glyph;
    if (glyph >= font->longMetrics)
        hmtx = font->hmtx.offset + 4 * (uint64_t)(font->longMetrics - 1);
    if (fabsf((float)s16_at(font, hmtx) * scale) > font->maxSide)
        return fail(font, "a glyph's advance is too large");
    font->work += summary->vertices + summary->walks;
    if (font->work > font->workLimit) return fail(font, "the glyphs are too complex");
    FontSpan bytes = glyph_span(font, glyph);
    if (bytes.length == 0) return true;
    float x0 = (float)s16_at(font, bytes.offset + 2), y0 = (float)s16_at(font, bytes.offset + 4);
    float x1 = (float)s16_at(font, bytes.offset + 6), y1 = (float)s16_at(font, bytes.offset + 8);
    // stb's bitmap box: floor and ceil of the scaled box, y pointing down.
    double top = floor((double)(-y1 * scale));
    double width = ceil((double)(x1 * scale)) - floor((double)(x0 * scale));
    double height = ceil((double)(-y0 * scale)) - top;
    if (width > font->maxSide || height > font->maxSide)
        return fail(font, "a glyph's bitmap is too large");
    font->pixels += (uint64_t)(width * height);
    if (font->pixels > MAX_GLYPH_PIXELS) return fail(font, "the glyph bitmaps are too large");
    return summary->vertices == 0 || check_outline_in_box(font, glyph, width * height, top == 0.0);
}

// Looks up every wanted codepoint and checks the glyph it gives.
static bool check_wanted_glyphs(FontCheck* font, const int* codepoints, int count) {
    for (int i = 0; i < count; i++) {
        int codepoint = codepoints != nullptr ? codepoints[i] : 32 + i;
        int glyph = 0;
        if (!lookup_glyph(font, codepoint, &glyph)) return fail(font, "a cmap lookup leaves cmap");
        if (glyph < 0 || (uint32_t)glyph >= font->glyphCount)
            return fail(font, "cmap gives a glyph the font lacks");
        if (!check_glyph(font, (uint32_t)glyph, 0) || !check_drawing(font, (uint32_t)glyph))
            return false;
    }
    return true;
}

bool ttf_font_is_safe(const unsigned char* data, int dataSize, const int* codepoints, int count,
                      int pixelHeight) {
    FontCheck font = {};
    font.data = data;
    font.workLimit = MAX_GLYPH_WORK + (uint64_t)(count > 0 ? count : 0) * MAX_WORK_PER_GLYPH;
    font.size = data != nullptr && dataSize > 0 ? (uint32_t)dataSize : 0;
    bool safe = pixelHeight > 0 && count >= 0 && check_tables(&font) && check_glyph_tables(&font) &&
                check_scale(&font, pixelHeight) && choose_cmap_subtable(&font);
    if (safe) {
        font.glyphs = (GlyphSummary*)MemAlloc(font.glyphCount * (unsigned int)sizeof(GlyphSummary));
        safe = font.glyphs != nullptr ? check_wanted_glyphs(&font, codepoints, count)
                                      : fail(&font, "out of memory");
        MemFree(font.glyphs);
    }
    if (!safe) {
        TraceLog(LOG_WARNING, "FONT: Rejected damaged font data: %s",
                 font.fault != nullptr ? font.fault : "no data");
    }
    return safe;
}
