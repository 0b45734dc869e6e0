// SPDX-License-Identifier: MIT
// Audio: WAV decoding and its failures, sounds, and the mixer run directly through
// BackendMixAudio (no device is open, so nothing else advances the sounds).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_testing.h"
#include "raylib.h"

namespace {

using Bytes = std::vector<unsigned char>;

// WAV fields are little-endian, so the low byte goes first: 0x1234 becomes 34 12.
void put16(Bytes& out, unsigned v) {
    out.push_back((unsigned char)(v & 0xFF));
    out.push_back((unsigned char)((v >> 8) & 0xFF));
}

void put32(Bytes& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put_tag(Bytes& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// The fields go into the header as they stand, valid or not, so the tests can also describe
// formats that the loader must refuse.
struct WavSpec {
    unsigned format, channels, rate, bits;
    bool extensible; // write the format as WAVE_FORMAT_EXTENSIBLE with a sub-format
};

// A complete WAV file: RIFF header, "fmt ", an unrelated "LIST" chunk, then "data".
Bytes make_wav(const WavSpec& spec, const Bytes& samples) {
    Bytes fmt;
    put16(fmt, spec.extensible ? 0xFFFE : spec.format);
    put16(fmt, spec.channels);
    put32(fmt, spec.rate);
    // Bytes per second, then bytes per frame: 44100 Hz, 2 channels and 16 bits give 176400 and 4.
    put32(fmt, spec.rate * spec.channels * spec.bits / 8);
    put16(fmt, spec.channels * spec.bits / 8);
    put16(fmt, spec.bits);
    if (spec.extensible) {
        // Counts the extension bytes that follow: 2 valid bits, 4 channel mask and 16 sub-format,
        // whose first two bytes hold the real format code. The chunk grows from 16 to 40 bytes.
        put16(fmt, 22);
        put16(fmt, spec.bits);
        put32(fmt, 3);
        put16(fmt, spec.format);
        fmt.insert(fmt.end(), 14, 0);
    }
    Bytes out;
    put_tag(out, "RIFF");
    put32(out, 0); // patched below
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, (uint32_t)fmt.size());
    out.insert(out.end(), fmt.begin(), fmt.end());
    put_tag(out, "LIST");
    // The pad byte is not part of the chunk's size. A reader that skipped just 3 bytes would look
    // for the next tag one byte early and miss "data".
    put32(out, 3); // odd size: one pad byte follows
    out.insert(out.end(), {'a', 'b', 'c', 0});
    put_tag(out, "data");
    put32(out, (uint32_t)samples.size());
    out.insert(out.end(), samples.begin(), samples.end());
    // The RIFF size leaves out its own tag and size field, hence the 8.
    uint32_t riff = (uint32_t)out.size() - 8;
    std::memcpy(&out[4], &riff, 4);
    return out;
}

Wave load_wav(const Bytes& file) {
    return LoadWaveFromMemory(".wav", file.data(), (int)file.size());
}

// A 16-bit mono 44100 Hz wave of `frames` frames, all of `value` (a multiple of 1/32768).
struct TestWave {
    std::vector<short> samples;
    Wave wave;
};

// The wave points into the vector's heap buffer. That pointer survives a move of the TestWave, but
// a copy's wave would still point at the first one's samples. Keep value below 1: 0.25 gives 8192,
// while 1.0 gives 32768, which does not fit a short.
TestWave constant_wave(unsigned frames, float value, unsigned channels = 1) {
    TestWave t;
    t.samples.assign(frames * channels, (short)std::lround(value * 32768.0f));
    t.wave = {frames, 44100, 16, channels, t.samples.data()};
    return t;
}

// Mixes `frames` frames and returns them (2 floats per frame).
std::vector<float> mix(int frames) {
    // The filler is no possible sample, so a mixer that added to the buffer or left part of it
    // unwritten would show up in the results.
    std::vector<float> out((size_t)frames * 2, 123.0f);
    BackendMixAudio(out.data(), frames);
    return out;
}

// Frames mixed until the sound stops: mixes in blocks and counts the frames with sound.
int frames_until_silent(Sound sound) {
    // Mixing one frame at a time makes the count exact. Only the left channel is looked at, so the
    // sound needs non-zero samples there. The block limit ends the loop after 25600 frames if a
    // sound never stops.
    int heard = 0;
    for (int block = 0; block < 100 && IsSoundPlaying(sound); block++) {
        for (size_t i = 0; i < 256; i++) {
            std::vector<float> out = mix(1);
            heard += out[0] != 0.0f;
            if (!IsSoundPlaying(sound)) break;
        }
    }
    return heard;
}

TEST(Wave, DecodesEverySampleFormatTo16Bit) {
    struct Case {
        const char* name;
        WavSpec spec;
        Bytes samples;
        unsigned frames;
        short first, last; // first and last decoded sample
    };
    // Only the top 16 bits survive: 0x12340000 gives 0x1234, and 0x80FFFFFF gives 0x80FF, which is
    // -32513 as a signed short.
    Bytes int32 = {0, 0, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x80};
    // Floats scale by 32767, not 32768: 0.5 gives 16383.5, rounded to 16384, and -2 is first
    // clamped to -1, giving -32767.
    float half = 0.5f, minus = -2.0f; // the second is clamped
    Bytes float32(8);
    std::memcpy(&float32[0], &half, 4);
    std::memcpy(&float32[4], &minus, 4);
    // 8-bit samples are unsigned around 128: 0xFF becomes 127 * 256, 0x80 becomes 0 and 0x00
    // becomes -32768. In 24 bits the lowest byte is dropped, so 0x123456 gives 0x1234. The
    // extensible case carries 5 bytes: two whole samples count and the odd byte is ignored.
    const Case cases[] = {
        {"8-bit mono", {1, 1, 22050, 8, false}, {0xFF, 0x80, 0x00}, 3, 127 * 256, -32768},
        {"16-bit stereo",
         {1, 2, 44100, 16, false},
         {0x39, 0xCF, 1, 0, 2, 0, 0xFF, 0x7F},
         2,
         -12487,
         32767},
        {"24-bit mono",
         {1, 1, 48000, 24, false},
         {0x56, 0x34, 0x12, 0, 0, 0x80},
         2,
         0x1234,
         -32768},
        {"32-bit integer stereo", {1, 2, 8000, 32, false}, int32, 1, 0x1234, -32513},
        {"32-bit float mono", {3, 1, 44100, 32, false}, float32, 2, 16384, -32767},
        {"extensible 16-bit mono", {1, 1, 44100, 16, true}, {1, 0, 2, 0, 3}, 2, 1, 2},
    };
    for (const Case& c : cases) {
        Wave wave = load_wav(make_wav(c.spec, c.samples));
        ASSERT_TRUE(IsWaveValid(wave)) << c.name;
        EXPECT_EQ(wave.frameCount, c.frames) << c.name;
        EXPECT_EQ(wave.sampleRate, c.spec.rate) << c.name;
        EXPECT_EQ(wave.channels, c.spec.channels) << c.name;
        EXPECT_EQ(wave.sampleSize, 16u) << c.name;
        const short* s = (const short*)wave.data;
        EXPECT_EQ(s[0], c.first) << c.name;
        // frameCount counts frames, not samples, so the last sample's index needs the channel
        // count too.
        EXPECT_EQ(s[wave.frameCount * wave.channels - 1], c.last) << c.name;
        UnloadWave(wave);
    }
}

TEST(Wave, LoadsTheGamesOwnSoundFile) {
    Wave wave = LoadWave(GAME_SOURCE_DIR "/data/sounds/egg_crack_0.wav");
    ASSERT_TRUE(IsWaveValid(wave));
    // These figures belong to the file in the data folder; replacing that sound means updating
    // them.
    EXPECT_EQ(wave.frameCount, 20998u);
    EXPECT_EQ(wave.sampleRate, 44100u);
    EXPECT_EQ(wave.channels, 2u);
    EXPECT_EQ(wave.sampleSize, 16u);
    UnloadWave(wave);
}

TEST(Wave, BrokenFilesGiveAnEmptyWaveAndAWarning) {
    const WavSpec pcm16 = {1, 2, 44100, 16, false};
    // 400 bytes at 4 bytes per frame make 100 frames. The broken files below are edits or cuts of
    // this one, so each differs from a loadable file in one respect.
    const Bytes good = make_wav(pcm16, Bytes(400, 7));
    Bytes longData = good; // "data" claims 4 bytes more than the file has
    uint32_t claimed = 404;
    // The samples end the file, so the size field of "data" is the 4 bytes just before the last
    // 400.
    std::memcpy(&longData[good.size() - 400 - 4], &claimed, 4);
    Bytes shortFormat = good;
    // Offset 16 is the low byte of the "fmt " size: 12 bytes of RIFF header and the 4-byte tag
    // come before it.
    shortFormat[16] = 14; // "fmt " chunk of 14 bytes
    Bytes notWave = good;
    std::memcpy(&notWave[8], "AVI ", 4);
    struct Case {
        const char* name;
        Bytes file;
        const char* type;
    };
    // A cut at 20 bytes ends right after the "fmt " size, before any of its fields. A cut at 36
    // bytes (12 + 8 + 16) keeps the whole format chunk but nothing after it.
    const Case cases[] = {
        {"truncated header", Bytes(good.begin(), good.begin() + 20), ".wav"},
        {"data longer than the file", longData, ".wav"},
        {"format chunk too short", shortFormat, ".wav"},
        {"not WAVE", notWave, ".wav"},
        {"no data chunk", Bytes(good.begin(), good.begin() + 36), ".wav"},
        {"ADPCM", make_wav({2, 2, 44100, 4, false}, Bytes(8, 0)), ".wav"},
        {"float of 16 bits", make_wav({3, 1, 44100, 16, false}, Bytes(8, 0)), ".wav"},
        {"no samples", make_wav(pcm16, Bytes()), ".wav"},
        {"other file type", good, ".ogg"},
    };
    for (const Case& c : cases) {
        // Captured separately for each case, so a warning from one file cannot satisfy the check
        // for another.
        testing::internal::CaptureStdout();
        Wave wave = LoadWaveFromMemory(c.type, c.file.data(), (int)c.file.size());
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(IsWaveValid(wave)) << c.name;
        EXPECT_EQ(wave.data, nullptr) << c.name;
        EXPECT_NE(log.find("WARNING: "), std::string::npos) << c.name;
    }
    testing::internal::CaptureStdout();
    Wave missing = LoadWave("no/such/sound.wav");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING: "), std::string::npos);
    EXPECT_FALSE(IsWaveValid(missing));
}

TEST(Wave, EveryTruncationIsRejectedWithoutReadingPastTheBuffer) {
    // The file has 56 bytes up to the samples and 64 of samples. Lengths 0 to 119 therefore cut it
    // inside every header field, between chunks and within the data.
    const Bytes good = make_wav({1, 1, 44100, 16, false}, Bytes(64, 1));
    // Each of the 120 cuts would otherwise log a warning.
    SetTraceLogLevel(LOG_ERROR);
    for (size_t length = 0; length < good.size(); length++) {
        // A buffer of exactly this length, so a read past it is a read past the allocation.
        std::vector<unsigned char> cut(good.begin(), good.begin() + (long)length);
        // At length 0 the vector's data() may be null, so this also covers an empty buffer without
        // a valid pointer.
        Wave wave = LoadWaveFromMemory(".wav", cut.data(), (int)length);
        ASSERT_FALSE(IsWaveValid(wave)) << "length " << length;
    }
    SetTraceLogLevel(LOG_INFO);
}

TEST(Sound, LoadsInTheDeviceFormatWithoutADevice) {
    ASSERT_FALSE(IsAudioDeviceReady());
    TestWave mono = constant_wave(1000, 0.25f);
    mono.wave.sampleRate = 22050; // half the device rate: twice the frames
    Sound sound = LoadSoundFromWave(mono.wave);
    ASSERT_TRUE(IsSoundValid(sound));
    EXPECT_EQ(sound.frameCount, 2000u);
    // Whatever the wave's format, a loaded sound is 32-bit stereo at 44100 Hz, so the mixer meets
    // one layout only.
    EXPECT_EQ(sound.stream.sampleRate, 44100u);
    EXPECT_EQ(sound.stream.sampleSize, 32u);
    EXPECT_EQ(sound.stream.channels, 2u);
    EXPECT_FALSE(IsSoundValid(LoadSoundFromWave(Wave{})));
    // The sound owns its samples: the wave may go.
    mono.samples.assign(mono.samples.size(), 0);
    PlaySound(sound);
    std::vector<float> out = mix(4);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    // Index 7 is the right side of the fourth frame: the mono sample reaches both sides.
    EXPECT_FLOAT_EQ(out[7], 0.25f);
    UnloadSound(sound);
}

TEST(Sound, PitchChangesHowLongItPlays) {
    TestWave dc = constant_wave(1000, 0.25f);
    Sound sound = LoadSoundFromWave(dc.wave);
    struct Case {
        float pitch;
        int frames;
    };
    // A sound plays for its length divided by the pitch, rounded up, since a last partial step
    // still yields a frame: 1000 / 1.5 = 666.7 gives 667, and 1000 / 3 = 333.3 gives 334.
    const Case cases[] = {{1.0f, 1000}, {2.0f, 500}, {0.5f, 2000}, {1.5f, 667}, {3.0f, 334}};
    for (const Case& c : cases) {
        SetSoundPitch(sound, c.pitch);
        PlaySound(sound);
        EXPECT_EQ(frames_until_silent(sound), c.frames) << "pitch " << c.pitch;
        EXPECT_FALSE(IsSoundPlaying(sound));
    }
    SetSoundPitch(sound, 0.0f); // ignored: the last pitch stays
    PlaySound(sound);
    // 334 frames is the length at pitch 3, the last one set by the loop.
    EXPECT_EQ(frames_until_silent(sound), 334);
    UnloadSound(sound);
}

// At the device's own rate every sample format plays its samples unchanged: mono on both
// sides, stereo side by side.
TEST(Sound, SamplesAtTheDeviceRatePlayUnchanged) {
    std::vector<unsigned char> u8 = {192, 64, 128};     // 0.5, -0.5, 0
    // Read both ways below: as two stereo frames and as four mono ones.
    std::vector<short> s16 = {8192, -16384, 4096, 0};   // 0.25, -0.5 | 0.125, 0
    std::vector<float> f32 = {0.75f, -0.125f, 0.0625f}; // mono
    struct Case {
        const char* name;
        Wave wave;
        std::vector<float> want; // left, right per frame
    };
    const Case cases[] = {
        {"8-bit mono", {3, 44100, 8, 1, u8.data()}, {0.5f, 0.5f, -0.5f, -0.5f, 0.0f, 0.0f}},
        {"16-bit stereo", {2, 44100, 16, 2, s16.data()}, {0.25f, -0.5f, 0.125f, 0.0f}},
        {"16-bit mono",
         {4, 44100, 16, 1, s16.data()},
         {0.25f, 0.25f, -0.5f, -0.5f, 0.125f, 0.125f, 0.0f, 0.0f}},
        {"32-bit mono",
         {3, 44100, 32, 1, f32.data()},
         {0.75f, 0.75f, -0.125f, -0.125f, 0.0625f, 0.0625f}},
    };
    for (const Case& c : cases) {
        Sound sound = LoadSoundFromWave(c.wave);
        ASSERT_TRUE(IsSoundValid(sound)) << c.name;
        EXPECT_EQ(sound.frameCount, c.wave.frameCount) << c.name;
        PlaySound(sound);
        std::vector<float> out = mix(static_cast<int>(c.wave.frameCount));
        // Compared exactly: these values are sums of powers of two, which floats hold without
        // rounding, so any resampling or scaling error fails the test.
        for (size_t i = 0; i < c.want.size(); i++)
            EXPECT_EQ(out[i], c.want[i]) << c.name << ", sample " << i;
        UnloadSound(sound);
    }
}

TEST(Sound, SlowPitchInterpolatesBetweenFrames) {
    std::vector<short> ramp = {0, 8192, 16384}; // 0, 0.25, 0.5
    Sound sound = LoadSoundFromWave(Wave{3, 44100, 16, 1, ramp.data()});
    SetSoundPitch(sound, 0.5f);
    PlaySound(sound);
    std::vector<float> out = mix(8);
    // At pitch 0.5 the read position moves half a frame each time: 0, 0.5, 1, 1.5, 2, 2.5.
    // Position 0.5 lies midway between 0 and 0.25, giving 0.125. At 2.5 there is no next frame to
    // blend with, so the last sample holds; position 3 is past the end and silent.
    const float want[] = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.5f, 0.0f, 0.0f};
    for (int f = 0; f < 8; f++) {
        EXPECT_FLOAT_EQ(out[2 * f], want[f]) << "frame " << f;
        EXPECT_FLOAT_EQ(out[2 * f + 1], want[f]) << "frame " << f;
    }
    UnloadSound(sound);
}

TEST(Sound, OverlappingSoundsAddUpWithVolumesAndClamp) {
    TestWave quiet = constant_wave(100, 0.25f);
    TestWave loud = constant_wave(100, 0.5f);
    std::vector<short> stereo = {8192, -16384}; // left 0.25, right -0.5
    Sound a = LoadSoundFromWave(quiet.wave);
    Sound b = LoadSoundFromWave(loud.wave);
    Sound s = LoadSoundFromWave(Wave{1, 44100, 16, 2, stereo.data()});
    struct Case {
        float volumeA, volumeB, master;
        float left, right;
    };
    // Second row: 0.125 + 0.5 + 0.25 = 0.875 left and 0.125 + 0.5 - 0.5 = 0.125 right. Third row:
    // the sums are 2.0 and 1.25, and both sides clamp to 1.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f, 0.25f}, // 0.25 + 0.5 + 0.25 left, 0.25 + 0.5 - 0.5 right
        {0.5f, 1.0f, 1.0f, 0.875f, 0.125f},
        {1.0f, 3.0f, 1.0f, 1.0f, 1.0f},   // clamped
        {1.0f, 1.0f, 0.5f, 0.5f, 0.125f}, // the master volume scales everything
    };
    for (const Case& c : cases) {
        SetSoundVolume(a, c.volumeA);
        SetSoundVolume(b, c.volumeB);
        SetMasterVolume(c.master);
        PlaySound(a);
        PlaySound(b);
        PlaySound(s);
        std::vector<float> out = mix(1);
        EXPECT_FLOAT_EQ(out[0], c.left);
        EXPECT_FLOAT_EQ(out[1], c.right);
        // These two are 100 frames long and still playing after one mixed frame. The stereo sound
        // has a single frame, which that mix used up.
        StopSound(a);
        StopSound(b);
    }
    // The master volume belongs to the whole backend, not to a sound; left at 0.5 it would halve
    // the output in later tests of this process.
    SetMasterVolume(1.0f);
    UnloadSound(a);
    UnloadSound(b);
    UnloadSound(s);
}

