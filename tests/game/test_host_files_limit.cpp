// SPDX-License-Identifier: MIT
// A file-size limit (ulimit -f) makes the host's writes fail with EFBIG instead of ending the
// program with SIGXFSZ, and the partial temporary file is removed. In a process of its own: the
// limit holds for the whole process.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "host_files.h"

namespace {

namespace fs = std::filesystem;

TEST(HostFilesLimit, AFileSizeLimitFailsTheWriteAndEndsNothing) {
    std::string pattern = (fs::temp_directory_path() / "vorrel_limit_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path old_dir = fs::current_path();
    fs::current_path(pattern);
    const HostFiles* files = host_files_posix();
    const rlimit limit{4096, 4096};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::vector<uint8_t> big(10000, 'x');
    files->replace("run.sav", big.data(), big.size());
    files->wait();
    const FileResult failed = files->take_failure();
    EXPECT_EQ(failed.status, FileStatus::FAILED);
    EXPECT_EQ(failed.error, EFBIG) << std::strerror(failed.error);
    EXPECT_FALSE(fs::exists("run.sav.tmp")) << "the partial file is removed";
    EXPECT_FALSE(fs::exists("run.sav"));
    fs::current_path(old_dir);
    fs::remove_all(pattern);
}

} // namespace
