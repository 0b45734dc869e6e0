// SPDX-License-Identifier: MIT
/*
 * png_rgba.cpp - 8-bit RGBA PNGs decoded with zlib and per-filter row loops (see png_rgba.h).
 *
 * DEPENDENCIES: stb_image (its inflater), the utils module (byte readers, memory).
 */
#include "png_rgba.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <stb_image.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rutils_internal.h"

//----------------------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------------------
constexpr int BYTES_PER_PIXEL = 4;
constexpr unsigned CHUNK_IHDR = 0x49484452u; // "IHDR"
constexpr unsigned CHUNK_IDAT = 0x49444154u; // "IDAT"
constexpr unsigned CHUNK_IEND = 0x49454E44u; // "IEND"
constexpr unsigned CHUNK_TRNS = 0x74524E53u; // "tRNS"

//----------------------------------------------------------------------------------------------
// Definitions
//----------------------------------------------------------------------------------------------

// True for a chunk this path cannot pass over as stb_image would: any critical one but IDAT and
// IEND (a second IHDR, a palette) and the one ancillary chunk stb acts on (tRNS, which it
// refuses in an RGBA image). Such files are left to stb.
static bool left_to_stb(unsigned type) {
    bool critical = (type & 0x20000000u) == 0;
    if (critical) return type != CHUNK_IDAT && type != CHUNK_IEND;
    return type == CHUNK_TRNS;
}

// Inflates the IDAT chunks, joined, into raw (exactly raw_size bytes: a filter byte and a row
// per row); false unless the data holds exactly that. stb_image's inflater does it: on these
// small pictures it takes a third of zlib's instructions.
static bool inflate_image_data(const unsigned char* data, size_t size, unsigned char* raw,
                               size_t raw_size) {
    unsigned char* joined = static_cast<unsigned char*>(alloc_unzeroed(size));
    if (joined == nullptr) return false;
    size_t joined_size = 0;
    bool fault = false;
    bool ended = false;
    size_t at = 8 + 25; // after the signature and IHDR (checked by the caller)
    while (!fault && !ended && at + 12 <= size) {
        size_t length = read_u32be(data + at);
        unsigned type = read_u32be(data + at + 4);
        if (length > size - at - 12) {
            fault = true;
        } else if (type == CHUNK_IDAT) {
            memcpy(joined + joined_size, data + at + 8, length);
            joined_size += length;
        } else if (type == CHUNK_IEND) {
            ended = true;
        } else if (left_to_stb(type)) {
            fault = true;
        }
        at += length + 12;
    }
    bool whole =
        ended && !fault && joined_size > 0 && raw_size <= INT32_MAX && joined_size <= INT32_MAX &&
        stbi_zlib_decode_buffer(reinterpret_cast<char*>(raw), static_cast<int>(raw_size),
                                reinterpret_cast<const char*>(joined),
                                static_cast<int>(joined_size)) == static_cast<int>(raw_size);
    MemFree(joined);
    return whole;
}

#if defined(__SSE2__)
// One pixel's four bytes in the low lane of an SSE register, and back.
static inline __m128i load_pixel(const unsigned char* p) {
    int32_t v;
    memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
static inline void store_pixel(unsigned char* p, __m128i v) {
    int32_t out = _mm_cvtsi128_si32(v);
    memcpy(p, &out, 4);
}
static inline __m128i abs16(__m128i v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}
#endif

#if !defined(__SSE2__)
// The Paeth predictor of the PNG format.
static inline unsigned char paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = abs(p - a);
    int pb = abs(p - b);
    int pc = abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}
#endif

