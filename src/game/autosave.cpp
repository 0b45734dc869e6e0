// SPDX-License-Identifier: MIT
// autosave.cpp - when the run is saved and continued, through the host's file service.
#include "autosave.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "context.h"
#include "game_api.h"
#include "game_state.h"
#include "kept_run.h"
#include "level.h"
#include "run_history.h"
#include "save_file.h"
#include "text_panel.h"

namespace {

// Seconds a notice set by turn_off stays up; autosave_frame_end counts it down by the frame time.
constexpr float NOTICE_SECONDS = 6.0f;

// Null when the host has no file service. autosave_check_at_start then leaves enabled false, which
// the per-frame and shutdown code tests before using the result.
const HostFiles* files() {
    return context().files;
}

void warn(const char* text) {
    GAME_LOG(LogLevel::WARNING, text);
}

// Saving stops for this program run; the log and, once, the playing screen say why.
void turn_off(const char* why) {
    AutosaveState& state = g->autosave;
    state.enabled = false;
    warn(scratch_format("autosave is off: %s", why));
    // Copied into the record's own buffer because `why` may be scratch text, which does not
    // outlive the arena's release, while the notice is drawn for several seconds. Longer text is
    // cut to fit.
    std::snprintf(state.notice, sizeof state.notice, "AUTOSAVE IS OFF: %s", why);
    state.notice_left = NOTICE_SECONDS;
}

const char* failure_text(FileResult result) {
    switch (result.status) {
    case FileStatus::NOT_REGULAR:
        return scratch_format("%s is not a plain file", SAVE_NAME);
    case FileStatus::TOO_LARGE:
        return scratch_format("%s is larger than a save", SAVE_NAME);
    default:
        return scratch_format("%s: %s", SAVE_NAME, std::strerror(result.error));
    }
}

const char* tag_for(SaveVerdict verdict) {
    switch (verdict) {
    case SaveVerdict::OTHER_LEVEL:
        return "other-level";
    case SaveVerdict::OTHER_VERSION:
        return "other-version";
    default:
        return "unreadable";
    }
}

// Upper case because it completes the menu's line "YOUR RUN ... IS KEPT IN ..."; the log uses the
// loader's own `why` instead.
const char* reason_for(SaveVerdict verdict) {
    switch (verdict) {
    case SaveVerdict::OTHER_LEVEL:
        return "FROM ANOTHER LEVEL";
    case SaveVerdict::OTHER_VERSION:
        return "FROM ANOTHER VERSION";
    case SaveVerdict::DAMAGED:
        return "THAT NO LONGER ADDS UP";
    default:
        return "THAT CANNOT BE READ";
    }
}

// Renames `name` aside; the kept name goes into `kept`, or a WARNING says why it stayed.
bool keep_aside(const char* name, const char* tag, char* kept, size_t kept_size) {
    const FileResult r = files()->keep_aside(name, tag, kept, kept_size);
    if (r.status == FileStatus::OK) return true;
    warn(scratch_format("%s could not be kept aside (%s); left as it is", name,
                        std::strerror(r.error)));
    return false;
}

// Writes the whole run of whichever record g points at. `written` counts actions, not bytes, and
// marks where the next append in autosave_frame_end starts. A failed write is not reported here;
// it surfaces through the failure check in autosave_frame_end.
void replace_with_run() {
    std::pmr::vector<uint8_t> bytes(scratch_allocator());
    save_encode(bytes);
    files()->replace(SAVE_NAME, bytes.data(), bytes.size());
    g->autosave.owns_file = true;
    g->autosave.written = static_cast<uint32_t>(g->actions.size());
}

// Reads `name` and plays it on the fresh run in g.
SaveLoad load_file(const char* name, FileResult& read) {
    std::pmr::vector<uint8_t> bytes(general_allocator());
    read = files()->read(name, SAVE_MAX_BYTES, &bytes);
    // Nothing was played in this case, so callers look at `read.status` to tell a failed read from
    // a save that was read but does not play.
    if (read.status != FileStatus::OK) return SaveLoad{};
    return save_load(bytes.data(), bytes.size());
}

// A fresh record for the run in `name`, on the playing screen; the save state carries over.
bool play_file_into_new_record(const char* name) {
    // The save state lives inside the record about to be released, so it is copied out first and
    // put into the new one. References into the old record, `name` included, must not be used past
    // the release.
    const AutosaveState kept = g->autosave;
    game_memory_release();
    game_init();
    g->autosave = kept;
    FileResult read{};
    const SaveLoad load = load_file(name, read);
    // On failure g stays on the fresh record; the run that was there before is already released.
    if (load.verdict != SaveVerdict::LOADED) {
        warn(scratch_format("%s no longer plays (%s)", name,
                            read.status == FileStatus::OK ? load.why : failure_text(read)));
        return false;
    }
    g->screen = Screen::PLAYING;
    return true;
}

// The saved run played in a record of its own, to tell the menu its eggs left; a save that
// plays only in part, or is of an older version, is written back as the part that plays, the
// old file kept aside first. The caller puts the random source back.
void look_at_save(GameMemory& peek) {
    // Bound before g is switched, so the findings below land in the real record's state and not in
    // the peek's.
    AutosaveState& state = g->autosave;
    GameMemory* current = g;
    // Building the level, resetting the history and playing the save all work on g, so it points
    // at the peek until the load is done and goes back before any early return.
    g = &peek;
    level_build_builtin();
    history_reset();
    FileResult read{};
    const SaveLoad load = load_file(SAVE_NAME, read);
    g = current;
    if (read.status == FileStatus::MISSING) {
        // A new run that could not write its save leaves the run it replaced kept aside alone.
        std::pmr::vector<uint8_t> bytes(scratch_allocator());
        if (files()->read("run.sav.previous", SAVE_MAX_BYTES, &bytes).status == FileStatus::OK)
            std::snprintf(state.kept, sizeof state.kept, "YOUR SAVED RUN\nIS KEPT IN %s",
                          "run.sav.previous");
        return;
    }
    if (read.status != FileStatus::OK) {
        turn_off(failure_text(read));
        return;
    }
    if (load.verdict != SaveVerdict::LOADED) {
        char kept[40] = {};
        warn(scratch_format("%s not played (%s)", SAVE_NAME, load.why));
        if (!keep_aside(SAVE_NAME, tag_for(load.verdict), kept, sizeof kept)) {
            turn_off("the save cannot be kept aside");
            return;
        }
        std::snprintf(state.kept, sizeof state.kept, "YOUR RUN %s\nIS KEPT IN %s",
                      reason_for(load.verdict), kept);
        return;
    }
    state.file_holds_run = true;
    state.file_eggs_left = peek.eggs_total - peek.eggs_destroyed;
    // A save of the current version that played to its last byte needs no rewriting.
    if (load.dropped_bytes == 0 && load.version == SAVE_VERSION) return;
    char kept[40] = {};
    // An empty tag means only the end of a current-version file was cut off: no copy is kept
    // aside, `kept` stays empty and the file is simply rewritten. An older version takes
    // precedence over damage when both apply.
    const char* tag = load.version != SAVE_VERSION ? "v2" : load.damaged_inside ? "damaged" : "";
    if (tag[0] != '\0' && !keep_aside(SAVE_NAME, tag, kept, sizeof kept)) {
        turn_off("the save cannot be kept aside");
        return;
    }
    if (load.version != SAVE_VERSION) {
        warn(scratch_format("%s: an older version, converted; the old file kept as %s", SAVE_NAME,
                            kept));
    } else {
        warn(scratch_format("%s: %s; continuing from the action before it%s%s", SAVE_NAME, load.why,
                            kept[0] != '\0' ? "; the file kept as " : "", kept));
    }
    // The encoder reads the run from g. The ownership that replace_with_run records goes to the
    // peek and is discarded with it, so the real record still treats the file as an earlier run's
    // and keeps it aside before replacing it.
    g = &peek;
    replace_with_run();
    g = current;
}

bool run_finished() {
    return g->eggs_destroyed == g->eggs_total;
}

} // namespace

