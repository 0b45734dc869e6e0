// SPDX-License-Identifier: MIT
// The shipped program's start-up and exit, run as a real process without a display: it must
// enter its own directory, create or empty log.txt there, and exit with status 0. No video
// driver is forced: without DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER the window cannot open,
// so the loop ends at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <chrono>
#include <csignal>
#include <vector>

#include "display_check.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path BUILT_PROGRAM = GAME_BINARY_DIR "/src/main_release/vorrel";

// A program that has not ended by then runs on without a window: it is killed and counted as a
// failure (-2). Only a guard against a hang, far above a normal start-up.
constexpr auto HANG_LIMIT = std::chrono::seconds(60);

// Waits for `pid`; its exit status, -1 for a signal, -2 if it had to be killed.
int wait_or_kill(pid_t pid) {
    auto limit = std::chrono::steady_clock::now() + HANG_LIMIT;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `program` (argv[0] = `as_name`) in `cwd` with no display and no video driver named;
// returns the exit status.
int run_without_display(const std::string& program, const std::string& as_name, const fs::path& cwd,
                        const std::string& path_env = "") {
    std::vector<std::string> env_strings = {
        "PATH=" + (path_env.empty() ? std::string("/usr/bin:/bin") : path_env),
        "SDL_AUDIODRIVER=dummy", "HOME=/tmp"};
    std::vector<char*> envp;
    for (std::string& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = as_name;
    char* argv[] = {arg0.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = 0;
    if (program.find('/') == std::string::npos) {
        // posix_spawnp searches the caller's PATH, so lend it the child's for the search.
        std::string saved = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", env_strings[0].c_str() + 5, 1);
        spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
        setenv("PATH", saved.c_str(), 1);
    } else {
        spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    }
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    return wait_or_kill(pid);
}

class Startup : public ::testing::Test {
  protected:
    void SetUp() override {
        SKIP_UNLESS_HEADLESS_RAYLIB();
        std::string pattern = (fs::temp_directory_path() / "vorrel_startup_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "game");
        fs::create_directories(root_ / "elsewhere");
        program_ = root_ / "game" / "vorrel";
        fs::copy_file(BUILT_PROGRAM, program_);
        old_umask_ = umask(022);
    }
    void TearDown() override {
        if (IsSkipped()) return;
        umask(old_umask_);
        fs::remove_all(root_);
    }
    fs::path root_;
    fs::path program_;
    mode_t old_umask_ = 0;
};

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST_F(Startup, ByAbsolutePathCreatesAnEmptyLogBesideTheProgram) {
    EXPECT_EQ(run_without_display(program_, program_, root_ / "elsewhere"), 0);
    fs::path log = root_ / "game" / "log.txt";
    ASSERT_TRUE(fs::exists(log));
    EXPECT_EQ(fs::file_size(log), 0u);
    EXPECT_EQ(mode_of(log), 0644u);
    EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "log.txt"));
}

TEST_F(Startup, ByUncleanRelativePathFindsItsDirectory) {
    std::string relative = "../elsewhere/..//game/./vorrel";
    EXPECT_EQ(run_without_display(program_, relative, root_ / "elsewhere"), 0);
    EXPECT_TRUE(fs::exists(root_ / "game" / "log.txt"));
}

TEST_F(Startup, ByBareNameStaysInTheStartDirectory) {
    std::string path_env = (root_ / "game").string() + ":/usr/bin:/bin";
    EXPECT_EQ(run_without_display("vorrel", "vorrel", root_ / "elsewhere", path_env), 0);
    EXPECT_TRUE(fs::exists(root_ / "elsewhere" / "log.txt"));
    EXPECT_FALSE(fs::exists(root_ / "game" / "log.txt"));
}

TEST_F(Startup, AnExistingLogIsEmptiedAndKeepsItsMode) {
    fs::path log = root_ / "game" / "log.txt";
    std::ofstream(log) << "an older run's lines\n";
    chmod(log.c_str(), 0600);
    EXPECT_EQ(run_without_display(program_, program_, root_), 0);
    EXPECT_EQ(fs::file_size(log), 0u);
    EXPECT_EQ(mode_of(log), 0600u);
}

TEST_F(Startup, AnUnopenableLogFallsBackToTheConsoleAndStillRuns) {
    // A directory named log.txt cannot be opened for writing, even by root.
    fs::create_directories(root_ / "game" / "log.txt");
    EXPECT_EQ(run_without_display(program_, program_, root_), 0);
    EXPECT_TRUE(fs::is_directory(root_ / "game" / "log.txt"));
}

TEST_F(Startup, WithoutAProgramPathItStaysWhereItStarted) {
    // argv[0] is empty: the directory part is ".".
    EXPECT_EQ(run_without_display(program_, "", root_ / "elsewhere"), 0);
    EXPECT_TRUE(fs::exists(root_ / "elsewhere" / "log.txt"));
}

} // namespace
