// SPDX-License-Identifier: MIT
// program_dir.cpp - working directory, log file and logger of the stand-alone program.
#include "program_dir.h"

#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "context.h"
#include "logger.h"

std::pmr::string clean_directory(std::string_view dir, std::pmr::memory_resource* memory) {
    bool rooted = !dir.empty() && dir.front() == '/';
    // The parts are views into dir, so nothing is copied until the result is built, and dir must
    // stay alive until then.
    std::pmr::vector<std::string_view> parts(memory);
    size_t start = 0;
    // "<=" gives a final pass at start == size, which yields an empty part and is skipped.
    // "/a/../b/" pushes "a", pops it at "..", pushes "b" and gives "/b".
    while (start <= dir.size()) {
        size_t end = dir.find('/', start);
        if (end == std::string_view::npos) end = dir.size();
        std::string_view part = dir.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            parts.push_back(part);
        } else if (!parts.empty() && parts.back() != "..") {
            // Only a real name is popped: in "../.." the second ".." must not cancel the first.
            parts.pop_back();
        } else if (!rooted) {
            parts.push_back(part); // a relative path keeps its leading ".."
        }
    }
    if (!rooted && parts.empty()) return std::pmr::string(".", memory);
    std::pmr::string result(memory);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (rooted || i > 0) result.push_back('/');
        result.append(parts[i].data(), parts[i].size());
    }
    if (result.empty()) result.push_back('/'); // the root alone
    return result;
}

std::pmr::string program_directory(std::string_view program_path,
                                   std::pmr::memory_resource* memory) {
    size_t slash = program_path.rfind('/');
    if (slash == std::string_view::npos) return std::pmr::string(".", memory);
    // The slash stays in the part passed on: for "/game" that is "/", where an empty string would
    // be cleaned to ".".
    return clean_directory(program_path.substr(0, slash + 1), memory);
}

int open_log_file() {
    return open("log.txt", O_RDWR | O_CREAT | O_TRUNC, 0644);
}

void install_logger(int fd) {
    Logger& logger = context().logger;
    // A failed open_log_file lands here, so the program still logs, to the console.
    if (fd < 0) {
        logger = Logger{console_logger_proc, nullptr, LogLevel::DEBUG, LOG_OPTS_CONSOLE};
        return;
    }
    output_handles() = OutputHandles{fd, fd};
    std::pmr::polymorphic_allocator<LoggerData> alloc(general_allocator());
    LoggerData* data = alloc.allocate(1);
    *data = LoggerData{fd, ""};
    logger = Logger{file_logger_proc, data, LogLevel::DEBUG, LOG_OPTS_FILE};
}

void close_logger() {
    Logger& logger = context().logger;
    // After a first close the console logger is installed, so a second call returns here and frees
    // nothing twice.
    if (logger.procedure != file_logger_proc || logger.data == nullptr) return;
    LoggerData* data = static_cast<LoggerData*>(logger.data);
    if (data->fd != -1) close(data->fd);
    std::pmr::polymorphic_allocator<LoggerData> alloc(general_allocator());
    alloc.deallocate(data, 1);
    // Replaced so that later log lines do not reach the freed data.
    logger = Logger{console_logger_proc, nullptr, LogLevel::DEBUG, LOG_OPTS_CONSOLE};
}
