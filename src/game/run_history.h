// SPDX-License-Identifier: MIT
// run_history.h - recording, undoing and redoing the player's step requests and restarts (the
// history's types are in history.h).
#pragma once

#include "game_state.h"

// Random draws made for every destroyed egg (two for the sound, one for the pitch).
constexpr int RANDOM_DRAWS_PER_EGG = 3;

// An empty history whose arrays use the general allocator, for a new record.
History history_empty();

// Starts an empty history for the run now in the record. The random source must stand where the
// level build left it.
void history_reset();

// One step request of the player, taken and recorded: counts it and moves the player by `step`.
// The caller has already set g->facing for the request; `facing_before` is the facing it found.
// Drops whatever could still be redone.
void history_take_step(IVec2 step, Direction facing_before);

// The run afresh on the playing screen, as a new run from the menu would build it, recorded so
// that it can be undone. Drops whatever could still be redone.
void history_restart();

// The index of the puzzle room (level_rooms.h) that holds the cell, or -1.
int room_at(IVec2 cell);

// Back to the moment the player entered the puzzle room they stand in: the world, the counters
// and the facing as they were then, recorded as one entry that undo takes back. What it restores
// follows from the record alone (the entries done before it), so replaying it gives the same
// world; it draws nothing from the random source, which it puts where the egg count says. False
// (and nothing recorded) when the player stands in no room or has done nothing since entering.
bool history_restart_room();

// Takes back the last step request or restart; false when there is nothing to take back.
bool history_undo();

// Does the last undone step request or restart again; false when there is nothing to redo.
bool history_redo();

// Puts the shared random source where the record says it stands: at the level build's state,
// advanced by the draws of every egg destroyed since.
void random_restore();

// The same entity: kind and cell.
bool same_entity(const Entity& a, const Entity& b);

// The same history entry, field by field (the records have padding, so no memcmp).
bool same_history_entry(const HistoryEntry& a, const HistoryEntry& b);
