// SPDX-License-Identifier: MIT
// kept_run.h - keeping the run left by Escape, so the main menu can resume it.
#pragma once

// Escape on the playing screen: the run stays in the record and is kept for the main menu,
// unless it is already finished.
void keep_run();

// On the main menu: true when C resumes a kept run (it then sets the playing screen).
bool continue_kept_run();

// The main menu's hint, while a run is kept: the key that resumes it and the eggs it has left.
void draw_kept_run_panel();

// The hint's panel, also shown for a run saved by an earlier start of the game.
void draw_continue_panel(int eggs_left);
