// SPDX-License-Identifier: MIT
// A save that is missing, empty, cut short, from another version, rules or level, with a wrong
// checksum, a damaged action, of an older version, or not a file at all: the game starts, offers
// only what plays, keeps every save it cannot use under a name of its own with one WARNING,
// leaves what is not a file alone, and exits cleanly. Each case runs in the test host (what the
// menu offers) and as the real program (still running after a second and a half, exit status 0, the
// files left behind).
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "brief_program_run.h"
#include "save_file.h"
#include "save_fixture.h"
#include "test_host.h"

namespace {

using namespace save_fixture;

const fs::path SOURCE_ASSETS = GAME_SOURCE_DIR "/assets";
const fs::path BUILT_PROGRAM = GAME_BINARY_DIR "/src/main_release/vorrel";

void put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

// The header's checksum made to match a changed header, so only the later checks can refuse it.
void reseal_header(std::string& b) {
    put32(b, 20, save_crc32(reinterpret_cast<const uint8_t*>(b.data()), 20));
}

struct SaveFault {
    const char* name;
    std::function<void(const fs::path& dir, const std::string& good)> prepare;
    int warnings;     // WARNING lines in log.txt
    const char* kept; // the name the save is kept under, unchanged, or null
    int steps;        // the steps of the run the menu offers, or -1 for none
};

void PrintTo(const SaveFault& f, std::ostream* os) {
    *os << f.name;
}

void save_as(const fs::path& dir, const std::string& bytes) {
    write_bytes(dir / "run.sav", bytes);
}

std::string fixture(const char* name) {
    return read_bytes(fs::path(GAME_SOURCE_DIR "/tests/fixtures/save_v2") / name);
}

// The committed version 2 save is converted while the level it was made on ships; once the level
// has changed, it is another level's save, kept as such.
bool fixture_level_ships() {
    return std::stoul(fixture("level_identity.txt"), nullptr, 16) == save_level_identity();
}

// `good` holds four steps, each a record of two bytes after the header.
const SaveFault SAVE_FAULTS[] = {
    {"Missing", [](const fs::path&, const std::string&) {}, 0, nullptr, -1},
    {"Good", [](const fs::path& d, const std::string& s) { save_as(d, s); }, 0, nullptr, 4},
    {"Empty", [](const fs::path& d, const std::string&) { save_as(d, ""); }, 1,
     "run.sav.unreadable", -1},
    {"CutInsideTheHeader",
     [](const fs::path& d, const std::string& s) { save_as(d, s.substr(0, 10)); }, 1,
     "run.sav.unreadable", -1},
    {"HeaderChecksumWrong",
     [](const fs::path& d, std::string s) {
         s[14] = static_cast<char>(s[14] ^ 1);
         save_as(d, s);
     },
     1, "run.sav.unreadable", -1},
    {"OtherVersion",
     [](const fs::path& d, std::string s) {
         put32(s, 8, SAVE_VERSION + 1);
         reseal_header(s);
         save_as(d, s);
     },
     1, "run.sav.other-version", -1},
    {"OtherRules",
     [](const fs::path& d, std::string s) {
         put32(s, 16, SAVE_RULES_REVISION + 1);
         reseal_header(s);
         save_as(d, s);
     },
     1, "run.sav.other-version", -1},
    {"OtherLevel",
     [](const fs::path& d, std::string s) {
         s[12] = static_cast<char>(s[12] ^ 0x5A);
         reseal_header(s);
         save_as(d, s);
     },
     1, "run.sav.other-level", -1},
    // A crash in the middle of appending the fourth step: the save holds the third.
    {"ATornLastAction",
     [](const fs::path& d, const std::string& s) { save_as(d, s.substr(0, s.size() - 1)); }, 1,
     nullptr, 3},
    // A damaged second action with good ones after it: the run as of the first, the file kept.
    {"ADamagedActionInside",
     [](const fs::path& d, std::string s) {
         s[SAVE_HEADER_SIZE + 2] = static_cast<char>(s[SAVE_HEADER_SIZE + 2] ^ 0x08);
         save_as(d, s);
     },
     1, "run.sav.damaged", 1},
    // An older version's save from this level: converted, the old file kept.
    {"AVersion2Save",
     [](const fs::path& d, const std::string&) { save_as(d, fixture("midway_undone.sav")); }, 1,
     fixture_level_ships() ? "run.sav.v2" : "run.sav.other-level",
     fixture_level_ships() ? 395 : -1},
    // Not a file: left alone, and autosave is off rather than writing around it.
    {"ADirectoryInItsPlace",
     [](const fs::path& d, const std::string&) { fs::create_directories(d / "run.sav" / "x"); }, 1,
     nullptr, -1},
    {"AFifoInItsPlace",
     [](const fs::path& d, const std::string&) { mkfifo((d / "run.sav").c_str(), 0644); }, 1,
     nullptr, -1},
};

class SaveFaults : public ::testing::TestWithParam<SaveFault> {
  protected:
    void SetUp() override {
        // The version 2 fixture stands for a save of the level that shipped then: once the level
        // changes it is another level's save, which the OtherLevel case covers.
        if (std::string(GetParam().name) == "AVersion2Save") {
            const std::string old = fixture("midway_undone.sav");
            uint32_t level = 0;
            if (old.size() >= 16) std::memcpy(&level, old.data() + 12, sizeof level);
            if (level != save_level_identity()) GTEST_SKIP() << "the fixtures' level is gone";
        }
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

    // What the folder holds after a run: a save that does not play kept aside as it was, the
    // good one untouched unless it was written again.
    void expect_files_after(bool continued) {
        const SaveFault& fault = GetParam();
        if (fault.kept != nullptr) {
            EXPECT_TRUE(read_bytes(dir_ / fault.kept) == before_) << fault.kept;
            if (fault.steps < 0) {
                EXPECT_FALSE(fs::exists(dir_ / "run.sav"));
            }
        }
        if (fault.name == std::string("ADirectoryInItsPlace")) {
            EXPECT_TRUE(fs::is_directory(dir_ / "run.sav" / "x"));
        }
        if (fault.name == std::string("Good") && !continued) {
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
    const bool continues = GetParam().steps >= 0;
    EXPECT_EQ(g->autosave.file_holds_run, continues);
    EXPECT_EQ(g->autosave.kept[0] != '\0', GetParam().kept != nullptr && !continues)
        << "the menu's line about the kept save";
    host_tap(KEY_C);
    if (continues) {
        ASSERT_EQ(g->screen, Screen::PLAYING);
        EXPECT_EQ(g->steps, GetParam().steps);
    } else {
        EXPECT_EQ(g->screen, Screen::MAIN_MENU);
        EXPECT_EQ(g->steps, 0);
    }
    host_tap(KEY_ESCAPE);
    host_tap(KEY_ESCAPE);
    EXPECT_FALSE(host_frame());
    host_close();
    expect_files_after(continues);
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
