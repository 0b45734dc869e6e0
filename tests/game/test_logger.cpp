// SPDX-License-Identifier: MIT
// Log line headers: level texts, colours, date and time, source position.
#include <gtest/gtest.h>

#include <string>

#include "logger.h"

namespace {

// The expected headers show only rules.cpp, so the directories in this path check that the short
// file form drops them.
const LogSite SITE{"/home/dev/vorrel/src/game/rules.cpp", 42, "move_entity_ivec2"};
constexpr int64_t WHEN = 1781514245; // 2026-06-15 09:04:05 UTC

// The string is built from the returned length, not up to the terminator, so a wrong count also
// fails the comparisons.
std::string header(LogLevel level, uint32_t options, bool colors) {
    char buf[1024];
    int len = format_log_header(buf, sizeof buf, level, options, WHEN, colors, SITE);
    return std::string(buf, static_cast<size_t>(len));
}

struct LevelCase {
    LogLevel level;
    const char* text;
    const char* color;
};

// Raw values are covered too: 9 must read as DEBUG and 49 as FATAL.
const LevelCase LEVELS[] = {
    {LogLevel::DEBUG, "[DEBUG] --- ", "\x1b[90m"},
    {static_cast<LogLevel>(9), "[DEBUG] --- ", "\x1b[90m"},
    {LogLevel::INFO, "[INFO ] --- ", "\x1b[0m"},
    {LogLevel::WARNING, "[WARN ] --- ", "\x1b[33m"},
    {LogLevel::ERROR, "[ERROR] --- ", "\x1b[31m"},
    {LogLevel::FATAL, "[FATAL] --- ", "\x1b[31m"},
    {static_cast<LogLevel>(49), "[FATAL] --- ", "\x1b[31m"},
};

TEST(LogHeader, FileLoggerLayoutForEveryLevel) {
    for (const LevelCase& c : LEVELS) {
        std::string expected =
            std::string(c.text) + "[2026-06-15 09:04:05] [rules.cpp:42:move_entity_ivec2()] ";
        // Colours are switched on here, yet no escape code is expected: the file options leave the
        // level unpainted.
        EXPECT_EQ(header(c.level, LOG_OPTS_FILE, true), expected) << c.text;
    }
}

TEST(LogHeader, ConsoleLoggerPaintsTheLevelOnlyOnAColourTerminal) {
    for (const LevelCase& c : LEVELS) {
        std::string tail = "[2026-06-15 09:04:05] [rules.cpp:42:move_entity_ivec2()] ";
        // The reset follows the level text directly, so date and position stay unpainted; for INFO
        // the same code stands on both sides.
        EXPECT_EQ(header(c.level, LOG_OPTS_CONSOLE, true),
                  std::string(c.color) + c.text + "\x1b[0m" + tail);
        EXPECT_EQ(header(c.level, LOG_OPTS_CONSOLE, false), std::string(c.text) + tail);
    }
}

TEST(LogHeader, SeparatorsStandOnlyBetweenPresentParts) {
    struct Case {
        uint32_t options;
        const char* expected;
    };
    // INFO is passed each time, but its text needs an option of its own, so options 0 give an
    // empty header.
    const Case cases[] = {
        {0, ""},
        {LOG_OPT_DATE, "[2026-06-15] "},
        {LOG_OPT_TIME, "[09:04:05] "},
        {LOG_OPT_LINE, "[42] "},
        {LOG_OPT_SHORT_FILE | LOG_OPT_PROCEDURE, "[rules.cpp:move_entity_ivec2()] "},
        {LOG_OPT_LINE | LOG_OPT_PROCEDURE, "[42:move_entity_ivec2()] "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(header(LogLevel::INFO, c.options, false), c.expected);
}

TEST(LogHeader, IsCutToTheBuffer) {
    char buf[16];
    int len = format_log_header(buf, sizeof buf, LogLevel::INFO, LOG_OPTS_FILE, WHEN, false, SITE);
    // Sixteen bytes hold 15 characters and the terminator: 12 of level text, then "[20". The
    // result counts what was written, unlike snprintf, which returns the full length needed.
    EXPECT_EQ(len, 15);
    EXPECT_EQ(std::string(buf), "[INFO ] --- [20");
}

} // namespace
