// SPDX-License-Identifier: MIT
// autosave.h - keeping the run in run.sav in the working directory: saved after every change,
// offered for continuing at start-up, cleared when the run is finished.
//
// The main thread hands the writer thread what changed (run_change.h); the writer appends it to
// run.sav as a record of the log (save_file.h) and flushes it to disk. Every so many records or
// bytes of log (below), and when the program ends, the writer folds the log into a new snapshot: a
// new file, run.sav.tmp, flushed to disk, renamed over run.sav, and the folder flushed. So a crash
// or a power cut leaves the old save or the new one, and at worst a torn last record, which the
// loader drops. The flushes take milliseconds on a disk, which the frame never waits for.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char* SAVE_PATH = "run.sav";
constexpr const char* SAVE_TEMP_PATH = "run.sav.tmp";
constexpr const char* SAVE_BAD_PATH = "run.sav.bad";

// The log is folded into a new snapshot after this many records or bytes of records, so loading
// stays quick and the file stays near the run's own size.
constexpr uint32_t SAVE_RECORDS_PER_COMPACTION = 1000;
constexpr size_t SAVE_LOG_BYTES_PER_COMPACTION = 512 << 10;

// Looks at the folder and run.sav once, in the first frame of the program (g then holds the
// freshly built level the save is checked against): a folder that cannot be written turns
// autosave off with one WARNING; a save that does not load is renamed to run.sav.bad with one
// WARNING; a good one is offered for continuing.
void autosave_check_at_start();

// The run changed (a step, an undo, a redo, a restart); it is saved at the end of the frame.
void autosave_note_change();

// At the end of every frame: saves the run when it changed, or clears the save once the run is
// finished.
void autosave_frame_end();

// A new run starts from the menu: the record g points at is new, and the save still holds the
// old run until the new one changes.
void autosave_new_run();

// Continues the run in run.sav: a fresh record with the saved run in it, on the playing screen.
// False (and a WARNING, the file kept as run.sav.bad) when it no longer loads.
bool autosave_continue();

// Escape from the playing screen, after the run was kept: a new run that has not changed yet does
// not take the saved run's place, so C still continues the saved one.
void autosave_keep_run();

// The main menu's hint for the saved run, when no run is kept in the record: the key that
// continues it and the eggs it has left.
void draw_saved_run_panel();

// Writes `size` bytes as run.sav the way the writer thread does: a new file, flushed, renamed
// over the old one, the folder flushed. False when any of it fails.
bool autosave_write_file(const uint8_t* bytes, size_t size);

// Saves the run once more (the program is ending), folds the log into a new snapshot and waits
// until every save is on disk.
void autosave_shutdown();

// Waits until every save handed to the writer is on disk.
void autosave_wait();

// Waits until every save handed to the writer is on disk and ends the writer thread (it starts
// again with the next save): before a host unloads the module's code.
void autosave_drain();
