// SPDX-License-Identifier: MIT
// feel_types.h - the plain records of the player's optional extras: the glide of the last step
// (smooth motion) and the action sounds' names.
//
// NOTE: included from the middle of game_state.h, after the tile and entity types it builds on
// and before the record that holds these.
#pragma once

#include <cstdint>

// The action sounds, by slot; each plays only with the action sounds setting on.
enum class ActionSound : uint8_t {
    STEP,    // the player moved a cell
    PUSH,    // the player pushed an egg or a ball along
    BUMP,    // a step that changed nothing: a wall, an egg that will not move
    DROP,    // a pushed egg or ball fell into a hole
    FILL,    // a hole filled up and can now be crossed
    SMASH,   // a ball smashed a hard egg
    UNDO,    // a step taken back
    REDO,    // a step done again
    LOST,    // the run can no longer be finished
    RUN_END, // the last egg is gone
    COUNT,
};
constexpr int ACTION_SOUND_COUNT = static_cast<int>(ActionSound::COUNT);

constexpr int MAX_GLIDE_MOVED = 128; // a chain never holds more entities than a row has cells

// One entity the step moved: it is drawn from its old cell toward the cell it stands on now.
struct GlideMoved {
    uint32_t index; // into GameMemory::entities
    IVec2 from;     // its cell before the step
};

// What the last step (or redo) changed, for drawing it in motion; everything else is drawn where
// the record has it. The glide belongs to the step it was made for: once the step count or the
// history's cursor differ, it is over.
struct Glide {
    bool active = false;
    float elapsed = 0.0f;    // seconds since the step
    int32_t steps = 0;       // GameMemory::steps after the step
    uint32_t cursor = 0;     // the history's cursor after the step
    IVec2 player_from{0, 0}; // the player's cell before the step
    IVec2 bump{0, 0};        // the step's direction when it changed nothing, else (0, 0)
    EntityKind dropped = EntityKind::NONE; // an egg or ball that fell into a hole, or NONE
    IVec2 drop_from{0, 0};                 // its cell before it fell
    IVec2 drop_hole{0, 0};                 // the hole it fell into
    int32_t moved_count = 0;
    GlideMoved moved[MAX_GLIDE_MOVED] = {};
};
