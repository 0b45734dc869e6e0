// SPDX-License-Identifier: MIT
// destruction.cpp - taking an entity out of play: eggs are counted and each plays one of the
// three egg sounds at a random pitch.
//
// The level build reseeds the shared random source and nothing but this file draws from it in
// play, so the n-th egg destroyed in every run sounds the same. That holds only while every egg
// makes exactly three draws in a fixed order and a ball makes none.
#include "context.h"
#include "grid.h"
#include "rules.h"

// 2^64 leaves remainder 1 modulo 3, so the 128-bit number high * 2^64 + low has the remainder
// of high + low, and summing the two remainders avoids the wrap of a 64-bit sum.
int egg_sound_index(uint64_t first, uint64_t second) {
    const uint64_t high = first & ~(uint64_t{1} << 63);
    return static_cast<int>((high % 3 + second % 3) % 3);
}

// NOTE: the product and the difference must each be rounded to single precision; a fused
// multiply-add would skip the first rounding. The product of two floats is exact in double and
// so is the difference of two values of these magnitudes, so rounding each double result to
// float gives the single-precision results whatever the compiler contracts.
float egg_sound_pitch(float fraction) {
    const float product = static_cast<float>(static_cast<double>(0.20000005f) * fraction);
    return static_cast<float>(static_cast<double>(0.96000004f) - product);
}

void destroy_entity(Entity& entity) {
    if (is_egg(entity.kind)) {
        g->eggs_destroyed += 1;
        // Separate statements, so the draws happen in this order.
        const uint64_t first = random_u64();
        const uint64_t second = random_u64();
        const int index = egg_sound_index(first, second);
        const float pitch = egg_sound_pitch(random_fraction());
        if (!g->replaying) {
            SetSoundPitch(g->sounds[index], pitch);
            PlaySound(g->sounds[index]);
        }
    }
    entity.kind = EntityKind::NONE;
    entity.pos = {-1, -1};
}