void autosave_check_at_start() {
    AutosaveState& state = g->autosave;
    if (state.checked) return;
    state.checked = true;
    if (files() == nullptr) return;
    state.enabled = true;
    std::pmr::polymorphic_allocator<GameMemory> alloc(general_allocator());
    GameMemory* peek = alloc.new_object<GameMemory>(GameMemory{
        .tiles = std::pmr::vector<Tile>(general_allocator()),
        .entities = std::pmr::vector<Entity>(general_allocator()),
        .history = history_empty(),
        .autosave = AutosaveState{},
        .actions = std::pmr::vector<uint8_t>(general_allocator()),
    });
    // The whole generator state is copied, so whatever the trial play draws, the game goes on with
    // the same random sequence as if there had been no save.
    const std::mt19937_64 random = context().random;
    look_at_save(*peek);
    context().random = random;
    alloc.delete_object(peek);
}

void autosave_frame_end() {
    AutosaveState& state = g->autosave;
    // Runs before the enabled test, since turn_off clears `enabled` in the same call that starts
    // the notice.
    state.notice_left = std::max(0.0f, state.notice_left - GetFrameTime());
    if (!state.enabled) return;
    // A table without take_failure_of reports every file's failures as one.
    const FileResult failed = files()->take_failure_of != nullptr
                                  ? files()->take_failure_of(SAVE_NAME)
                                  : files()->take_failure();
    // The host writes on its own thread, so a failure found here can belong to a write handed over
    // in an earlier frame.
    if (failed.status != FileStatus::OK) {
        turn_off(failure_text(failed));
        return;
    }
    // A new run without actions has both at 0, which is what leaves the earlier save untouched
    // until the first action.
    if (g->actions.size() == state.written) return;
    if (run_finished()) {
        files()->remove(SAVE_NAME);
        // With both flags cleared, any further action that leaves eggs standing again writes the
        // complete run anew, with no earlier file to keep aside.
        state.owns_file = false;
        state.file_holds_run = false;
        state.written = static_cast<uint32_t>(g->actions.size());
        return;
    }
    if (!state.owns_file) {
        // The saved run this new run replaces is kept, for Z to take back.
        if (state.file_holds_run &&
            keep_aside(SAVE_NAME, "previous", state.previous, sizeof state.previous))
            state.previous_eggs_left = state.file_eggs_left;
        replace_with_run();
    } else {
        std::pmr::vector<uint8_t> bytes(scratch_allocator());
        // Only the actions since the last write are encoded: with `written` at 12 and 15 actions
        // in the run, the append starts from 12 and `written` becomes 15.
        save_encode_records(state.written, bytes);
        files()->append(SAVE_NAME, bytes.data(), bytes.size());
        state.written = static_cast<uint32_t>(g->actions.size());
    }
    state.file_holds_run = true;
    state.file_eggs_left = g->eggs_total - g->eggs_destroyed;
}

