// Egg destruction: counting, the three draws each egg makes, the sound it picks and its pitch.
// The expected sounds and pitches are worked out here from raw generator output, independently
// of the game's own arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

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

} // namespace
