// SPDX-License-Identifier: MIT
// PNG decoding of RGBA images written row by row with every one of the five row filters, as
// image tools write them (the game's art mixes four of them), and the faults that must still
// be refused. The PNGs are made here: each row filtered forward by the format's rules, deflated
// with zlib, so what is decoded can be compared with the pixels it was made from.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "raylib.h"

namespace {

using Bytes = std::vector<unsigned char>;

void put_u32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void put_chunk(Bytes& out, const char* type, const Bytes& body) {
    put_u32(out, static_cast<uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put_u32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Row y of the pixels filtered forward with the filter given (0 to 4), its filter byte first.
Bytes filtered_row(const Bytes& rgba, int width, int y, int filter) {
    const size_t stride = static_cast<size_t>(width) * 4;
    const unsigned char* row = rgba.data() + y * stride;
    const unsigned char* above = y > 0 ? row - stride : nullptr;
    Bytes out = {static_cast<unsigned char>(filter)};
    for (size_t i = 0; i < stride; i++) {
        int a = i >= 4 ? row[i - 4] : 0;
        int b = above ? above[i] : 0;
        int c = (above && i >= 4) ? above[i - 4] : 0;
        int predicted[5] = {0, a, b, (a + b) / 2, paeth(a, b, c)};
        out.push_back(static_cast<unsigned char>(row[i] - predicted[filter]));
    }
    return out;
}

// An 8-bit RGBA PNG of the pixels, row y filtered with filters[y % count]; the deflated data
// split over two IDAT chunks.
Bytes make_png(const Bytes& rgba, int width, int height, const std::vector<int>& filters) {
    Bytes raw;
    for (int y = 0; y < height; y++) {
        Bytes row = filtered_row(rgba, width, y, filters[y % filters.size()]);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packed_size);
    EXPECT_EQ(compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9),
              Z_OK);
    packed.resize(packed_size);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put_u32(ihdr, static_cast<uint32_t>(width));
    put_u32(ihdr, static_cast<uint32_t>(height));
    for (int b : {8, 6, 0, 0, 0})
        ihdr.push_back(static_cast<unsigned char>(b));
    put_chunk(png, "IHDR", ihdr);
    size_t half = packed.size() / 2;
    put_chunk(png, "IDAT", Bytes(packed.begin(), packed.begin() + static_cast<long>(half)));
    put_chunk(png, "IDAT", Bytes(packed.begin() + static_cast<long>(half), packed.end()));
    put_chunk(png, "IEND", {});
    return png;
}

// Pixels with edges, gradients and every alpha, so that each predictor is exercised.
Bytes test_pixels(int width, int height) {
    Bytes rgba;
    uint32_t state = 12345;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            state = state * 1664525u + 1013904223u;
            rgba.push_back(static_cast<unsigned char>(x * 7 + y));
            rgba.push_back(static_cast<unsigned char>((x / 3) % 2 ? 250 : y * 13));
            rgba.push_back(static_cast<unsigned char>(state >> 24));
            rgba.push_back(static_cast<unsigned char>((x + y) % 5 == 0 ? 0 : 255 - x));
        }
    }
    return rgba;
}

Bytes pixels_of(Image image) {
    const unsigned char* data = static_cast<const unsigned char*>(image.data);
    return data ? Bytes(data, data + static_cast<size_t>(image.width) * image.height * 4) : Bytes{};
}

std::string captured_load(const Bytes& png, Image* image) {
    testing::internal::CaptureStdout();
    *image = LoadImageFromMemory(".png", png.data(), static_cast<int>(png.size()));
    return testing::internal::GetCapturedStdout();
}

TEST(PngDecoding, EveryRowFilterGivesBackThePixels) {
    const int width = 37, height = 23;
    const Bytes rgba = test_pixels(width, height);
    const std::vector<std::vector<int>> filter_orders = {
        {0}, {1}, {2}, {3}, {4}, {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0, 2}};
    SetTraceLogLevel(LOG_WARNING);
    for (const auto& filters : filter_orders) {
        Image image = {};
        std::string log = captured_load(make_png(rgba, width, height, filters), &image);
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_EQ(image.format, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        EXPECT_TRUE(pixels_of(image) == rgba) << "filters starting with " << filters[0];
        EXPECT_EQ(log, "");
        UnloadImage(image);
    }
    // One pixel wide and one row high: the rows' first pixel is all there is.
    for (auto size : {std::pair{1, 9}, std::pair{9, 1}}) {
        const Bytes small = test_pixels(size.first, size.second);
        Image image = {};
        captured_load(make_png(small, size.first, size.second, {0, 1, 2, 3, 4}), &image);
        EXPECT_TRUE(pixels_of(image) == small) << size.first << " x " << size.second;
        UnloadImage(image);
    }
}

TEST(PngDecoding, DamagedImageDataIsRefused) {
    const int width = 8, height = 6;
    const Bytes rgba = test_pixels(width, height);
    struct Case {
        const char* what;
        Bytes png;
    };
    // A row whose filter byte is 5: made by hand, as no tool writes one.
    Bytes raw;
    for (int y = 0; y < height; y++) {
        Bytes row = filtered_row(rgba, width, y, 0);
        if (y == 3) row[0] = 5;
        raw.insert(raw.end(), row.begin(), row.end());
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packed_size);
    compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(packed_size);
    Bytes unknown_filter = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put_u32(ihdr, width);
    put_u32(ihdr, height);
    for (int b : {8, 6, 0, 0, 0})
        ihdr.push_back(static_cast<unsigned char>(b));
    put_chunk(unknown_filter, "IHDR", ihdr);
    put_chunk(unknown_filter, "IDAT", packed);
    put_chunk(unknown_filter, "IEND", {});
    // Five rows of data under a header that claims six.
    Bytes short_data =
        make_png(Bytes(rgba.begin(), rgba.end() - width * 4), width, height - 1, {2});
    short_data[8 + 8 + 7] = static_cast<unsigned char>(height);
    // Chunks the decoder refuses in an RGBA image, put before the IEND chunk of a sound one.
    auto with_chunk = [&](const char* type, const Bytes& body) {
        Bytes png = make_png(rgba, width, height, {1});
        Bytes end(png.end() - 12, png.end());
        png.resize(png.size() - 12);
        put_chunk(png, type, body);
        png.insert(png.end(), end.begin(), end.end());
        return png;
    };
    const Case cases[] = {
        {"a row filter that does not exist", unknown_filter},
        {"a second IHDR chunk", with_chunk("IHDR", ihdr)},
        {"a tRNS chunk in an image with alpha", with_chunk("tRNS", Bytes(6, 0))},
        {"less data than the rows need", short_data},
    };
    for (const Case& c : cases) {
        Image image = {};
        std::string log = captured_load(c.png, &image);
        EXPECT_EQ(image.data, nullptr) << c.what;
        EXPECT_NE(log.find("WARNING: IMAGE: Failed to load image data"), std::string::npos)
            << c.what << ": " << log;
    }
}

} // namespace
