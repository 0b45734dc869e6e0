// SPDX-License-Identifier: MIT
// The development host's checks that need no window: the copy folders of ended hosts are
// removed and nothing else is; a module's undefined symbols are found before it is loaded; a
// build's error lines are picked out of its output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "build_watch.h"
#include "dev_host.h"

namespace fs = std::filesystem;

namespace {

// The number of a process that has ended (and been reaped).
pid_t ended_pid() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// Whether `pid` has ended and waits to be reaped.
bool zombie_seen(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

class CopyDirs : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorrel_copy_dirs_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        tmp_ = pattern;
    }
    void TearDown() override { fs::remove_all(tmp_); }

    // A copy folder holding a module copy, as a host leaves it.
    fs::path make(const std::string& name) {
        fs::path dir = tmp_ / name;
        fs::create_directory(dir);
        std::ofstream(dir / "game-0.so") << "copy";
        return dir;
    }

    fs::path tmp_;
};

TEST_F(CopyDirs, OnlyTheFoldersOfEndedHostsGo) {
    std::string dead = std::to_string(ended_pid());
    std::string alive = std::to_string(getpid());
    // A child that has ended but is not reaped yet: a zombie, as a killed host often is.
    pid_t zombie_pid = fork();
    if (zombie_pid == 0) _exit(0);
    std::string zombie = std::to_string(zombie_pid);
    for (int i = 0; i < 200 && !zombie_seen(zombie_pid); ++i)
        usleep(5000);
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"vorrel-dev-" + dead + "-a1b2c3", true},   // its host ended
        {"vorrel-dev-" + alive + "-d4e5f6", false}, // its host runs
        {"vorrel-dev-" + zombie + "-j1k2l3", true}, // its host ended, not yet reaped
        {"vorrel-dev-1-g7h8i9", false},             // init: runs, so not ended
        {"vorrel-dev-x7Yk2p", false},               // no process number: cannot tell
        {"vorrel-dev--" + dead, false},             // no number where it belongs
        {"other-" + dead + "-a1b2c3", false},       // not a copy folder
    };
    for (const Case& c : cases)
        make(c.name);
    // A file, not a folder, with a copy folder's name.
    std::ofstream(tmp_ / ("vorrel-dev-" + dead + "-file")) << "not a folder";

    EXPECT_EQ(remove_stale_copy_dirs(tmp_.c_str()), 2);
    int status = 0;
    waitpid(zombie_pid, &status, 0);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(tmp_ / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(tmp_ / ("vorrel-dev-" + dead + "-file")));
}

TEST_F(CopyDirs, AFolderWithSomethingElseInsideKeepsThatAndStays) {
    std::string dead = std::to_string(ended_pid());
    fs::path dir = make("vorrel-dev-" + dead + "-zz");
    fs::create_directory(dir / "not_ours");
    EXPECT_EQ(remove_stale_copy_dirs(tmp_.c_str()), 0);
    EXPECT_TRUE(fs::exists(dir / "not_ours"));
    EXPECT_FALSE(fs::exists(dir / "game-0.so"));
}

TEST(MissingSymbols, TheUndefinedCallIsFoundAndTheGameModuleLacksNothing) {
    char missing[512];
    EXPECT_EQ(missing_symbols(UNDEFINED_MODULE_FILE, missing, sizeof missing), 1);
    EXPECT_STREQ(missing, "function_nobody_defines(int)");
    EXPECT_EQ(missing_symbols(GAME_MODULE_FILE, missing, sizeof missing), 0) << missing;
    EXPECT_EQ(missing_symbols(OTHER_SIZE_MODULE_FILE, missing, sizeof missing), 0) << missing;
}

TEST(MissingSymbols, AFileThatIsNoLibraryIsRefused) {
    char missing[64];
    EXPECT_EQ(missing_symbols("/nonexistent/libgame.so", missing, sizeof missing), -1);
    EXPECT_EQ(missing_symbols(GAME_SOURCE_DIR "/CMakeLists.txt", missing, sizeof missing), -1);
}

