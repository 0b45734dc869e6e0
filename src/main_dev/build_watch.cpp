// SPDX-License-Identifier: MIT
// build_watch.cpp - the build, run again whenever a source file changes.
#include "build_watch.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Watches one folder by comparing a single number computed from its files, and runs a shell
// command in a child process when that number changes. The host opens a watch once, then polls it
// every frame; a poll reports at most one event and never waits for the child. While a child runs,
// further changes are only remembered, so two builds never overlap. When it ends, its exit status
// decides the event, and a failure has its log read back for lines to show.
constexpr double LOOK_INTERVAL = 0.1;

// The result depends on the order of the calls, so a size and a time that trade values still give
// a different hash.
uint64_t mix(uint64_t hash, uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

// Starts the command with its output (both streams) in the log file.
pid_t start_build(const BuildWatch& watch) {
    // The descriptor itself closes at exec, but the copies dup2 makes on 1 and 2 do not inherit
    // that flag and stay open for the shell.
    int log = open(watch.log_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        dup2(log, 1);
        dup2(log, 2);
        // Plain ASCII quotes in the compiler's messages: the window's font has no others.
        setenv("LC_ALL", "C", 1);
        execl("/bin/sh", "sh", "-c", watch.command, static_cast<char*>(nullptr));
        // Reached only when execl fails. The non-zero status makes the poll report a failure, and
        // _exit skips the exit handlers and stdio buffers copied from the host.
        _exit(127);
    }
    close(log);
    return child;
}

// A log that cannot be opened counts as empty output and leaves error_count at 0. Reading stops at
// 4 MiB.
void collect_errors(BuildWatch& watch) {
    std::string output;
    FILE* file = fopen(watch.log_path, "r");
    if (file != nullptr) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && output.size() < (4u << 20))
            output.append(buffer, n);
        fclose(file);
    }
    watch.error_count = pick_build_errors(output.c_str(), watch.errors, BUILD_ERROR_LINES);
}

} // namespace

uint64_t sources_stamp(const char* dir) {
    DIR* d = opendir(dir);
    if (d == nullptr) return 0;
    // Starting at 1 keeps an empty folder distinct from the 0 of an unreadable one.
    uint64_t stamp = 1;
    while (dirent* entry = readdir(d)) {
        if (entry->d_name[0] == '.') continue; // editors' swap and backup files among them
        std::string path = std::string(dir) + "/" + entry->d_name;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Order-independent: readdir's order is the file system's.
        uint64_t one = std::hash<std::string>{}(entry->d_name);
        one = mix(one, static_cast<uint64_t>(st.st_size));
        one = mix(one, static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                           static_cast<uint64_t>(st.st_mtim.tv_nsec));
        stamp += one * 0x100000001B3ull;
    }
    closedir(d);
    return stamp;
}

int pick_build_errors(const char* output, char lines[][BUILD_ERROR_WIDTH], int max_lines) {
    int count = 0;
    // A ring of pointers into output, not copies. It holds 64 lines, so max_lines must not exceed
    // that.
    const char* last_lines[64];
    int seen = 0;
    for (const char* line = output; *line != '\0' && count < max_lines;) {
        const char* end = strchr(line, '\n');
        size_t length = end != nullptr ? static_cast<size_t>(end - line) : strlen(line);
        std::string text(line, length);
        bool make_summary = text.find("***") != std::string::npos || text.find("gmake") == 0 ||
                            text.find("make[") == 0 || text.find("ninja: build stopped") == 0;
        bool error = text.find("error") != std::string::npos ||
                     text.find("undefined reference") != std::string::npos;
        if (error && !make_summary) snprintf(lines[count++], BUILD_ERROR_WIDTH, "%s", text.c_str());
        if (length > 0) last_lines[seen++ % 64] = line;
        line = end != nullptr ? end + 1 : line + length;
    }
    if (count > 0 || seen == 0) return count;
    // No error line: the output's last lines say what happened.
    int first = seen > max_lines ? seen - max_lines : 0;
    // With 70 non-empty lines and max_lines 8, i runs from 62 to 69 and reads slots 62, 63, then 0
    // to 5.
    for (int i = first; i < seen && count < max_lines; ++i) {
        const char* line = last_lines[i % 64];
        const char* end = strchr(line, '\n');
        int length =
            static_cast<int>(end != nullptr ? end - line : static_cast<long>(strlen(line)));
        snprintf(lines[count++], BUILD_ERROR_WIDTH, "%.*s", length, line);
    }
    return count;
}

void build_watch_open(BuildWatch& watch, const char* source_dir, const char* command,
                      const char* log_path) {
    // Taking the stamp here makes the present sources the baseline, so opening alone starts no
    // build.
    watch = BuildWatch{};
    watch.enabled = true;
    snprintf(watch.source_dir, sizeof watch.source_dir, "%s", source_dir);
    snprintf(watch.command, sizeof watch.command, "%s", command);
    snprintf(watch.log_path, sizeof watch.log_path, "%s", log_path);
    watch.sources_stamp = sources_stamp(source_dir);
}

BuildEvent build_watch_poll(BuildWatch& watch, double now) {
    if (!watch.enabled) return BuildEvent::NONE;
    if (watch.child > 0) {
        int status = 0;
        pid_t done = waitpid(watch.child, &status, WNOHANG);
        if (done == 0) {
            if (now >= watch.next_look) {
                watch.next_look = now + LOOK_INTERVAL;
                uint64_t stamp = sources_stamp(watch.source_dir);
                // The new stamp is stored at once, so the change survives only in again until the
                // child ends.
                if (stamp != watch.sources_stamp) watch.again = true, watch.sources_stamp = stamp;
            }
            return BuildEvent::NONE;
        }
        watch.child = 0;
        watch.last_seconds = now - watch.started;
        watch.failed = done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        if (watch.failed)
            collect_errors(watch);
        else
            watch.error_count = 0;
        if (watch.again) watch.next_look = 0; // build again at once
        return watch.failed ? BuildEvent::FAILED : BuildEvent::SUCCEEDED;
    }
    if (now < watch.next_look) return BuildEvent::NONE;
    watch.next_look = now + LOOK_INTERVAL;
    uint64_t stamp = sources_stamp(watch.source_dir);
    // Without the test of again, a change seen during the last build would be lost, as its stamp
    // is already stored.
    if (stamp == watch.sources_stamp && !watch.again) return BuildEvent::NONE;
    watch.sources_stamp = stamp;
    watch.again = false;
    watch.child = start_build(watch);
    if (watch.child <= 0) {
        watch.child = 0;
        watch.failed = true;
        watch.error_count = 1;
        snprintf(watch.errors[0], BUILD_ERROR_WIDTH, "cannot start the build: %.100s",
                 watch.command);
        return BuildEvent::FAILED;
    }
    watch.started = now;
    return BuildEvent::STARTED;
}

// Blocks until the child exits, however long the build takes, so no zombie is left behind.
void build_watch_close(BuildWatch& watch) {
    if (watch.child > 0) {
        int status = 0;
        waitpid(watch.child, &status, 0);
    }
    watch.child = 0;
    watch.enabled = false;
}
