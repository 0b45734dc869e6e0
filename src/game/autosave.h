// SPDX-License-Identifier: MIT
// autosave.h - keeping the run in run.sav in the working directory: its actions handed to the
// host as they happen, the saved run offered for continuing at start-up, the file removed when
// the run is finished.
//
// The module opens no file: it asks the host's file service (host_files.h, Context::files) to
// read, replace, append, keep aside and remove, and a host without one plays without saving.
// The host writes on a thread of its own and flushes every write to disk, so the frame never
// waits for the disk.
#pragma once

constexpr const char* SAVE_NAME = "run.sav";

// Looks at run.sav once, in the first frame of the program: a save that plays is offered for
// continuing (an older version converted, a damaged end cut off, the old file kept aside); one
// that cannot be used now is kept aside under a name of its own, and the menu says where.
void autosave_check_at_start();

// At the end of every frame: hands the host this frame's actions, or removes the save once the
// run is finished; turns saving off, with a line on the playing screen, when a write failed.
void autosave_frame_end();

// A new run starts from the menu: the record g points at is new, and run.sav still holds the
// saved run until the new run's first action, which keeps that one aside.
void autosave_new_run();

// Continues the run in run.sav: a fresh record with the saved run played into it, on the
// playing screen. False when it no longer plays.
bool autosave_continue();

// Escape from the playing screen, after the run was kept: a new run with no action yet does not
// take the saved run's place, so C still continues the saved one.
void autosave_keep_run();

// Undo with nothing left to undo, early in a new run that replaced a saved run: the saved run
// comes back, as it was. False when there is none to take back.
bool autosave_take_back();

// The main menu's hint for the saved run and its line about a save kept aside.
void draw_saved_run_panel();

// The playing screen's lines: saving turned off, or the saved run that Z takes back.
void draw_autosave_notice();

// The program is ending: waits until the host has every save on disk.
void autosave_shutdown();