TEST(Sound, PlayRestartsStopRewindsUnloadSilences) {
    TestWave dc = constant_wave(1000, 0.25f);
    Sound sound = LoadSoundFromWave(dc.wave);
    PlaySound(sound);
    mix(300);
    PlaySound(sound); // from the start again, not from frame 300
    // Had the second PlaySound carried on from where it was, only 700 frames would be left.
    EXPECT_EQ(frames_until_silent(sound), 1000);

    PlaySound(sound);
    mix(10);
    StopSound(sound);
    EXPECT_FALSE(IsSoundPlaying(sound));
    EXPECT_EQ(mix(4)[0], 0.0f);

    PlaySound(sound);
    // Unloading while the sound plays must also take it out of the mixer, or the next mix would
    // read released samples.
    UnloadSound(sound);
    EXPECT_EQ(mix(4)[0], 0.0f);
}

TEST(Sound, CallsAreHarmlessWithoutADeviceOrASound) {
    // A zeroed Sound is what a caller holds when nothing was loaded, so every call has to accept
    // its null pointers.
    Sound none = {};
    PlaySound(none);
    SetSoundPitch(none, 2.0f);
    SetSoundVolume(none, 0.5f);
    StopSound(none);
    UnloadSound(none);
    EXPECT_FALSE(IsSoundPlaying(none));
    testing::internal::CaptureStdout();
    CloseAudioDevice();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING: "), std::string::npos);
    EXPECT_EQ(mix(2)[0], 0.0f);
}

