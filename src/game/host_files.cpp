// SPDX-License-Identifier: MIT
// host_files.cpp - the host's file service for the game module: reading, and a writer thread
// that replaces, appends and removes files in the working directory, each durably.
//
// Every file is opened without following a link, and a name that is not a regular file is
// refused before it is opened, so a planted link cannot redirect a write and a FIFO cannot block.
// A new file is written under a temporary name that is unlinked first and then created
// exclusively, flushed, renamed over the old one, and the folder flushed: a crash or a power cut
// leaves the old file or the new one. Appends are flushed with fdatasync. A write that fails
// (a full disk, a file-size limit: SIGXFSZ is ignored so that it fails with EFBIG instead of
// ending the program) is reported once through take_failure, its partial temporary file is
// removed, and appends to that file are dropped until it is replaced.
//
// NOTE: the writer thread touches nothing but the queue below, under its lock, and the files.
#include "host_files.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

enum class Op : uint8_t {
    REPLACE,
    APPEND,
    REMOVE
};

struct Request {
    Op op;
    std::string name;
    std::vector<uint8_t> bytes;
};

struct Writer {
    std::mutex lock;
    std::condition_variable wake; // the thread waits for requests
    std::condition_variable idle; // wait() waits for the thread to finish them
    std::vector<Request> queue;
    std::thread thread;
    bool busy = false;
    bool stop = false;
    // The first failure of each name since it was taken, oldest first.
    std::vector<std::pair<std::string, FileResult>> failures;
    // The thread's alone: the file last appended to or replaced, open for appending, and a name
    // whose write failed, whose appends are dropped until it is replaced.
    std::string open_name;
    int open_fd = -1;
    std::string broken_name;

    ~Writer() {
        {
            std::lock_guard<std::mutex> held(lock);
            stop = true;
            wake.notify_one();
        }
        if (thread.joinable()) thread.join();
        if (open_fd >= 0) close(open_fd);
    }
};

Writer& writer() {
    static Writer w;
    return w;
}

bool write_all(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a new entry of the folder (a rename, a removal) survive a power cut.
void flush_folder() {
    const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    fsync(dir);
    close(dir);
}

// Each step keeps the errno of the call that failed.
int fail(int fd, const std::string& temp) {
    const int error = errno;
    if (fd >= 0) close(fd);
    if (!temp.empty()) unlink(temp.c_str());
    errno = error;
    return -1;
}

// NOTE: two programs in one folder would share the temporary name: a lock on the folder lets
// one finish its write and rename before the other starts.
int replace_durably(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string temp = name + ".tmp";
    const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) flock(dir, LOCK_EX);
    // Whatever has the temporary name (a link planted there included) loses only the name.
    if (unlink(temp.c_str()) != 0 && errno != ENOENT) return fail(dir, "");
    const int fd =
        open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0644);
    int result = fd;
    if (fd < 0 || !write_all(fd, bytes.data(), bytes.size()) || fsync(fd) != 0 ||
        rename(temp.c_str(), name.c_str()) != 0) {
        const int error = errno;
        if (fd >= 0) fail(fd, temp);
        errno = error;
        result = -1;
    } else {
        flush_folder();
    }
    const int error = errno;
    if (dir >= 0) close(dir); // closing releases the lock
    errno = error;
    return result;
}

// One request; false with errno set when it failed.
void close_open(Writer& w) {
    if (w.open_fd >= 0) close(w.open_fd);
    w.open_fd = -1;
    w.open_name.clear();
}

