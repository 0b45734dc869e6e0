// SPDX-License-Identifier: MIT
// autosave.cpp - when the run is saved and resumed, and the writer thread that puts saves on
// disk.
//
// NOTE: the writer thread is the one place where the game runs code off the main thread. It
// shares nothing with the game but the request slot below, under its lock; it never touches the
// record or the context (whose logger is per thread), so warnings are logged on the main thread.
#include "autosave.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "assets.h"
#include "context.h"
#include "game_api.h"
#include "game_state.h"
#include "kept_run.h"
#include "logger.h"
#include "lost_run.h"
#include "run_change.h"
#include "save_file.h"
#include "text_panel.h"

namespace {

// A save larger than this is not one of ours (a full history of 100,000 steps stays far below).
constexpr off_t MAX_SAVE_BYTES = 64 << 20;

enum class Request : uint8_t {
    SNAPSHOT, // `run` is the whole run: write it as a new save, the log empty
    RECORD,   // `change` is what changed since the request before: append it to the log
    COMPACT,  // fold the log into a new snapshot (the program is ending)
    REMOVE,   // the run is finished: no save
};

// NOTE: the runs and records come from the process heap (new and delete, and the heap's memory
// resource for their arrays), not from the context's allocator, which belongs to the main
// thread: the writer thread frees them.
struct WriteRequest {
    Request kind;
    std::unique_ptr<SavedRun> run;
    std::unique_ptr<RunChange> change;
};

// The request queue between the main thread and the writer thread, and the writer's own state.
struct SaveWriter {
    std::mutex lock;
    std::condition_variable wake; // the writer waits for a request or the stop
    std::condition_variable idle; // the main thread waits for the writer to finish
    std::thread thread;
    std::vector<WriteRequest> queue; // oldest first
    bool busy = false;               // the writer is working on requests it took
    bool stop = false;               // the writer ends once the queue is empty
    bool failed = false;             // a write failed since the main thread last looked
    int error = 0;                   // errno of that failure

    // The writer thread's alone: the run as the file holds it, the file open for appending (the
    // one the last snapshot renamed to run.sav), and the log's size since that snapshot. Kept
    // while the thread is stopped and started again in one loaded copy of the module.
    std::unique_ptr<SavedRun> run;
    int file = -1;
    uint32_t records = 0;
    size_t log_bytes = 0;