TEST(Device, OpensAndClosesOnTheDummyDriver) {
    // The 0 keeps a driver already chosen in the environment; the dummy one is only the default,
    // for machines without sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    InitAudioDevice();
    ASSERT_TRUE(IsAudioDeviceReady());
    TestWave dc = constant_wave(100, 0.25f);
    Sound sound = LoadSoundFromWave(dc.wave);
    PlaySound(sound); // the device's thread may mix it meanwhile
    SetSoundPitch(sound, 1.5f);
    CloseAudioDevice();
    EXPECT_FALSE(IsAudioDeviceReady());
    // The sound outlives the device: its samples are released separately, after the close.
    UnloadSound(sound);
}

// SDL's file-writing driver starts whatever its file, and fails to open the device when the file
// cannot be made: a driver that is up with no device. Opening again must work once the device
// can be made, and again after a close.
TEST(Device, OpensAfterADriverThatHadNoDeviceAndAfterAClose) {
    const char* before = getenv("SDL_AUDIODRIVER");
    // Copied because a later setenv may invalidate the string getenv returned. Afterwards the
    // pointer only tells whether the variable was set at all.
    const std::string driver = before != nullptr ? before : "";
    const std::string file = testing::TempDir() + "vorrel_disk_audio.raw";
    // The 1 overrides any driver from the environment, since the test depends on how this one
    // fails.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/audio.raw", 1);
    testing::internal::CaptureStdout();
    InitAudioDevice();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Failed to open playback device"),
              std::string::npos);
    EXPECT_FALSE(IsAudioDeviceReady());

    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // Round 0 opens after the failed attempt above, round 1 after a regular close.
    for (int round = 0; round < 2; round++) {
        InitAudioDevice();
        EXPECT_TRUE(IsAudioDeviceReady()) << "round " << round;
        CloseAudioDevice();
        EXPECT_FALSE(IsAudioDeviceReady());
    }
    // The environment is shared by the whole process, so the driver goes back to its old value, or
    // to unset if it had none; an empty string would not be the same.
    if (before != nullptr)
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::remove(file.c_str());
}

} // namespace
