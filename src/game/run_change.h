// SPDX-License-Identifier: MIT
// run_change.h - what changed in the run since it was last saved: the log record that takes a
// saved copy of the run to the run in g.
#pragma once

#include <cstdint>

#include "save_file.h"

// Fills `out` with what takes `saved` to the run in g and the context's random source. Entries
// of the history below `unchanged_below` are known to be the same in both (no step or restart
// dropped them since), so only the entries from there on are compared. False when the difference
// is not one a record carries (another level or another run's random start): that takes a
// snapshot.
bool run_change_since(const SavedRun& saved, uint32_t unchanged_below, RunChange& out);
