// SPDX-License-Identifier: MIT
// The host's file service: no name the player may own is followed, truncated, overwritten or
// deleted; what is not a regular file is refused before it is opened; writes are whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "host_files.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a missing file shows up as a failed text comparison, not as an error of its own.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opening truncates and follows a link. The stream is a temporary, so it is flushed and closed by
// the end of the statement, and the next line can already read the file.
void write_text(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Each test runs inside a fresh temporary folder. The current directory is moved to its "game"
// subfolder, so bare names such as "run.sav" land there, while "elsewhere" holds files that the
// service must leave alone.
class HostFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorrel_files_XXXXXX").string();
        // mkdtemp replaces the X's in place, so the string must be writable and holds the real
        // folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "game");
        fs::create_directories(root_ / "elsewhere");
        old_dir_ = fs::current_path();
        fs::current_path(root_ / "game");
        files_ = host_files_posix();
        // Taking a failure also clears it, so each test starts with none pending.
        files_->take_failure();
    }
    void TearDown() override {
        // Waiting comes first: a write still under way could otherwise report a failure after the
        // clearing below, or meet a folder that is being deleted.
        files_->wait();
        files_->take_failure();
        // Leave the folder before deleting it, so that the process is not left in a directory that
        // no longer exists.
        fs::current_path(old_dir_);
        fs::remove_all(root_);
    }
    void replace(const char* name, const std::string& text) {
        files_->replace(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        // Wait for the write to finish, so the caller can check the file's contents straight away.
        files_->wait();
    }
    void append(const char* name, const std::string& text) {
        files_->append(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        files_->wait();
    }
    fs::path root_;
    fs::path old_dir_;
    // The leading :: is needed because the fixture has the same name as the service's type and
    // hides it here.
    const ::HostFiles* files_ = nullptr;
};

// Something planted under the temporary name: the new save still lands in run.sav alone.
TEST_F(HostFiles, ALinkAtTheTemporaryNameIsNeverWrittenThrough) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& outside)> plant;
    };
    const Case cases[] = {
        {"a hard link", [](const fs::path& o) { fs::create_hard_link(o, "run.sav.tmp"); }},
        {"a symbolic link", [](const fs::path& o) { fs::create_symlink(o, "run.sav.tmp"); }},
    };
    for (const Case& c : cases) {
        const fs::path outside = root_ / "elsewhere" / "precious";
        write_text(outside, "the player's own file");
        replace("run.sav", "first");
        c.plant(outside);
        replace("run.sav", "second");
        append("run.sav", "+more");
        EXPECT_EQ(files_->take_failure().status, FileStatus::OK) << c.name;
        EXPECT_EQ(read_text(outside), "the player's own file") << c.name;
        EXPECT_EQ(read_text("run.sav"), "second+more") << c.name;
        // symlink_status looks at the name itself. A plain exists() follows links and would miss
        // one left dangling.
        EXPECT_FALSE(fs::exists(fs::symlink_status("run.sav.tmp"))) << c.name;
        fs::remove(outside);
    }
}

// Keeping a file aside never replaces what already has the name, whatever it is.
TEST_F(HostFiles, KeepingAsideTakesAFreeNameAndTouchesNoOther) {
    const fs::path outside = root_ / "elsewhere" / "precious";
    write_text(outside, "the player's own file");
    fs::create_symlink(outside, "run.sav.damaged");
    fs::create_directories("run.sav.damaged-2/inside");
    write_text("run.sav.damaged-2/inside/file", "kept");
    write_text("run.sav", "a damaged save");
    char kept[40] = {};
    const FileResult r = files_->keep_aside("run.sav", "damaged", kept, sizeof kept);
    ASSERT_EQ(r.status, FileStatus::OK) << std::strerror(r.error);
    // The link holds the plain name and the folder holds "-2", so the first free name is "-3".
    EXPECT_STREQ(kept, "run.sav.damaged-3");
    EXPECT_EQ(read_text("run.sav.damaged-3"), "a damaged save");
    EXPECT_EQ(read_text(outside), "the player's own file");
    EXPECT_TRUE(fs::is_symlink("run.sav.damaged"));
    EXPECT_EQ(read_text("run.sav.damaged-2/inside/file"), "kept");
    EXPECT_FALSE(fs::exists("run.sav"));
}

// Reading: a regular file whole; anything else refused before it is opened, so nothing blocks.
TEST_F(HostFiles, ReadRefusesWhatIsNotARegularFileBeforeOpeningIt) {
    struct Case {
        const char* name;
        std::function<void()> make;
        FileStatus status;
        // The most bytes read may accept: the ten-byte file passes with 100 and is refused with 9.
        size_t limit;
    };
    const Case cases[] = {
        {"missing", [] {}, FileStatus::MISSING, 100},
        {"a file", [] { write_text("run.sav", "0123456789"); }, FileStatus::OK, 100},
        {"too large", [] { write_text("run.sav", "0123456789"); }, FileStatus::TOO_LARGE, 9},
        {"a FIFO", [] { mkfifo("run.sav", 0644); }, FileStatus::NOT_REGULAR, 100},
        {"a folder", [] { fs::create_directory("run.sav"); }, FileStatus::NOT_REGULAR, 100},
        {"a link to a file",
         [&] {
             write_text(root_ / "elsewhere" / "f", "x");
             fs::create_symlink(root_ / "elsewhere" / "f", "run.sav");
         },
         FileStatus::NOT_REGULAR, 100},
    };
    for (const Case& c : cases) {
        // The previous case may have left a file, a FIFO, a folder or a link; remove_all clears
        // each of them, and for a link removes only the link.
        fs::remove_all("run.sav");
        c.make();
        std::pmr::vector<uint8_t> bytes;
        const FileResult r = files_->read("run.sav", c.limit, &bytes);
        EXPECT_EQ(r.status, c.status) << c.name;
        if (c.status == FileStatus::OK) {
            EXPECT_EQ(bytes.size(), 10u) << c.name;
        }
    }
}

// A write that fails is reported with the cause, once; appends after it are dropped until the
// file is replaced, so the file never holds a gap.
TEST_F(HostFiles, AFailedWriteIsReportedOnceWithItsCause) {
    replace("run.sav", "start");
    fs::create_directory("run.sav.tmp"); // the next replace cannot make its temporary file
    replace("run.sav", "new");
    // Asking about another file must leave the failure of run.sav pending for the next call.
    EXPECT_EQ(files_->take_failure_of("settings.txt").status, FileStatus::OK)
        << "another file's failure is not this one's";
    const FileResult failed = files_->take_failure_of("run.sav");
    EXPECT_EQ(failed.status, FileStatus::FAILED);
    // A directory cannot be opened for writing, hence EISDIR.
    EXPECT_EQ(failed.error, EISDIR) << std::strerror(failed.error);
    EXPECT_EQ(files_->take_failure_of("run.sav").status, FileStatus::OK) << "reported once";
    // A successful write to another file must not lift the block on run.sav.
    replace("settings.txt", "another file written");
    append("run.sav", "dropped");
    EXPECT_EQ(read_text("run.sav"), "start") << "appends stay dropped until run.sav is replaced";
    fs::remove("run.sav.tmp");
    // With the folder gone this replace succeeds and appends count again. The result is "again+1",
    // so the dropped text was not kept back for later.
    replace("run.sav", "again");
    append("run.sav", "+1");
    EXPECT_EQ(read_text("run.sav"), "again+1");
}

} // namespace
