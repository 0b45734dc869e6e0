// SPDX-License-Identifier: MIT
// map_view.h - the whole level at once, over the playing screen: where the remaining eggs are.
//
// M or Tab opens it on the playing screen; any key or click closes it, but for F5, F12 and Ctrl,
// which keep their own jobs (so the map can be captured). While it is open the player does not
// step. The map is a top-down picture of the grid, one square a cell, so the
// arrow keys point the way they do on the map: up is toward row 0.
#pragma once

#include "game_state.h"

// The part of the grid the map shows and where it lands in a window, in window pixels.
struct MapLayout {
    IVec2 first;   // the shown cell at the top-left corner
    IVec2 count;   // columns and rows shown
    int x, y;      // window position of the top-left corner of cell `first`
    int cell_size; // pixels per cell, at least 1
};

// The level's extent (every cell that is not a wall, with a border of one cell) scaled by the
// largest whole number of pixels per cell that fits the window, centred.
MapLayout map_layout(int screen_w, int screen_h);

// Whether a cell shows on the map: every cell but the walls deep inside rock, so the level's
// rooms stand out against the dimmed world.
bool map_shows_cell(IVec2 cell);

// The colour a cell shows on the map: the player, else the live entity there, else the ground.
Color map_cell_color(IVec2 cell);

// Opens or closes the map from this frame's input; true while the map holds the input (the
// frame that opens or closes it included), so the caller leaves the player's input alone.
bool update_map_input();

// Draws the map over the whole window; call under the screen camera while g->map_open.
void draw_map();
