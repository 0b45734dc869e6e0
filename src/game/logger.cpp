// SPDX-License-Identifier: MIT
// logger.cpp - line layout and the file and console logger procedures.
#include "logger.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// Turns a log call into one line on a file descriptor: a bracketed header is laid out in a fixed
// stack buffer, then the header, the message and a newline are written straight out, without stdio
// buffering. Both logger procedures end in the same line writer; they differ in how the descriptor
// and the use of colour are chosen. The colour flags start false, so console lines stay plain
// until terminal detection has run.
constexpr int HEADER_CAPACITY = 1024;

bool g_stdout_colors = false; // descriptor 1 is a colour terminal
bool g_stderr_colors = false; // descriptor 2 is a colour terminal

// Levels are bands of ten, so a value between two named levels takes the label of its band: 25
// prints as WARN. The labels are padded to equal width, which keeps the columns aligned.
const char* level_text(LogLevel level) {
    int v = static_cast<int>(level);
    if (v < 10) return "[DEBUG] --- ";
    if (v < 20) return "[INFO ] --- ";
    if (v < 30) return "[WARN ] --- ";
    if (v < 40) return "[ERROR] --- ";
    return "[FATAL] --- ";
}

// Values 10 to 19 fall through to the plain reset code, and everything from 30 up shares one
// colour.
const char* level_color(LogLevel level) {
    int v = static_cast<int>(level);
    if (v < 10) return "\x1b[90m";
    if (v >= 20 && v < 30) return "\x1b[33m";
    if (v >= 30) return "\x1b[31m";
    return "\x1b[0m";
}

// Appends formatted text at buf[len], never past size - 1; returns the new length.
int append(char* buf, int size, int len, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// vsnprintf returns the length it wanted, not what fitted, so the result is clamped. With size 10
// and len 7, a five-character text stores two characters and returns 9, not 12; later calls then
// add nothing.
int append(char* buf, int size, int len, const char* format, ...) {
    if (len >= size - 1) return len;
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buf + len, static_cast<size_t>(size - len), format, args);
    va_end(args);
    if (n < 0) return len;
    return len + n < size - 1 ? len + n : size - 1;
}

const char* short_file(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// write may take only part of the data, so the loop goes on from where it stopped. An error or a
// zero result drops the rest.
void write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void write_line(int fd, bool colors, LogLevel level, uint32_t options, const char* text,
                const LogSite& where) {
    char header[HEADER_CAPACITY];
    int len = format_log_header(header, HEADER_CAPACITY, level, options,
                                static_cast<int64_t>(time(nullptr)), colors, where);
    // The message bypasses the header buffer, so its length has no limit here.
    write_all(fd, header, static_cast<size_t>(len));
    write_all(fd, text, strlen(text));
    write_all(fd, "\n", 1);
}

bool is_color_terminal(int fd) {
    if (!isatty(fd)) return false;
    const char* term = getenv("TERM");
    return term != nullptr && term[0] != '\0' && strcmp(term, "dumb") != 0;
}

} // namespace

OutputHandles& output_handles() {
    static OutputHandles handles{1, 2};
    return handles;
}

void detect_terminal_colors() {
    g_stdout_colors = is_color_terminal(1);
    g_stderr_colors = is_color_terminal(2);
}

int format_log_header(char* buf, int size, LogLevel level, uint32_t options, int64_t utc_seconds,
                      bool colors, const LogSite& where) {
    // The header holds at most 1023 characters, even in a larger buffer. The size must be at least
    // 1, since the terminator below is stored unconditionally.
    if (size > HEADER_CAPACITY) size = HEADER_CAPACITY;
    int len = 0;
    buf[0] = '\0';
    if (options & LOG_OPT_LEVEL) {
        bool paint = colors && (options & LOG_OPT_TERMINAL_COLOR);
        if (paint) len = append(buf, size, len, "%s", level_color(level));
        len = append(buf, size, len, "%s", level_text(level));
        if (paint) len = append(buf, size, len, "\x1b[0m");
    }
    if (options & (LOG_OPT_DATE | LOG_OPT_TIME)) {
        time_t t = static_cast<time_t>(utc_seconds);
        struct tm tm_utc;
        gmtime_r(&t, &tm_utc);
        len = append(buf, size, len, "[");
        if (options & LOG_OPT_DATE)
            len = append(buf, size, len, "%d-%02d-%02d", tm_utc.tm_year + 1900, tm_utc.tm_mon + 1,
                         tm_utc.tm_mday);
        if ((options & LOG_OPT_DATE) && (options & LOG_OPT_TIME)) len = append(buf, size, len, " ");
        if (options & LOG_OPT_TIME)
            len = append(buf, size, len, "%02d:%02d:%02d", tm_utc.tm_hour, tm_utc.tm_min,
                         tm_utc.tm_sec);
        len = append(buf, size, len, "] ");
    }
    uint32_t where_parts = options & (LOG_OPT_SHORT_FILE | LOG_OPT_LINE | LOG_OPT_PROCEDURE);
    if (where_parts) {
        len = append(buf, size, len, "[");
        // Tracks whether a separator is due: all three parts give "[a.cpp:12:main()] ", while line
        // and procedure alone give "[12:main()] ".
        bool first = true;
        if (options & LOG_OPT_SHORT_FILE) {
            len = append(buf, size, len, "%s", short_file(where.file));
            first = false;
        }
        if (options & LOG_OPT_LINE) {
            len = append(buf, size, len, "%s%d", first ? "" : ":", where.line);
            first = false;
        }
        if (options & LOG_OPT_PROCEDURE)
            len = append(buf, size, len, "%s%s()", first ? "" : ":", where.procedure);
        len = append(buf, size, len, "] ");
    }
    return len;
}

void file_logger_proc(void* data, LogLevel level, uint32_t options, const char* text,
                      const LogSite& where) {
    const LoggerData* logger = static_cast<const LoggerData*>(data);
    if (logger == nullptr || logger->fd < 0) return;
    // Colour is off whatever the options say, which keeps escape codes out of the file.
    write_line(logger->fd, false, level, options, text, where);
}

void console_logger_proc(void*, LogLevel level, uint32_t options, const char* text,
                         const LogSite& where) {
    bool to_err = static_cast<int>(level) >= static_cast<int>(LogLevel::ERROR);
    int fd = to_err ? output_handles().err : output_handles().out;
    bool colors = to_err ? g_stderr_colors : g_stdout_colors;
    write_line(fd, colors, level, options, text, where);
}
