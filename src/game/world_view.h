// SPDX-License-Identifier: MIT
// world_view.h - the isometric view of the cells around the player.
#pragma once

#include "game_state.h"

constexpr int VIEW_RADIUS = 12;        // cells closer than this to the player are drawn
constexpr int MAX_VISIBLE_CELLS = 437; // lattice points strictly inside a disc of radius 12

// The world point a cell projects to: (16x - 16y, 8x + 8y).
Vector2 project_cell(IVec2 cell);

// Writes the cells drawn around `center`, in drawing order (rows outer, columns inner), to
// `cells` and returns their count.
int visible_cells(IVec2 center, IVec2 cells[MAX_VISIBLE_CELLS]);

// Writes the sprites of the disc of cells around the player, in drawing order, to `sprites` and
// returns their count.
int world_sprites(WorldSprite sprites[MAX_WORLD_SPRITES]);

// Draws sprites listed by world_sprites(); call inside the world camera.
void draw_world_sprites(const WorldSprite* sprites, int count);

// Draws the disc of cells around the player; call inside the world camera.
void draw_world();
