// SPDX-License-Identifier: MIT
// Egg destruction: counting, the three draws each egg makes, the sound it picks and its pitch.
// The expected sounds and pitches are worked out here from raw generator output, independently
// of the game's own arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "backend_testing.h"
#include "context.h"
#include "fixture_world.h"
#include "game_state.h"
#include "rules.h"

namespace {

__extension__ typedef unsigned __int128 U128;

constexpr uint64_t TOP_BIT = uint64_t{1} << 63;

// The sound index straight from its definition: the 128-bit number, modulo 3.
int reference_sound_index(uint64_t first, uint64_t second) {
    const U128 value = (static_cast<U128>(first & ~TOP_BIT) << 64) | second;
    return static_cast<int>(value % 3);
}

// Every single-precision step goes through a volatile, so each result is rounded on its own.
float reference_pitch(uint64_t draw) {
    volatile float fraction = static_cast<float>(draw & 0xFFFFFF) / 16777216.0f;
    volatile float product = 0.20000005f * fraction;
    volatile float pitch = 0.96000004f - product;
    return pitch;
}

uint32_t bits(float value) {
    uint32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

// The shared source after `draws` more values, on a copy, so the real one is untouched.
std::mt19937_64 advanced(std::mt19937_64 engine, unsigned long long draws) {
    engine.discard(draws);
    return engine;
}

struct KindCase {
    EntityKind kind;
    int counted;
    unsigned long long draws;
};

TEST(Destruction, EggsAreCountedAndDrawThreeValuesBallsNeither) {
    constexpr KindCase CASES[] = {
        {EntityKind::EGG, 1, 3},
        {EntityKind::PUSH_EGG, 1, 3},
        {EntityKind::HARD_EGG, 1, 3},
        {EntityKind::BALL, 0, 0},
    };
    for (const KindCase& c : CASES) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind));
        GameMemory record;
        fixture_world_load(record, {"e.."}, {5, 5});
        g->eggs_destroyed = 7;
        Entity& entity = g->entities[0];
        entity.kind = c.kind;
        const std::mt19937_64 before = context().random;

        destroy_entity(entity);
        EXPECT_EQ(g->eggs_destroyed, 7 + c.counted);
        EXPECT_EQ(entity.kind, EntityKind::NONE);
        EXPECT_EQ(entity.pos, (IVec2{-1, -1}));
        EXPECT_EQ(g->entities.size(), 1u);
        EXPECT_TRUE(context().random == advanced(before, c.draws));
    }
}

TEST(Destruction, SoundIndexIsTheExactSumModuloThree) {
    struct Pair {
        uint64_t first;
        uint64_t second;
    };
    // The top bit of the first draw would change the result; so would a sum that wraps.
    constexpr Pair EDGES[] = {
        {0, 0},
        {TOP_BIT, 0},
        {TOP_BIT | 1, 1},
        {~uint64_t{0}, ~uint64_t{0}},
        {TOP_BIT - 1, ~uint64_t{0}},
        {~uint64_t{0}, 2},
        {3, TOP_BIT},
    };
    for (const Pair& p : EDGES) {
        EXPECT_EQ(egg_sound_index(p.first, p.second), reference_sound_index(p.first, p.second))
            << p.first << " " << p.second;
    }
    std::mt19937_64 engine(7);
    for (int i = 0; i < 100000; ++i) {
        const uint64_t first = engine();
        const uint64_t second = engine();
        ASSERT_EQ(egg_sound_index(first, second), reference_sound_index(first, second))
            << first << " " << second;
    }
}

// Every possible 24-bit draw; a fused multiply-add or double-precision arithmetic would differ
// from the two roundings for millions of them.
TEST(Destruction, PitchRoundsTheProductThenTheDifference) {
    EXPECT_EQ(bits(egg_sound_pitch(0.0f)), bits(0.96000004f));
    EXPECT_EQ(bits(egg_sound_pitch(16777215.0f / 16777216.0f)), bits(0.76f));
    for (uint32_t u = 0; u < (uint32_t{1} << 24); ++u) {
        const float fraction = static_cast<float>(u) / 16777216.0f;
        ASSERT_EQ(bits(egg_sound_pitch(fraction)), bits(reference_pitch(u))) << "u = " << u;
    }
}

// Three sounds that tell themselves and their pitch apart in the mix: every frame swings
// between +a and -a, so each mixed frame depends on the fractional play position, that is on the
// pitch, and the three amplitudes differ.
class EggSounds : public ::testing::Test {
  protected:
    static constexpr unsigned int FRAMES = 88200; // two seconds
    static constexpr int MIXED = 4096;            // frames mixed to compare two plays

