// SPDX-License-Identifier: MIT
// The three built-in egg sounds: exact sizes per slot, the RIFF layout the game promises (two
// chunks, 16-bit stereo PCM at 44100 Hz), how they decode, and that each is a real, clean sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "embedded.h"
#include "raylib.h"

namespace {

struct Slot {
    const unsigned char* bytes;
    int size;
    int want_size;
    uint32_t want_data_size;
};

Slot slot(int index) {
    switch (index) {
    case 0:
        return {embed_sound_0_wav, embed_sound_0_wav_size, 84036, 83992};
    case 1:
        return {embed_sound_1_wav, embed_sound_1_wav_size, 101416, 101372};
    default:
        return {embed_sound_2_wav, embed_sound_2_wav_size, 88384, 88340};
    }
}

uint32_t u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool tag(const unsigned char* p, const char* name) {
    return std::memcmp(p, name, 4) == 0;
}

TEST(BuiltinSounds, SlotsHaveTheirExactSizesAndTwoChunks) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        Slot s = slot(i);
        ASSERT_EQ(s.size, s.want_size);
        const unsigned char* b = s.bytes;
        EXPECT_TRUE(tag(b, "RIFF"));
        EXPECT_EQ(u32(b + 4), static_cast<uint32_t>(s.size - 8));
        EXPECT_TRUE(tag(b + 8, "WAVE"));
        EXPECT_TRUE(tag(b + 12, "fmt "));
        EXPECT_EQ(u32(b + 16), 16u);
        EXPECT_EQ(u16(b + 20), 1);          // PCM
        EXPECT_EQ(u16(b + 22), 2);          // channels
        EXPECT_EQ(u32(b + 24), 44100u);     // frames per second
        EXPECT_EQ(u32(b + 28), 44100u * 4); // bytes per second
        EXPECT_EQ(u16(b + 32), 4);          // bytes per frame
        EXPECT_EQ(u16(b + 34), 16);         // bits per sample
        EXPECT_TRUE(tag(b + 36, "data"));
        EXPECT_EQ(u32(b + 40), s.want_data_size);
        // The data chunk runs exactly to the end of the file: nothing follows it.
        EXPECT_EQ(44u + u32(b + 40), static_cast<uint32_t>(s.size));
    }
}

TEST(BuiltinSounds, DecodeToStereo16BitWaves) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        Slot s = slot(i);
        Wave wave = LoadWaveFromMemory(".wav", s.bytes, s.size);
        ASSERT_TRUE(IsWaveValid(wave));
        EXPECT_EQ(wave.frameCount, s.want_data_size / 4);
        EXPECT_EQ(wave.sampleRate, 44100u);
        EXPECT_EQ(wave.sampleSize, 16u);
        EXPECT_EQ(wave.channels, 2u);
        // The decoded samples are the file's samples.
        EXPECT_EQ(std::memcmp(wave.data, s.bytes + 44, s.want_data_size), 0);
        UnloadWave(wave);
    }
}

struct Levels {
    double peak;       // largest sample magnitude, 1.0 = full scale
    double rms;        // over the whole sound
    double edge_start; // largest magnitude in the first millisecond
    double edge_end;   // largest magnitude in the last millisecond
};

Levels levels(const Slot& s) {
    const auto* samples = reinterpret_cast<const int16_t*>(s.bytes + 44);
    size_t count = s.want_data_size / 2;
    size_t edge = 44 * 2; // one millisecond of stereo samples
    Levels out{0, 0, 0, 0};
    double sum = 0;
    for (size_t k = 0; k < count; ++k) {
        double v = std::fabs(samples[k] / 32768.0);
        out.peak = std::max(out.peak, v);
        sum += v * v;
        if (k < edge) out.edge_start = std::max(out.edge_start, v);
        if (k >= count - edge) out.edge_end = std::max(out.edge_end, v);
    }
    out.rms = std::sqrt(sum / static_cast<double>(count));
    return out;
}

TEST(BuiltinSounds, AreAudibleUnclippedAndStartAndEndInSilence) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        Levels l = levels(slot(i));
        EXPECT_GT(l.peak, 0.25);       // clearly audible, not a silent placeholder
        EXPECT_LT(l.peak, 0.9);        // room left before clipping
        EXPECT_GT(l.rms, 0.005);       // more than a lone click
        EXPECT_LT(l.edge_start, 0.01); // no click as it starts
        EXPECT_LT(l.edge_end, 0.01);   // nor as it stops
    }
}

TEST(BuiltinSounds, AreThreeDifferentSounds) {
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            Slot sa = slot(a), sb = slot(b);
            // Compare the common length: different recordings, not one sound padded.
            uint32_t common = std::min(sa.want_data_size, sb.want_data_size);
            EXPECT_NE(std::memcmp(sa.bytes + 44, sb.bytes + 44, common), 0) << a << " vs " << b;
        }
    }
}

} // namespace