    // NOTE: a program that never shut the game down (a test that drives frames by hand) still
    // ends the writer here, as static objects are destroyed, instead of aborting on a live thread.
    ~SaveWriter() {
        {
            std::lock_guard<std::mutex> held(lock);
            stop = true;
            wake.notify_one();
        }
        if (thread.joinable()) thread.join();
        if (file >= 0) close(file);
    }
};

SaveWriter& writer() {
    static SaveWriter w;
    return w;
}

// The main thread's copy of the run as the writer was last asked to save it, to tell what
// changed since. Lost with a reload of the module, which then starts with a snapshot.
struct SavedCopy {
    const GameMemory* record = nullptr; // the record it is a copy of; null: none
    SavedRun run = saved_run_empty_in(std::pmr::new_delete_resource());
    uint32_t unchanged_below = 0; // history entries no step or restart has dropped since
};

SavedCopy& saved_copy() {
    static SavedCopy copy;
    return copy;
}

bool write_all(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the folder's new entry (a rename or a removal) survive a power cut.
void flush_folder() {
    const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    fsync(dir);
    close(dir);
}

// The new save goes to a file of its own, reaches the disk, and only then takes the old one's
// name: rename replaces a name in one step, so either the old save or the new one is found.
// Returns the new file, open for appending the log, or -1.
int write_file_durably(const uint8_t* bytes, size_t size) {
    const int fd = open(SAVE_TEMP_PATH, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    const bool written = write_all(fd, bytes, size) && fsync(fd) == 0;
    const int write_error = errno;
    if (!written || rename(SAVE_TEMP_PATH, SAVE_PATH) != 0) {
        if (!written) errno = write_error;
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    flush_folder();
    return fd;
}

// NOTE: two programs started in one folder (the test suite does that) would write the same
// temporary file; a lock on the folder lets one finish its write and rename before the other
// starts, so neither renames a file the other is still writing. Each appends its log only to
// the file it renamed itself, so the last one to write a snapshot owns run.sav.
int write_durably(const uint8_t* bytes, size_t size) {
    const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) flock(dir, LOCK_EX);
    const int fd = write_file_durably(bytes, size);
    const int error = errno;
    if (dir >= 0) close(dir); // closing releases the lock
    errno = error;
    return fd;
}

void close_file(SaveWriter& w) {
    if (w.file >= 0) close(w.file);
    w.file = -1;
}

// Writes the writer's copy of the run as a new save with an empty log.
bool compact(SaveWriter& w, std::pmr::vector<uint8_t>& bytes) {
    close_file(w);
    save_encode_run(*w.run, bytes);
    w.file = write_durably(bytes.data(), bytes.size());
    w.records = 0;
    w.log_bytes = 0;
    return w.file >= 0;
}

// Appends records to the log; fdatasync makes them survive a power cut (a torn last record is
// dropped by the loader, so a cut in the middle loses at most the newest step).
bool append(SaveWriter& w, const std::pmr::vector<uint8_t>& records, uint32_t count) {
    if (records.empty()) return true;
    if (!write_all(w.file, records.data(), records.size()) || fdatasync(w.file) != 0) return false;
    w.records += count;
    w.log_bytes += records.size();
    return true;
}

bool remove_durably(SaveWriter& w) {
    close_file(w);
    w.run.reset();
    if (unlink(SAVE_PATH) != 0 && errno != ENOENT) return false;
    flush_folder();
    return true;
}

// Carries out requests in order. Records in a row go out in one write and one flush. After a
// failure the log has a gap, so records are dropped until the next snapshot.
bool carry_out(SaveWriter& w, std::vector<WriteRequest>& requests, int& error) {
    std::pmr::vector<uint8_t> bytes{std::pmr::new_delete_resource()};
    std::pmr::vector<uint8_t> records{std::pmr::new_delete_resource()};
    uint32_t record_count = 0;
    bool ok = true;
    for (size_t i = 0; i < requests.size(); ++i) {
        WriteRequest& r = requests[i];
        bool done = true;
        if (r.kind == Request::SNAPSHOT) {
            w.run = std::move(r.run);
            done = compact(w, bytes);
        } else if (r.kind == Request::REMOVE) {
            done = remove_durably(w);
        } else if (w.file >= 0) {
            if (r.kind == Request::RECORD) {
                save_append_record(*r.change, records);
                save_apply_change(*w.run, *r.change);
                ++record_count;
            }
            const bool batch_ends =
                i + 1 == requests.size() || requests[i + 1].kind != Request::RECORD;
            if (!batch_ends) continue;
            done = append(w, records, record_count);
            records.clear();
            record_count = 0;
            const bool full = w.records >= SAVE_RECORDS_PER_COMPACTION ||
                              w.log_bytes >= SAVE_LOG_BYTES_PER_COMPACTION;
            if (done && (full || (r.kind == Request::COMPACT && w.records > 0)))
                done = compact(w, bytes);
        }
        if (!done) {
            if (ok) error = errno;
            close_file(w);
            ok = false;
        }
    }
    return ok;
}

void writer_loop() {
    SaveWriter& w = writer();
    std::vector<WriteRequest> requests;
    std::unique_lock<std::mutex> held(w.lock);
    for (;;) {
        w.wake.wait(held, [&] { return !w.queue.empty() || w.stop; });
        if (w.queue.empty()) break; // stopped with nothing left to do
        requests.swap(w.queue);
        w.busy = true;
        held.unlock();
        int error = 0;
        const bool ok = carry_out(w, requests, error);
        requests.clear();
        held.lock();
        w.busy = false;
        if (!ok) {
            w.failed = true;
            w.error = error;
        }
        w.idle.notify_all();
    }
}

// Hands a request to the writer. A snapshot or a removal makes whatever still waits pointless.
void post(WriteRequest request) {
    SaveWriter& w = writer();
    std::lock_guard<std::mutex> held(w.lock);
    if (!w.thread.joinable()) {
        w.stop = false;
        w.thread = std::thread(writer_loop);
    }
    if (request.kind == Request::SNAPSHOT || request.kind == Request::REMOVE) w.queue.clear();
    w.queue.push_back(std::move(request));
    w.wake.notify_one();
}

// Waits until the writer has nothing left to do, then ends it.
void stop_writer() {
    SaveWriter& w = writer();
    {
        std::lock_guard<std::mutex> held(w.lock);
        if (!w.thread.joinable()) return;
        w.stop = true;
        w.wake.notify_one();
    }
    w.thread.join();
}

void warn(const char* text) {
    GAME_LOG(LogLevel::WARNING, text);
}

// One WARNING when the writer could not write a save; saving stops, as in a folder that was not
// writable from the start.
void check_writer_failure() {
    SaveWriter& w = writer();
    int error = 0;
    {
        std::lock_guard<std::mutex> held(w.lock);
        if (!w.failed) return;
        w.failed = false;
        error = w.error;
    }
    g->autosave.enabled = false;
    warn(scratch_format("autosave is off: writing %s failed (%s)", SAVE_PATH, strerror(error)));
}

// Creates and removes a file of a name of its own, so no other program's save is touched. The
// temporary file itself must be creatable too (a directory of its name blocks every save).
bool folder_writable() {
    char probe[] = "run.sav.probe-XXXXXX";
    const int fd = mkstemp(probe);
    struct stat st {};
    const bool temp_blocked = lstat(SAVE_TEMP_PATH, &st) == 0 && !S_ISREG(st.st_mode);
    if (fd < 0 || temp_blocked) {
        warn(scratch_format("autosave is off: cannot write %s here (%s)", SAVE_TEMP_PATH,
                            fd < 0 ? strerror(errno) : "something else has its name"));
        if (fd >= 0) close(fd);
        if (fd >= 0) unlink(probe);
        return false;
    }
    close(fd);
    unlink(probe);
    return true;
}

// Reads run.sav whole into `bytes`; false with `why` when it is not a readable file of sane size.
bool read_save(std::pmr::vector<uint8_t>& bytes, const char** why) {
    const int fd = open(SAVE_PATH, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MAX_SAVE_BYTES) {
        *why = fd < 0 ? "it cannot be opened" : "it is not a file of a save's size";
        if (fd >= 0) close(fd);
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    bytes.resize(got);
    return true;
}

// One WARNING for a log that lost records: a torn last record is what a crash in the middle of
// a write leaves (the save then holds the step before); a damaged record with more after
// it is not, and the file is copied to run.sav.bad as well before the next save replaces it.
void report_log(const SaveLogInfo& log) {
    if (log.dropped_bytes == 0) return;
    if (log.damaged_inside) {
        std::error_code ignored;
        std::filesystem::copy_file(SAVE_PATH, SAVE_BAD_PATH,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
    warn(scratch_format("%s: the last %zu bytes of its log dropped (%s); continuing from the "
                        "last good record%s",
                        SAVE_PATH, log.dropped_bytes, log.why,
                        log.damaged_inside ? scratch_format("; copied to %s", SAVE_BAD_PATH) : ""));
}

// Reads and checks run.sav against the fresh level in g. A bad save is kept beside as
// run.sav.bad (replacing an older one) with one WARNING; a log that lost records is reported
// when `report` is set.
bool load_save(SavedRun& run, bool report) {
    std::pmr::vector<uint8_t> bytes(general_allocator());
    const char* why = nullptr;
    SaveLogInfo log;
    if (read_save(bytes, &why) && save_decode(bytes.data(), bytes.size(), *g, run, &why, &log)) {
        if (report) report_log(log);
        return true;
    }
    std::error_code ignored;
    std::filesystem::remove_all(SAVE_BAD_PATH, ignored);
    std::filesystem::rename(SAVE_PATH, SAVE_BAD_PATH, ignored);
    warn(scratch_format("%s ignored (%s); kept as %s", SAVE_PATH, why, SAVE_BAD_PATH));
    return false;
}

bool save_exists() {
    struct stat st {};
    return lstat(SAVE_PATH, &st) == 0;
}

bool run_finished() {
    return g->eggs_destroyed == g->eggs_total;
}

void offer(const SavedRun& run) {
    g->autosave.file_holds_run = true;
    g->autosave.file_eggs_left = run.eggs_total - run.eggs_destroyed;
}

// What changed since the last request goes to the writer as a record of the log; the first save
// of a record (and whatever a record cannot carry) as a snapshot of the whole run.
void save_now() {
    SavedCopy& copy = saved_copy();
    std::pmr::memory_resource* heap = std::pmr::new_delete_resource();
    auto change = std::make_unique<RunChange>(run_change_empty(heap));
    if (copy.record == g && run_change_since(copy.run, copy.unchanged_below, *change)) {
        save_apply_change(copy.run, *change);
        post(WriteRequest{Request::RECORD, nullptr, std::move(change)});
    } else {
        saved_run_from_record(copy.run);
        copy.record = g;
        auto run = std::make_unique<SavedRun>(saved_run_empty_in(heap));
        saved_run_from_record(*run);
        post(WriteRequest{Request::SNAPSHOT, std::move(run), nullptr});
    }
    copy.unchanged_below = g->history.cursor;
    g->autosave.owns_file = true;
    g->autosave.file_holds_run = true;
    g->autosave.file_eggs_left = g->eggs_total - g->eggs_destroyed;
}

} // namespace

void autosave_check_at_start() {
    AutosaveState& state = g->autosave;
    if (state.checked) return;
    state.checked = true;
    saved_copy().record = nullptr; // a new record: its first save is a snapshot
    state.enabled = folder_writable();
    if (!save_exists()) return;
    SavedRun run = saved_run_empty();
    if (load_save(run, true)) offer(run);
}

void autosave_note_change() {
    g->autosave.changed = true;
    // A step or restart drops the entries from the cursor it finds, which is the cursor after the
    // change before it: the lowest of those bounds what the next record must compare.
    SavedCopy& copy = saved_copy();
    copy.unchanged_below = std::min(copy.unchanged_below, g->history.cursor);
}

void autosave_frame_end() {
    check_writer_failure();
    AutosaveState& state = g->autosave;
    if (!state.changed) return;
    state.changed = false;
    if (!state.enabled) return;
    if (run_finished()) {
        post(WriteRequest{Request::REMOVE, nullptr, nullptr});
        saved_copy().record = nullptr;
        state.owns_file = false;
        state.file_holds_run = false;
        return;
    }
    save_now();
}

void autosave_new_run() {
    saved_copy().record = nullptr;
    g->autosave.owns_file = false;
    g->autosave.changed = false;
}

bool autosave_continue() {
    const AutosaveState kept = g->autosave;
    saved_copy().record = nullptr;
    game_memory_release();
    game_init();
    g->autosave = kept;
    SavedRun run = saved_run_empty();
    if (!load_save(run, false)) {
        g->autosave.file_holds_run = false;
        return false;
    }
    save_apply(run);
    g->screen = Screen::PLAYING;
    g->autosave.owns_file = true;
    lost_run_update();
    return true;
}

void autosave_keep_run() {
    if (!g->autosave.owns_file && g->autosave.file_holds_run) g->run_kept = false;
}

void draw_saved_run_panel() {
    if (g->run_kept || !g->autosave.file_holds_run) return;
    draw_continue_panel(g->autosave.file_eggs_left);
}

bool autosave_write_file(const uint8_t* bytes, size_t size) {
    const int fd = write_durably(bytes, size);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

void autosave_wait() {
    SaveWriter& w = writer();
    std::unique_lock<std::mutex> held(w.lock);
    w.idle.wait(held, [&] { return w.queue.empty() && !w.busy; });
}

void autosave_drain() {
    stop_writer();
}

void autosave_shutdown() {
    check_writer_failure();
    const AutosaveState& state = g->autosave;
    if (state.enabled && state.owns_file && !run_finished()) {
        save_now();
        post(WriteRequest{Request::COMPACT, nullptr, nullptr});
    }
    stop_writer();
    saved_copy().record = nullptr;
    check_writer_failure();
}
