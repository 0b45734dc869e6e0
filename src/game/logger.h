// SPDX-License-Identifier: MIT
// logger.h - the file and console loggers of the execution context.
//
// One call writes one line: a header built from the logger's options, the message, "\n".
// Nothing in the game logs today; the loggers are there for development and for hosts.
#pragma once

#include <cstdint>

enum class LogLevel : int {
    DEBUG = 0,
    INFO = 10,
    WARNING = 20,
    ERROR = 30,
    FATAL = 40,
};

// Line options: which parts the header of a line carries.
enum LogOption : uint32_t {
    LOG_OPT_LEVEL = 1u << 0,
    LOG_OPT_DATE = 1u << 1,
    LOG_OPT_TIME = 1u << 2,
    LOG_OPT_SHORT_FILE = 1u << 3,
    LOG_OPT_LINE = 1u << 4,
    LOG_OPT_PROCEDURE = 1u << 5,
    LOG_OPT_TERMINAL_COLOR = 1u << 6,
};

constexpr uint32_t LOG_OPTS_FILE = LOG_OPT_LEVEL | LOG_OPT_DATE | LOG_OPT_TIME |
                                   LOG_OPT_SHORT_FILE | LOG_OPT_LINE | LOG_OPT_PROCEDURE;
constexpr uint32_t LOG_OPTS_CONSOLE = LOG_OPTS_FILE | LOG_OPT_TERMINAL_COLOR;

// Where a line was logged from.
struct LogSite {
    const char* file;      // source file path as the compiler gave it
    int line;              // line number
    const char* procedure; // the procedure's plain name
};

// The logger's own data: the file it writes to (-1 for the console) and a name tag.
struct LoggerData {
    int32_t fd;
    const char* ident; // always empty here
};

using LogProcedure = void (*)(void* data, LogLevel level, uint32_t options, const char* text,
                              const LogSite& where);

struct Logger {
    LogProcedure procedure; // file or console variant
    void* data;             // a LoggerData
    LogLevel lowest_level;  // lines below this level are dropped
    uint32_t options;       // LogOption bits
};

// The program's own output handles. They start as descriptors 1 and 2; pointing them elsewhere
// never touches the process's descriptors.
struct OutputHandles {
    int out; // standard output handle
    int err; // standard error handle
};

OutputHandles& output_handles();

// Whether descriptors 1 and 2 are colour terminals; decided once, at start-up.
void detect_terminal_colors();

// The two logger procedures.
void file_logger_proc(void* data, LogLevel level, uint32_t options, const char* text,
                      const LogSite& where);
void console_logger_proc(void* data, LogLevel level, uint32_t options, const char* text,
                         const LogSite& where);

// Builds a line header into buf (size bytes, at most 1024 used); returns its length.
// `utc_seconds` is the time to show; `colors` says whether colour sequences may be written.
int format_log_header(char* buf, int size, LogLevel level, uint32_t options, int64_t utc_seconds,
                      bool colors, const LogSite& where);

// Writing a line through the context's logger (log_message, GAME_LOG) is in context.h.
