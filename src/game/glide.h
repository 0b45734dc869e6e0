// SPDX-License-Identifier: MIT
// glide.h - smooth motion: the last step drawn in motion from the change it made and the time
// since, while the rules, the step timer and the record stay exactly as they are.
//
// With the setting off, or once the glide is over, every offset is zero and nothing is added, so
// the picture is exactly the one the world view draws without it.
#pragma once

#include "game_state.h"

// Seconds a glide lasts: one step interval, so a held key moves on without a pause.
constexpr float GLIDE_SECONDS = STEP_INTERVAL;

// Takes the last done history entry (the step or redo just made) as the glide to draw.
void glide_start();

// Called once every playing frame before the input: moves the glide on by the frame's time.
void glide_advance(float seconds);

// True while a glide is drawn (the setting on, the glide's step still the last one, not over).
bool glide_running();

// How far a glide has come, 0 at the step to 1 at its end, eased.
float glide_progress();

// World-unit offsets, whole numbers, to add where the world view draws each of these.
Vector2 glide_player_offset();             // the player's sprite, the nudge of a blocked step too
Vector2 glide_camera_offset();             // the camera's target
Vector2 glide_entity_offset(size_t index); // an entity of g->entities

// A sprite of the glide drawn in another cell's turn than its own: something moving up the
// screen is drawn in the turn of the cell it comes from, so that cell's ground, drawn later,
// does not cut it off; and an egg or ball falling into a hole, which no longer stands anywhere.
struct GlideSprite {
    bool player;     // the player's sprite for g->facing, else the entity's
    EntityKind kind; // the entity's kind
    Vector2 at;      // world point the sprite is centred on
};
constexpr int MAX_GLIDE_SPRITES_AT_CELL = 3; // an entity, the player and a falling egg

// The glide's sprites drawn in the turn of `cell`, after its ground and feature; their count.
int glide_sprites_drawn_at(IVec2 cell, GlideSprite out[MAX_GLIDE_SPRITES_AT_CELL]);

// Whether the entity, or the player, is drawn in another cell's turn than its own just now.
bool glide_entity_drawn_elsewhere(size_t index);
bool glide_player_drawn_elsewhere();

// What a done history entry changed, as the glide and the action sounds see it.
struct StepSummary {
    bool player_moved = false;             // the player stands on another cell
    int32_t moved = 0;                     // entities pushed along, still standing
    EntityKind dropped = EntityKind::NONE; // the egg or ball that fell into a hole
    bool filled = false;                   // a hole became egg ground (crossable)
    bool smashed = false;                  // a hard egg was smashed
    bool changed = false;                  // anything in the world changed at all
};

// The summary of history entry `entry` (done: its changes hold the old values, the record the
// new ones).
StepSummary step_summary(uint32_t entry);
