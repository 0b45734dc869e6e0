// SPDX-License-Identifier: MIT
// A save that is missing, empty, cut short, from another version or level, with a wrong checksum
// or absurd sizes, a directory in its place, or a folder where no save can be written: the game
// starts, offers no continue for a bad save, keeps it beside as run.sav.bad with one WARNING,
// and exits cleanly. Each case runs in the test host (what the menu offers) and as the real
// program (still running after a second and a half, exit status 0, the files left behind).
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "brief_program_run.h"
#include "save_fixture.h"
#include "save_log_fixture.h"
#include "test_host.h"

namespace {

using namespace save_fixture;

const fs::path SOURCE_ASSETS = GAME_SOURCE_DIR "/assets";
const fs::path BUILT_PROGRAM = GAME_BINARY_DIR "/src/main_release/vorrel";

void put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

// The checksum made to match a changed body, so only the body's own checks can refuse it.
void reseal(std::string& b) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = SAVE_HEADER_SIZE; i < b.size(); ++i) {
        crc ^= static_cast<uint8_t>(b[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(b, 16, static_cast<uint32_t>(b.size() - SAVE_HEADER_SIZE));
    put32(b, 20, ~crc);
}

enum class Kept {
    NOTHING,
    FILE, // the save moved aside
    COPY, // the save copied aside, still there to continue
    DIRECTORY
};

struct SaveFault {
    const char* name;
    std::function<void(const fs::path& dir, const std::string& good)> prepare;
    int warnings;   // WARNING lines in log.txt
    Kept bad;       // what run.sav.bad is afterwards
    bool continues; // the menu offers the saved run
};

void PrintTo(const SaveFault& f, std::ostream* os) {
    *os << f.name;
}

void save_as(const fs::path& dir, const std::string& bytes) {
    write_bytes(dir / "run.sav", bytes);
}

// A save of the shipped level with a log: a snapshot three steps in, then a record for each of
// the solution's next three steps. g is left as it was.
save_log_fixture::LoggedSave logged_save() {
    GameMemory* outer = g;
    GameMemory record{};
    g = &record;
    begin_shipped_run();
    const std::vector<SolutionStep> solution = read_solution_steps();
    for (size_t i = 0; i < 3; ++i)
        take_solution_step(solution[i]);
    save_log_fixture::LoggedSave s;
    save_log_fixture::logged_save_start(s);
    for (size_t i = 3; i < 6; ++i) {
        take_solution_step(solution[i]);
        save_log_fixture::logged_save_record(s);
    }
    g = outer;
    return s;
}

const SaveFault SAVE_FAULTS[] = {
    {"Missing", [](const fs::path&, const std::string&) {}, 0, Kept::NOTHING, false},
    {"Good", [](const fs::path& d, const std::string& s) { save_as(d, s); }, 0, Kept::NOTHING,
     true},
    {"Empty", [](const fs::path& d, const std::string&) { save_as(d, ""); }, 1, Kept::FILE, false},
    {"Truncated",
     [](const fs::path& d, const std::string& s) { save_as(d, s.substr(0, s.size() / 2)); }, 1,
     Kept::FILE, false},
    {"OtherVersion",
     [](const fs::path& d, std::string s) {
         put32(s, 8, SAVE_VERSION + 1);
         save_as(d, s);
     },
     1, Kept::FILE, false},
    {"OtherLevel",
     [](const fs::path& d, std::string s) {
         s[12] = static_cast<char>(s[12] ^ 0x5A);
         save_as(d, s);
     },
     1, Kept::FILE, false},
    {"WrongChecksum",
     [](const fs::path& d, std::string s) {
         s[s.size() / 2] = static_cast<char>(s[s.size() / 2] ^ 1);
         save_as(d, s);
     },
     1, Kept::FILE, false},
    {"AbsurdSizes",
     [](const fs::path& d, std::string s) {
         put32(s, SAVE_HEADER_SIZE, 0xFFFFFFF0u); // the tile count
         reseal(s);
         save_as(d, s);
     },
     1, Kept::FILE, false},
    // The snapshot alone, as the autosave leaves it at exit, from before the log existed.
    {"AnOlderVersionWithoutLog",
     [](const fs::path& d, std::string s) {
         put32(s, 8, SAVE_VERSION_WITHOUT_LOG);
         save_as(d, s);
     },
     0, Kept::NOTHING, true},
    // A crash in the middle of appending the fifth step: the save holds the fourth.
    {"ATornLastRecord",
     [](const fs::path& d, const std::string&) {
         const save_log_fixture::LoggedSave s = logged_save();
         save_as(d, s.bytes.substr(0, s.ends[1] + (s.ends[2] - s.ends[1]) / 2));
     },
     1, Kept::NOTHING, true},
    // A record damaged with good ones after it: the run as of the record before it, the file
    // copied aside.
    {"ADamagedRecordInside",
     [](const fs::path& d, const std::string&) {
         const save_log_fixture::LoggedSave s = logged_save();
         std::string bytes = s.bytes;
         bytes[s.ends[2] - 1] = static_cast<char>(bytes[s.ends[2] - 1] ^ 0x40);
         save_as(d, bytes);
     },
     1, Kept::COPY, true},
    {"ALogWithoutItsSnapshot",
     [](const fs::path& d, const std::string&) {
         const save_log_fixture::LoggedSave s = logged_save();
         save_as(d, s.bytes.substr(s.ends[0]));
     },
     1, Kept::FILE, false},
    {"ADirectoryInItsPlace",
     [](const fs::path& d, const std::string&) { fs::create_directories(d / "run.sav" / "x"); }, 1,
     Kept::DIRECTORY, false},
    // No temporary file can be created (a directory has its name; a read-only folder does the
    // same for a user other than root): no autosave, yet the good save is offered.
    {"UnwritableFolder",
     [](const fs::path& d, const std::string& s) {
         save_as(d, s);
         fs::create_directories(d / "run.sav.tmp");
     },
     1, Kept::NOTHING, true},
};

class SaveFaults : public ::testing::TestWithParam<SaveFault> {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorrel_save_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::copy(SOURCE_ASSETS, dir_ / "assets", fs::copy_options::recursive);
        const std::vector<SolutionStep> solution = read_solution_steps();
        good_ = make_save({solution.begin(), solution.begin() + 4});
        GetParam().prepare(dir_, good_);
        if (fs::is_regular_file(dir_ / "run.sav")) before_ = read_bytes(dir_ / "run.sav");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // What the folder holds after a run: the bad save kept aside, and the good one untouched
    // unless the run was continued (and so saved again).
    void expect_files_after(bool continued) {
        const SaveFault& fault = GetParam();
        switch (fault.bad) {
        case Kept::NOTHING:
            EXPECT_FALSE(fs::exists(dir_ / "run.sav.bad"));
            break;
        case Kept::FILE:
            EXPECT_TRUE(fs::is_regular_file(dir_ / "run.sav.bad"));
            EXPECT_TRUE(read_bytes(dir_ / "run.sav.bad") == before_);
            EXPECT_FALSE(fs::exists(dir_ / "run.sav"));
            break;
        case Kept::COPY:
            EXPECT_TRUE(read_bytes(dir_ / "run.sav.bad") == before_);
            break;
        case Kept::DIRECTORY:
            EXPECT_TRUE(fs::is_directory(dir_ / "run.sav.bad" / "x"));
            EXPECT_FALSE(fs::exists(dir_ / "run.sav"));
            break;
        }
        if (fault.continues && !continued) {
            EXPECT_TRUE(read_bytes(dir_ / "run.sav") == before_) << "the good save was changed";
        }
    }

    fs::path dir_;
    std::string good_;
    std::string before_;
};

// The menu offers the saved run exactly when it is good; C continues it only then.
TEST_P(SaveFaults, TheMenuOffersOnlyAGoodSave) {
    host_open(dir_.string());
    host_frames(3);
    EXPECT_EQ(g->autosave.file_holds_run, GetParam().continues);
    host_tap(KEY_C);
    if (GetParam().continues) {
        ASSERT_EQ(g->screen, Screen::PLAYING);
        EXPECT_EQ(g->steps, 4);
    } else {
        EXPECT_EQ(g->screen, Screen::MAIN_MENU);
        EXPECT_EQ(g->steps, 0);
    }
    host_tap(KEY_ESCAPE);
    host_tap(KEY_ESCAPE);
    EXPECT_FALSE(host_frame());
    host_close();
    expect_files_after(GetParam().continues);
}

TEST_P(SaveFaults, TheRealProgramKeepsRunningAndExitsCleanly) {
    fs::copy_file(BUILT_PROGRAM, dir_ / "vorrel");
    ASSERT_NO_FATAL_FAILURE(run_program_briefly(dir_ / "vorrel", "dummy"));
    EXPECT_EQ(warning_lines(dir_ / "log.txt"), GetParam().warnings);
    expect_files_after(false);
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveFaults, ::testing::ValuesIn(SAVE_FAULTS),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