// file_holds_run is left alone: together with owns_file being false, it makes the first action
// keep the earlier save aside.
void autosave_new_run() {
    g->autosave.owns_file = false;
    g->autosave.written = 0;
    g->autosave.previous[0] = '\0';
}

bool autosave_continue() {
    if (!play_file_into_new_record(SAVE_NAME)) {
        g->autosave.file_holds_run = false;
        return false;
    }
    g->autosave.owns_file = true;
    // The file already holds every action just played, so later frames append only what follows.
    g->autosave.written = static_cast<uint32_t>(g->actions.size());
    g->autosave.previous[0] = '\0';
    return true;
}

void autosave_keep_run() {
    // Without ownership this run has written nothing. Clearing run_kept lets draw_saved_run_panel
    // offer the saved run again.
    if (!g->autosave.owns_file && g->autosave.file_holds_run) g->run_kept = false;
}

bool autosave_take_back() {
    AutosaveState& state = g->autosave;
    if (!state.enabled || state.previous[0] == '\0' || g->history.cursor > 1) return false;
    // The name sits in the record that play_file_into_new_record releases, so it is copied out. It
    // is cleared before the call because the save state carries over, and the new record must not
    // offer the same run again.
    char previous[sizeof state.previous];
    std::memcpy(previous, state.previous, sizeof previous);
    state.previous[0] = '\0';
    if (!play_file_into_new_record(previous)) return false;
    // The run is handed over as run.sav before removal of the kept file is requested. From here on
    // `state` refers to the released record, hence g->autosave below.
    replace_with_run();
    files()->remove(previous);
    g->autosave.file_holds_run = true;
    g->autosave.file_eggs_left = g->eggs_total - g->eggs_destroyed;
    return true;
}

void draw_saved_run_panel() {
    const AutosaveState& state = g->autosave;
    if (!g->run_kept && state.file_holds_run) draw_continue_panel(state.file_eggs_left);
    if (state.kept[0] == '\0') return;
    // NOTE: the top left corner, where the menu picture leaves room beside its title.
    Panel panel = counters_panel_style();
    panel.font_size = 16;
    panel.h_align = HAlignment::LEFT;
    text_panel(panel, state.kept);
}

void draw_autosave_notice() {
    const AutosaveState& state = g->autosave;
    const char* text = nullptr;
    if (state.notice_left > 0.0f) {
        text = state.notice;
    } else if (state.enabled && state.previous[0] != '\0' && g->history.cursor <= 1) {
        text = scratch_format("Z  BACK TO YOUR SAVED RUN, %d EGGS LEFT", state.previous_eggs_left);
    }
    if (text == nullptr) return;
    Panel panel = counters_panel_style();
    panel.font_size = 16;
    panel.h_align = HAlignment::RIGHT;
    text_panel(panel, text);
}

void autosave_shutdown() {
    // `enabled` is also false when there is no file service, so the null table is not reached.
    if (g->autosave.enabled) files()->wait();
}