TEST(BuildErrors, TheCompilersLinesArePickedAndMakesSummariesLeftOut) {
    struct Case {
        const char* what;
        const char* output;
        std::vector<std::string> picked;
    };
    const Case cases[] = {
        {"a compile error",
         "[ 10%] Building CXX object src/game/CMakeFiles/game_objects.dir/screens.cpp.o\n"
         "/src/game/screens.cpp:12:5: error: 'colour' was not declared in this scope\n"
         "   12 |     colour = 3;\n"
         "gmake[2]: *** [src/game/CMakeFiles/game_objects.dir/build.make:76: x.o] Error 1\n"
         "gmake: *** [Makefile:101: all] Error 2\n",
         {"/src/game/screens.cpp:12:5: error: 'colour' was not declared in this scope"}},
        {"a link error",
         "/usr/bin/ld: screens.cpp.o: in function `draw()':\n"
         "screens.cpp:(.text+0x1c): undefined reference to `nowhere()'\n"
         "collect2: error: ld returned 1 exit status\n",
         {"screens.cpp:(.text+0x1c): undefined reference to `nowhere()'",
          "collect2: error: ld returned 1 exit status"}},
        {"no error line: the last lines",
         "sh: 1: nosuchbuild: not found\n",
         {"sh: 1: nosuchbuild: not found"}},
        {"nothing at all", "", {}},
    };
    for (const Case& c : cases) {
        char lines[BUILD_ERROR_LINES][BUILD_ERROR_WIDTH];
        int n = pick_build_errors(c.output, lines, BUILD_ERROR_LINES);
        ASSERT_EQ(n, static_cast<int>(c.picked.size())) << c.what;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(lines[i], c.picked[static_cast<size_t>(i)]) << c.what;
    }
}

TEST(BuildErrors, AtMostTheFirstLinesAndEachCutToTheWidth) {
    std::string output;
    for (int i = 0; i < 20; ++i)
        output += "f.cpp:" + std::to_string(i) + ": error: " + std::string(300, 'x') + "\n";
    char lines[BUILD_ERROR_LINES][BUILD_ERROR_WIDTH];
    ASSERT_EQ(pick_build_errors(output.c_str(), lines, BUILD_ERROR_LINES), BUILD_ERROR_LINES);
    EXPECT_EQ(std::string(lines[0]).rfind("f.cpp:0: error: ", 0), 0u);
    EXPECT_EQ(strlen(lines[BUILD_ERROR_LINES - 1]), size_t{BUILD_ERROR_WIDTH - 1});
}

TEST(BuildWatch, AChangedSourceStartsTheBuildAndItsFailureIsKept) {
    std::string pattern = (fs::temp_directory_path() / "vorrel_build_watch_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    std::ofstream(dir / "a.cpp") << "int a;";
    BuildWatch watch{};
    std::string log = dir.string() + ".log";
    build_watch_open(watch, dir.c_str(), "echo 'a.cpp:1:1: error: broken' >&2; exit 1",
                     log.c_str());
    EXPECT_EQ(build_watch_poll(watch, 1.0), BuildEvent::NONE) << "built with nothing changed";
    std::ofstream(dir / "b.cpp") << "int b;";
    EXPECT_EQ(build_watch_poll(watch, 2.0), BuildEvent::STARTED);
    BuildEvent event = BuildEvent::NONE;
    for (int i = 0; i < 500 && event == BuildEvent::NONE; ++i) {
        usleep(10000);
        event = build_watch_poll(watch, 2.0 + i * 0.01);
    }
    ASSERT_EQ(event, BuildEvent::FAILED);
    ASSERT_EQ(watch.error_count, 1);
    EXPECT_STREQ(watch.errors[0], "a.cpp:1:1: error: broken");
    // Unchanged sources: no new build.
    EXPECT_EQ(build_watch_poll(watch, 10.0), BuildEvent::NONE);
    build_watch_close(watch);
    fs::remove_all(dir);
    fs::remove(log);
}

} // namespace