// Undoes one row's filter: out gets the row's pixels from its filtered bytes and the row above
// (zeros above the first row). False for an unknown filter.
// NOTE: with SSE2 (every x86-64) each filter works a whole pixel at a time, Up sixteen bytes at
// a time; the plain loops below give the same bytes on other machines.
static bool unfilter_row(int filter, const unsigned char* in, const unsigned char* above,
                         unsigned char* out, size_t bytes) {
    constexpr size_t B = BYTES_PER_PIXEL;
    if (filter == 0) {
        memcpy(out, in, bytes);
        return true;
    }
    if (filter < 1 || filter > 4) return false;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    if (filter == 2) {
        size_t i = 0;
        for (; i + 16 <= bytes; i += 16) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(x, b));
        }
        for (; i < bytes; i++)
            out[i] = static_cast<unsigned char>(in[i] + above[i]);
        return true;
    }
    __m128i a = zero; // the pixel to the left, zero before the first
    __m128i c = zero; // the one above that
    const __m128i low_bits = _mm_set1_epi8(1);
    for (size_t i = 0; i < bytes; i += B) {
        __m128i x = load_pixel(in + i);
        __m128i b = load_pixel(above + i);
        __m128i predicted;
        if (filter == 1) {
            predicted = a;
        } else if (filter == 3) {
            // The rounded-down mean: SSE's mean rounds up, so the odd sums lose their one.
            __m128i mean = _mm_avg_epu8(a, b);
            predicted = _mm_sub_epi8(mean, _mm_and_si128(_mm_xor_si128(a, b), low_bits));
        } else {
            __m128i a16 = _mm_unpacklo_epi8(a, zero);
            __m128i b16 = _mm_unpacklo_epi8(b, zero);
            __m128i c16 = _mm_unpacklo_epi8(c, zero);
            __m128i pa = _mm_sub_epi16(b16, c16); // p - a
            __m128i pb = _mm_sub_epi16(a16, c16); // p - b
            __m128i pc = abs16(_mm_add_epi16(pa, pb));
            pa = abs16(pa);
            pb = abs16(pb);
            __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            // a wins every tie, then b: c only where it alone is nearest.
            __m128i take_b = _mm_cmpeq_epi16(pb, smallest);
            __m128i nearest =
                _mm_or_si128(_mm_and_si128(take_b, b16), _mm_andnot_si128(take_b, c16));
            __m128i take_a = _mm_cmpeq_epi16(pa, smallest);
            nearest = _mm_or_si128(_mm_and_si128(take_a, a16), _mm_andnot_si128(take_a, nearest));
            predicted = _mm_packus_epi16(nearest, nearest);
        }
        a = _mm_add_epi8(x, predicted);
        store_pixel(out + i, a);
        c = b;
    }
    return true;
#else
    for (size_t i = 0; i < bytes; i++) {
        int a = i >= B ? out[i - B] : 0;
        int b = above[i];
        int c = i >= B ? above[i - B] : 0;
        int predicted = filter == 1   ? a
                        : filter == 2 ? b
                        : filter == 3 ? (a + b) >> 1
                                      : paeth(a, b, c);
        out[i] = static_cast<unsigned char>(in[i] + predicted);
    }
    return true;
#endif
}

bool png_decode_rgba8(const unsigned char* data, int size, Image* image) {
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data == nullptr || size < 8 + 25 || memcmp(data, SIGNATURE, 8) != 0) return false;
    const unsigned char* ihdr = data + 8;
    if (read_u32be(ihdr) != 13 || read_u32be(ihdr + 4) != CHUNK_IHDR) return false;
    uint32_t width = read_u32be(ihdr + 8);
    uint32_t height = read_u32be(ihdr + 12);
    // 8 bits, RGBA, deflate, adaptive filters, not interlaced.
    if (ihdr[16] != 8 || ihdr[17] != 6 || ihdr[18] != 0 || ihdr[19] != 0 || ihdr[20] != 0)
        return false;
    if (width == 0 || height == 0 || width > (1u << 24) / BYTES_PER_PIXEL) return false;
    size_t row_bytes = static_cast<size_t>(width) * BYTES_PER_PIXEL;
    size_t raw_size = (row_bytes + 1) * height;
    unsigned char* raw = static_cast<unsigned char*>(alloc_unzeroed(raw_size));
    unsigned char* pixels = static_cast<unsigned char*>(alloc_unzeroed(row_bytes * height));
    unsigned char* zero_row =
        static_cast<unsigned char*>(MemAlloc(static_cast<unsigned>(row_bytes)));
    bool decoded = raw && pixels && zero_row &&
                   inflate_image_data(data, static_cast<size_t>(size), raw, raw_size);
    for (uint32_t y = 0; decoded && y < height; y++) {
        const unsigned char* in = raw + y * (row_bytes + 1);
        const unsigned char* above = y == 0 ? zero_row : pixels + (y - 1) * row_bytes;
        decoded = unfilter_row(in[0], in + 1, above, pixels + y * row_bytes, row_bytes);
    }
    MemFree(raw);
    MemFree(zero_row);
    if (!decoded) {
        MemFree(pixels);
        return false;
    }
    *image = Image{pixels, static_cast<int>(width), static_cast<int>(height), 1,
                   PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    return true;
}