// The regular file `name` opened for appending, without following a link.
int open_for_append(const std::string& name) {
    const int fd = open(name.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool carry_out(Writer& w, const Request& r) {
    if (r.op == Op::REPLACE) {
        close_open(w);
        if (r.name == w.broken_name) w.broken_name.clear();
        w.open_fd = replace_durably(r.name, r.bytes);
        if (w.open_fd >= 0) w.open_name = r.name;
    } else if (r.op == Op::REMOVE) {
        if (r.name == w.open_name) close_open(w);
        if (unlink(r.name.c_str()) != 0 && errno != ENOENT) return false;
        flush_folder();
        return true;
    } else if (r.name == w.broken_name) {
        return true; // dropped: the file has a gap until it is replaced
    } else if (r.name != w.open_name) {
        close_open(w);
        w.open_fd = open_for_append(r.name);
        if (w.open_fd >= 0) w.open_name = r.name;
    }
    if (w.open_fd >= 0 &&
        (r.op == Op::REPLACE ||
         (write_all(w.open_fd, r.bytes.data(), r.bytes.size()) && fdatasync(w.open_fd) == 0)))
        return true;
    const int error = errno;
    close_open(w);
    w.broken_name = r.name;
    errno = error;
    return false;
}

void writer_loop() {
    Writer& w = writer();
    std::vector<Request> requests;
    std::unique_lock<std::mutex> held(w.lock);
    for (;;) {
        w.wake.wait(held, [&] { return !w.queue.empty() || w.stop; });
        if (w.queue.empty()) break;
        requests.swap(w.queue);
        w.busy = true;
        held.unlock();
        std::vector<std::pair<std::string, FileResult>> failed;
        for (const Request& r : requests) {
            if (!carry_out(w, r))
                failed.emplace_back(r.name, FileResult{FileStatus::FAILED, errno});
        }
        requests.clear();
        held.lock();
        w.busy = false;
        for (auto& f : failed) {
            const bool known = std::any_of(w.failures.begin(), w.failures.end(),
                                           [&](const auto& k) { return k.first == f.first; });
            if (!known) w.failures.push_back(std::move(f));
        }
        w.idle.notify_all();
    }
}

void post(Op op, const char* name, const uint8_t* bytes, size_t size) {
    Writer& w = writer();
    std::lock_guard<std::mutex> held(w.lock);
    if (!w.thread.joinable()) w.thread = std::thread(writer_loop);
    w.queue.push_back(Request{op, name, std::vector<uint8_t>(bytes, bytes + size)});
    w.wake.notify_one();
}

void files_wait() {
    Writer& w = writer();
    std::unique_lock<std::mutex> held(w.lock);
    w.idle.wait(held, [&] { return w.queue.empty() && !w.busy; });
}

// The regular file `name`, not followed if it is a link; MISSING, NOT_REGULAR or FAILED else.
FileResult look_up(const char* name, struct stat& st) {
    if (lstat(name, &st) != 0) {
        return errno == ENOENT ? FileResult{FileStatus::MISSING, ENOENT}
                               : FileResult{FileStatus::FAILED, errno};
    }
    if (!S_ISREG(st.st_mode)) return FileResult{FileStatus::NOT_REGULAR, 0};
    return FileResult{FileStatus::OK, 0};
}

FileResult files_read(const char* name, size_t limit, std::pmr::vector<uint8_t>* out) {
    files_wait();
    out->clear();
    struct stat st {};
    const FileResult found = look_up(name, st);
    if (found.status != FileStatus::OK) return found;
    if (static_cast<uint64_t>(st.st_size) > limit) return FileResult{FileStatus::TOO_LARGE, 0};
    // O_NONBLOCK: should a FIFO take the name between the look and the open, it cannot block.
    const int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileResult{FileStatus::FAILED, errno};
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        static_cast<uint64_t>(opened.st_size) > limit) {
        close(fd);
        return FileResult{FileStatus::NOT_REGULAR, 0};
    }
    out->resize(static_cast<size_t>(opened.st_size));
    size_t got = 0;
    while (got < out->size()) {
        const ssize_t n = read(fd, out->data() + got, out->size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            return FileResult{FileStatus::FAILED, error};
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    out->resize(got);
    return FileResult{FileStatus::OK, 0};
}

void files_replace(const char* name, const uint8_t* bytes, size_t size) {
    post(Op::REPLACE, name, bytes, size);
}

void files_append(const char* name, const uint8_t* bytes, size_t size) {
    post(Op::APPEND, name, bytes, size);
}

void files_remove(const char* name) {
    post(Op::REMOVE, name, nullptr, 0);
}

// NOTE: renameat2 with RENAME_NOREPLACE fails rather than replace an existing name, so the first
// free number is found without a window in which another file could be overwritten.
FileResult files_keep_aside(const char* name, const char* tag, char* kept, size_t kept_size) {
    files_wait();
    for (int n = 1; n < 1000; ++n) {
        if (n == 1) {
            std::snprintf(kept, kept_size, "%s.%s", name, tag);
        } else {
            std::snprintf(kept, kept_size, "%s.%s-%d", name, tag, n);
        }
        if (renameat2(AT_FDCWD, name, AT_FDCWD, kept, RENAME_NOREPLACE) == 0) {
            flush_folder();
            return FileResult{FileStatus::OK, 0};
        }
        if (errno != EEXIST) break;
    }
    const int error = errno;
    if (kept_size > 0) kept[0] = '\0';
    return FileResult{FileStatus::FAILED, error};
}

FileResult files_take_failure() {
    Writer& w = writer();
    std::lock_guard<std::mutex> held(w.lock);
    const FileResult failure =
        w.failures.empty() ? FileResult{FileStatus::OK, 0} : w.failures.front().second;
    w.failures.clear();
    return failure;
}

FileResult files_take_failure_of(const char* name) {
    Writer& w = writer();
    std::lock_guard<std::mutex> held(w.lock);
    for (auto f = w.failures.begin(); f != w.failures.end(); ++f) {
        if (f->first != name) continue;
        const FileResult failure = f->second;
        w.failures.erase(f);
        return failure;
    }
    return FileResult{FileStatus::OK, 0};
}

constexpr HostFiles POSIX_FILES{
    .read = files_read,
    .replace = files_replace,
    .append = files_append,
    .remove = files_remove,
    .keep_aside = files_keep_aside,
    .wait = files_wait,
    .take_failure = files_take_failure,
    .take_failure_of = files_take_failure_of,
};

} // namespace

const HostFiles* host_files_posix() {
    // A file-size limit then makes a write fail with EFBIG instead of ending the program; the log
    // file's writes included.
    std::signal(SIGXFSZ, SIG_IGN);
    return &POSIX_FILES;
}
