// SPDX-License-Identifier: MIT
// save_log_fixture.h - saves with a log, made in the test process the way the autosave makes
// them (a snapshot, then one record per change), and the run each record leaves.
#pragma once

#include <memory_resource>
#include <string>
#include <vector>

#include "game_state.h"
#include "run_change.h"
#include "save_file.h"

namespace save_log_fixture {

// A save being built: the file's bytes, where each part ends, and the run as of each part.
struct LoggedSave {
    SavedRun copy = saved_run_empty_in(std::pmr::new_delete_resource());
    std::string bytes;
    std::vector<size_t> ends;      // ends[0]: the snapshot's end; ends[i]: record i's end
    std::vector<std::string> runs; // runs[i]: the run as of ends[i], as a snapshot alone
};

inline std::string snapshot_of_record() {
    std::pmr::vector<uint8_t> bytes;
    save_encode(bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Starts the save with a snapshot of the run in g.
inline void logged_save_start(LoggedSave& s) {
    saved_run_from_record(s.copy);
    s.bytes = snapshot_of_record();
    s.ends = {s.bytes.size()};
    s.runs = {s.bytes};
}

// Appends a record of what changed in g since the part before.
inline void logged_save_record(LoggedSave& s) {
    RunChange change = run_change_empty(std::pmr::new_delete_resource());
    run_change_since(s.copy, 0, change);
    save_apply_change(s.copy, change);
    std::pmr::vector<uint8_t> record;
    save_append_record(change, record);
    s.bytes.append(record.begin(), record.end());
    s.ends.push_back(s.bytes.size());
    s.runs.push_back(snapshot_of_record());
}

} // namespace save_log_fixture
