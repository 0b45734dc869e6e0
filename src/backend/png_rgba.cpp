// SPDX-License-Identifier: MIT
/*
 * png_rgba.cpp - 8-bit RGBA PNGs decoded with zlib and per-filter row loops (see png_rgba.h).
 *
 * DEPENDENCIES: zlib, the utils module (byte readers, memory).
 */
#include "png_rgba.h"

#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "rutils_internal.h"

//----------------------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------------------
constexpr int BYTES_PER_PIXEL = 4;
constexpr unsigned CHUNK_IHDR = 0x49484452u; // "IHDR"
constexpr unsigned CHUNK_IDAT = 0x49444154u; // "IDAT"
constexpr unsigned CHUNK_IEND = 0x49454E44u; // "IEND"
constexpr unsigned CHUNK_PLTE = 0x504C5445u; // "PLTE"

//----------------------------------------------------------------------------------------------
// Definitions
//----------------------------------------------------------------------------------------------

// True when the chunk type is critical (its first letter upper case) and not one handled here:
// stb_image refuses those, so the file is left to it.
static bool unknown_critical(unsigned type) {
    bool critical = (type & 0x20000000u) == 0;
    return critical && type != CHUNK_IHDR && type != CHUNK_IDAT && type != CHUNK_IEND &&
           type != CHUNK_PLTE;
}

// Inflates every IDAT chunk into raw (exactly raw_size bytes: a filter byte and a row per row);
// false unless the data ends exactly there.
static bool inflate_image_data(const unsigned char* data, size_t size, unsigned char* raw,
                               size_t raw_size) {
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_out = raw;
    stream.avail_out = static_cast<uInt>(raw_size);
    bool ended = false;
    bool fault = false;
    size_t at = 8;
    while (!fault && !ended && at + 12 <= size) {
        size_t length = read_u32be(data + at);
        unsigned type = read_u32be(data + at + 4);
        if (length > size - at - 12) {
            fault = true;
        } else if (type == CHUNK_IDAT && length > 0) {
            stream.next_in = const_cast<unsigned char*>(data + at + 8);
            stream.avail_in = static_cast<uInt>(length);
            int result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                ended = true;
            } else if (result != Z_OK || (stream.avail_out == 0 && stream.avail_in > 0)) {
                fault = true;
            }
        } else if (type == CHUNK_IEND || unknown_critical(type)) {
            fault = true; // the data ended before its stream did, or a chunk stb refuses
        }
        at += length + 12;
    }
    bool whole = ended && !fault && stream.total_out == raw_size;
    inflateEnd(&stream);
    return whole;
}

// The Paeth predictor of the PNG format.
static inline unsigned char paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = abs(p - a);
    int pb = abs(p - b);
    int pc = abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Undoes one row's filter: out gets the row's pixels from its filtered bytes and the row above
// (zeros above the first row). False for an unknown filter.
static bool unfilter_row(int filter, const unsigned char* in, const unsigned char* above,
                         unsigned char* out, size_t bytes) {
    constexpr size_t B = BYTES_PER_PIXEL;
    switch (filter) {
    case 0:
        memcpy(out, in, bytes);
        return true;
    case 1:
        memcpy(out, in, B);
        for (size_t i = B; i < bytes; i++)
            out[i] = static_cast<unsigned char>(in[i] + out[i - B]);
        return true;
    case 2:
        for (size_t i = 0; i < bytes; i++)
            out[i] = static_cast<unsigned char>(in[i] + above[i]);
        return true;
    case 3:
        for (size_t i = 0; i < B; i++)
            out[i] = static_cast<unsigned char>(in[i] + (above[i] >> 1));
        for (size_t i = B; i < bytes; i++)
            out[i] = static_cast<unsigned char>(in[i] + ((out[i - B] + above[i]) >> 1));
        return true;
    case 4:
        for (size_t i = 0; i < B; i++)
            out[i] = static_cast<unsigned char>(in[i] + above[i]); // Paeth of (0, b, 0) is b
        for (size_t i = B; i < bytes; i++)
            out[i] = static_cast<unsigned char>(in[i] + paeth(out[i - B], above[i], above[i - B]));
        return true;
    default:
        return false;
    }
}

bool png_decode_rgba8(const unsigned char* data, int size, Image* image) {
    if (data == nullptr || size < 8 + 25) return false;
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
