// SPDX-License-Identifier: MIT
// lost_run.h - telling the player at once when the run can no longer be finished.
#pragma once

#include "game_state.h"

// Runs the check on the world as it stands and stores its verdict in g->lost and g->lost_cell.
// It only ever says "lost" when no sequence of steps can destroy every egg any more.
void lost_run_update();

// The verdict for the world as it stands, without storing it; `cell` receives where the entity
// stands that makes the run lost. The last verdict is kept with the world it was found for, so
// a world that differs from it only by one step of the player costs a comparison.
LostTrap lost_run_check(IVec2* cell);

// Inside the world camera: a frame around the cell at fault (the egg, or the gate) while the run
// is lost and the cell is within the drawn disc; nothing otherwise.
void draw_lost_run_mark();

// The bottom panel that says the run is lost, with the keys to undo or restart; draws nothing
// while the run can still be finished.
void draw_lost_run_panel();
