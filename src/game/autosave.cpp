// SPDX-License-Identifier: MIT
// autosave.cpp - when the run is saved and resumed, and the writer thread that puts saves on
// disk.
//
// NOTE: the writer thread is the one place where the game runs code off the main thread. It
// shares nothing with the game but the request slot below, under its lock; it never touches the
// record or the context (whose logger is per thread), so warnings are logged on the main thread.
#include "autosave.h"

#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "assets.h"
#include "context.h"
#include "game_api.h"
#include "game_state.h"
#include "logger.h"
#include "lost_run.h"
#include "save_file.h"
#include "text_panel.h"

namespace {

// A save larger than this is not one of ours (a full history of 100,000 steps stays far below).
constexpr off_t MAX_SAVE_BYTES = 64 << 20;

enum class Request : uint8_t {
    NONE,
    WRITE,  // write `bytes` as the new save
    REMOVE, // the run is finished: no save
};

// The request slot between the main thread and the writer thread.
struct SaveWriter {
    std::mutex lock;
    std::condition_variable wake; // the writer waits for a request or the stop
    std::condition_variable idle; // the main thread waits for the writer to finish
    std::thread thread;
    std::pmr::vector<uint8_t> bytes{std::pmr::new_delete_resource()};
    Request request = Request::NONE;
    bool busy = false;   // the writer is working on a request it took
    bool stop = false;   // the writer ends once the slot is empty
    bool failed = false; // a write failed since the main thread last looked
    int error = 0;       // errno of that failure

    // NOTE: a program that never shut the game down (a test that drives frames by hand) still
    // ends the writer here, as static objects are destroyed, instead of aborting on a live thread.
    ~SaveWriter() {
        {
            std::lock_guard<std::mutex> held(lock);
            stop = true;
            wake.notify_one();
        }
        if (thread.joinable()) thread.join();
    }
};

SaveWriter& writer() {
    static SaveWriter w;
    return w;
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
bool write_file_durably(const uint8_t* bytes, size_t size) {
    const int fd = open(SAVE_TEMP_PATH, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = write_all(fd, bytes, size) && fsync(fd) == 0;
    const int write_error = errno;
    close(fd);
    if (!written || rename(SAVE_TEMP_PATH, SAVE_PATH) != 0) {
        if (!written) errno = write_error;
        return false;
    }
    flush_folder();
    return true;
}

// NOTE: two programs started in one folder (the test suite does that) would write the same
// temporary file; a lock on the folder lets one finish its write and rename before the other
// starts, so neither renames a file the other is still writing.
bool write_durably(const uint8_t* bytes, size_t size) {
    const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) flock(dir, LOCK_EX);
    const bool ok = write_file_durably(bytes, size);
    const int error = errno;
    if (dir >= 0) close(dir); // closing releases the lock
    errno = error;
    return ok;
}

bool remove_durably() {
    if (unlink(SAVE_PATH) != 0 && errno != ENOENT) return false;
    flush_folder();
    return true;
}

void writer_loop() {
    SaveWriter& w = writer();
    std::pmr::vector<uint8_t> bytes{std::pmr::new_delete_resource()};
    std::unique_lock<std::mutex> held(w.lock);
    for (;;) {
        w.wake.wait(held, [&] { return w.request != Request::NONE || w.stop; });
        if (w.request == Request::NONE) break; // stopped with nothing left to do
        const Request request = w.request;
        w.request = Request::NONE;
        bytes.swap(w.bytes);
        w.busy = true;
        held.unlock();
        if (request == Request::WRITE) save_seal(bytes);
        const bool ok = request == Request::WRITE ? write_durably(bytes.data(), bytes.size())
                                                  : remove_durably();
        const int error = errno;
        held.lock();
        w.busy = false;
        if (!ok) {
            w.failed = true;
            w.error = error;
        }
        w.idle.notify_all();
    }
}

// Hands a request to the writer, replacing one it has not taken yet; the bytes are taken over, not
// copied.
void post(Request request, std::pmr::vector<uint8_t>* bytes) {
    SaveWriter& w = writer();
    std::lock_guard<std::mutex> held(w.lock);
    if (!w.thread.joinable()) {
        w.stop = false;
        w.thread = std::thread(writer_loop);
    }
    w.request = request;
    if (bytes != nullptr) w.bytes.swap(*bytes);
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

// Reads and checks run.sav against the fresh level in g. A bad save is kept beside as
// run.sav.bad (replacing an older one) with one WARNING.
bool load_save(SavedRun& run) {
    std::pmr::vector<uint8_t> bytes(general_allocator());
    const char* why = nullptr;
    if (read_save(bytes, &why) && save_decode(bytes.data(), bytes.size(), *g, run, &why))
        return true;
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

// NOTE: the bytes go to the writer thread and are freed there, so they come from the process heap
// itself rather than from the context's allocator, which belongs to the main thread.
void save_now() {
    std::pmr::vector<uint8_t> bytes(std::pmr::new_delete_resource());
    save_encode_unsealed(bytes); // the writer thread computes the checksum
    post(Request::WRITE, &bytes);
    g->autosave.owns_file = true;
    g->autosave.file_holds_run = true;
    g->autosave.file_eggs_left = g->eggs_total - g->eggs_destroyed;
}

} // namespace

void autosave_check_at_start() {
    AutosaveState& state = g->autosave;
    if (state.checked) return;
    state.checked = true;
    state.enabled = folder_writable();
    if (!save_exists()) return;
    SavedRun run = saved_run_empty();
    if (load_save(run)) offer(run);
}

void autosave_note_change() {
    g->autosave.changed = true;
}

void autosave_frame_end() {
    check_writer_failure();
    AutosaveState& state = g->autosave;
    if (!state.changed) return;
    state.changed = false;
    if (!state.enabled) return;
    if (run_finished()) {
        post(Request::REMOVE, nullptr);
        state.owns_file = false;
        state.file_holds_run = false;
        return;
    }
    save_now();
}

void autosave_new_run() {
    g->autosave.owns_file = false;
    g->autosave.changed = false;
}

bool autosave_continue() {
    const AutosaveState kept = g->autosave;
    game_memory_release();
    game_init();
    g->autosave = kept;
    SavedRun run = saved_run_empty();
    if (!load_save(run)) {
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
    // The kept run's panel, in the same place (kept_run.cpp).
    Panel panel = counters_panel_style();
    panel.h_align = HAlignment::RIGHT;
    panel.v_align = VAlignment::BOTTOM;
    text_panel(panel, scratch_format("C  CONTINUE\n%d EGGS LEFT", g->autosave.file_eggs_left));
}

bool autosave_write_file(const uint8_t* bytes, size_t size) {
    return write_durably(bytes, size);
}

void autosave_shutdown() {
    check_writer_failure();
    const AutosaveState& state = g->autosave;
    if (state.enabled && state.owns_file && !run_finished()) save_now();
    stop_writer();
    check_writer_failure();
}
