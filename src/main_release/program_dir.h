// SPDX-License-Identifier: MIT
// program_dir.h - the process set-up of the stand-alone program: its working directory, its log
// file and its logger.
#pragma once

#include <memory_resource>
#include <string>
#include <string_view>

// Lexically cleans a directory path: runs of "/" fold, "." elements go, ".." removes the element
// before it (kept at the start of a relative path, dropped right after the root), no trailing
// "/" but on the root itself, and an empty result is ".".
std::pmr::string clean_directory(std::string_view dir, std::pmr::memory_resource* memory);

// The directory part of a program path (up to and including its last "/", or "." without one),
// cleaned.
std::pmr::string program_directory(std::string_view program_path,
                                   std::pmr::memory_resource* memory);

// Opens "log.txt" in the working directory, created with mode 0644 or emptied; -1 on failure.
int open_log_file();

// Installs the file logger on fd, pointing both output handles at it; with fd -1, installs the
// console logger and leaves the handles alone.
void install_logger(int fd);

// Closes the log file and releases the file logger's data (nothing for the console logger).
void close_logger();
