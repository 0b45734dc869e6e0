// SPDX-License-Identifier: MIT
// rules.h - the game's rules: moving and pushing entities on the grid (movement.cpp), and taking
// eggs out of play with their sound (destruction.cpp). The level tools keep a copy of the moving
// rules (tools/level/rules.py; see the note at the top of movement.cpp).
#pragma once

#include "game_state.h"

// -- movement.cpp --------------------------------------------------------------------------------

// Moves `mover` (the player or an element of g->entities) one step, pushing, breaking and
// dropping whatever the step sets off. True when the step went through.
bool move_entity_ivec2(Entity& mover, IVec2 step);

// -- destruction.cpp -----------------------------------------------------------------------------

// Takes an entity out of play: eggs are counted and play a sound; every entity becomes the dead
// entry, kind NONE at (-1, -1).
void destroy_entity(Entity& entity);

// Which of the three egg sounds plays, from two draws of the random source: the first draw with
// its top bit cleared and the second, read as one 128-bit number, modulo 3.
int egg_sound_index(uint64_t first, uint64_t second);

// The pitch of an egg sound for a random fraction in [0, 1): from 0.96 down to 0.76.
float egg_sound_pitch(float fraction);
