// world_view.h - the isometric view of the cells around the player.
#pragma once

#include "game_state.h"

// The world point a cell projects to: (16x - 16y, 8x + 8y).
Vector2 project_cell(IVec2 cell);

// Draws the disc of cells around the player; call inside the world camera.
void draw_world();