    void SetUp() override {
        const short amplitudes[3] = {8000, 16000, 24000};
        for (int i = 0; i < 3; ++i) {
            std::vector<short>& data = samples_[i];
            data.resize(FRAMES * 2);
            for (unsigned int f = 0; f < FRAMES; ++f) {
                const short a = (f % 2 == 0) ? amplitudes[i] : static_cast<short>(-amplitudes[i]);
                data[2 * f] = a;
                data[2 * f + 1] = a;
            }
            const Wave wave{FRAMES, 44100, 16, 2, data.data()};
            sounds_[i] = LoadSoundFromWave(wave);
            ASSERT_TRUE(IsSoundValid(sounds_[i]));
        }
    }
    void TearDown() override {
        for (Sound& sound : sounds_)
            UnloadSound(sound);
    }

    void load_world(GameMemory& record, const Picture& picture) {
        fixture_world_load(record, picture, {5, 5});
        for (int i = 0; i < 3; ++i)
            g->sounds[i] = sounds_[i];
    }

    void stop_all() {
        for (Sound& sound : sounds_)
            StopSound(sound);
    }

    // Which sounds are playing, as a bit set.
    int playing() {
        int set = 0;
        for (int i = 0; i < 3; ++i)
            set |= IsSoundPlaying(sounds_[i]) ? 1 << i : 0;
        return set;
    }

    static std::vector<float> mix() {
        std::vector<float> out(MIXED * 2);
        BackendMixAudio(out.data(), MIXED);
        return out;
    }

    // The mix of the sound played afresh at the pitch.
    std::vector<float> mix_at(int index, float pitch) {
        stop_all();
        SetSoundPitch(sounds_[index], pitch);
        PlaySound(sounds_[index]);
        return mix();
    }

    std::vector<short> samples_[3];
    Sound sounds_[3]{};
};

// The level build reseeds the source with 42 and draws one value per cell; from there the n-th
// egg destroyed always picks the same sound at the same pitch. Without an audio device the mixer
// runs only when asked, so the test can compare what destroy_entity started with the sound
// played at the expected pitch.
TEST_F(EggSounds, FirstEggsAfterTheLevelSeedPlayTheirSoundAndPitch) {
    ASSERT_FALSE(IsAudioDeviceReady());
    GameMemory record;
    load_world(record, {"ephephhpehpe"});
    random_seed(42);
    for (int i = 0; i < GRID_SIZE * GRID_SIZE; ++i)
        random_u64();
    std::mt19937_64 reference(42);
    reference.discard(GRID_SIZE * GRID_SIZE);

    bool one_ulp_seen = false;
    for (size_t n = 0; n < g->entities.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "egg " << n + 1);
        const uint64_t first = reference();
        const uint64_t second = reference();
        const int index = reference_sound_index(first, second);
        const float pitch = reference_pitch(reference());

        stop_all();
        destroy_entity(g->entities[n]);
        EXPECT_EQ(g->eggs_destroyed, static_cast<int>(n + 1));
        EXPECT_EQ(playing(), 1 << index);
        const std::vector<float> played = mix();
        EXPECT_EQ(played, mix_at(index, pitch));
        if (!one_ulp_seen) {
            // The comparison resolves a pitch one unit in the last place off.
            EXPECT_NE(played, mix_at(index, std::nextafter(pitch, 2.0f)));
            one_ulp_seen = true;
        }
    }
    EXPECT_TRUE(context().random == reference);
}

TEST_F(EggSounds, BallDroppedIntoAHoleDrawsNothingAndPlaysNothing) {
    GameMemory record;
    load_world(record, {"@bO"});
    const std::mt19937_64 before = context().random;
    stop_all();
    EXPECT_TRUE(move_entity_ivec2(g->player, {1, 0}));
    EXPECT_EQ(g->eggs_destroyed, 0);
    EXPECT_EQ(playing(), 0);
    EXPECT_TRUE(context().random == before);
    EXPECT_EQ(g->entities[0].kind, EntityKind::NONE);
}

// With a device the mixer runs on its own thread; the chosen sound still starts at once.
TEST_F(EggSounds, WorksWithAnAudioDevice) {
    InitAudioDevice();
    if (!IsAudioDeviceReady()) GTEST_SKIP() << "no audio device from the dummy driver";
    GameMemory record;
    load_world(record, {"@pO"});
    random_seed(42);
    std::mt19937_64 reference(42);
    const uint64_t first = reference();
    const int index = reference_sound_index(first, reference());
    stop_all();
    EXPECT_TRUE(move_entity_ivec2(g->player, {1, 0}));
    EXPECT_EQ(g->eggs_destroyed, 1);
    EXPECT_EQ(playing(), 1 << index);
    CloseAudioDevice();
}

} // namespace
