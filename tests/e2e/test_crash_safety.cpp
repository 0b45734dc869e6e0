// SPDX-License-Identifier: MIT
// Crash safety: the real program, in a window under Xvfb and driven with xdotool, continues the
// saved run, takes a few steps, and is killed with SIGKILL at a random moment around its last
// step, again and again. Every time, the save must load, and hold the run as it stood either
// just before or just after the last step requested.
//
// The rounds run for VORREL_CRASH_SECONDS (default 20) of test time; without Xvfb or xdotool the
// test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "save_fixture.h"

namespace {

using namespace save_fixture;
using Clock = std::chrono::steady_clock;

const fs::path SOURCE_ASSETS = GAME_SOURCE_DIR "/assets";
const fs::path BUILT_PROGRAM = GAME_BINARY_DIR "/src/main_release/vorrel";

void sleep_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Starts a program with its output going to `output`.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const fs::path& cwd, const fs::path& output = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// An X display of our own, ended with the test.
struct Display {
    std::string name;
    pid_t pid = -1;
};

bool start_display(Display& d) {
    for (int n = 150; n < 200; ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (fs::exists(lock) || fs::exists(socket)) continue;
        d.name = ":" + std::to_string(n);
        // -noreset: every round's kill ends the server's last client, and a server that resets
        // its extensions that often is one more thing that can go wrong.
        d.pid = spawn({"/usr/bin/Xvfb", d.name, "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                       "-noreset"},
                      {}, "/");
        for (int i = 0; i < 100 && d.pid > 0; ++i) {
            if (fs::exists(socket)) return true;
            sleep_ms(50);
        }
        return false;
    }
    return false;
}

// The output of a shell command run against the display.
std::string run_on(const Display& d, const std::string& command) {
    const std::string line = "DISPLAY=" + d.name + " " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, pipe) != nullptr)
        out += buf;
    pclose(pipe);
    return out;
}

// The game's window; a loaded machine can take many seconds to show it. Empty when it does not
// show within a minute or the game has ended; then `status` holds how it ended, or -1.
std::string find_window(const Display& d, pid_t game, int& status) {
    status = -1;
    const auto give_up = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < give_up) {
        std::string id = run_on(d, "xdotool search --onlyvisible --name Vorrel");
        if (!id.empty()) return id.substr(0, id.find('\n'));
        if (waitpid(game, &status, WNOHANG) == game) return "";
        sleep_ms(25);
    }
    return "";
}

void key(const Display& d, const std::string& window, const char* action, const char* name) {
    run_on(d, std::string("xdotool ") + action + " --window " + window + " " + name);
}

// The step count of the run in run.sav, or -1 when there is no save; a save that does not load
// fails the test.
int saved_steps(const fs::path& dir, const GameMemory& /*level*/) {
    if (!fs::exists(dir / "run.sav")) return -1;
    GameMemory record{};
    const SaveLoad load = load_fresh(read_bytes(dir / "run.sav"), record);
    const bool ok = load.verdict == SaveVerdict::LOADED && !load.damaged_inside;
    EXPECT_TRUE(ok) << "the save does not load: " << load.why;
    return ok ? record.steps : -2;
}

// Waits until run.sav holds more than `steps` steps and returns how many; -1 after five seconds
// (a machine under heavy load can take that long to flush a file).
int wait_for_save_past(const fs::path& dir, const GameMemory& level, int steps) {
    const auto give_up = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < give_up) {
        const int saved = saved_steps(dir, level);
        if (saved > steps) return saved;
        sleep_ms(10);
    }
    return -1;
}

// The game's folder, its display and the game itself, all ended however the test ends.
class CrashSafety : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool missing";
        std::string pattern = (fs::temp_directory_path() / "vorrel_crash_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::copy(SOURCE_ASSETS, dir / "assets", fs::copy_options::recursive);
        fs::copy_file(BUILT_PROGRAM, dir / "vorrel");
        ASSERT_TRUE(start_display(display)) << "Xvfb did not start";
    }
    void TearDown() override {
        if (game > 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        if (display.pid > 0) {
            kill(display.pid, SIGTERM);
            waitpid(display.pid, nullptr, 0);
        }
        if (!dir.empty()) fs::remove_all(dir);
    }
    fs::path dir;
    Display display;
    pid_t game = -1;
};

TEST_F(CrashSafety, EverySigkillLeavesTheRunBeforeOrAfterTheLastStep) {
    const char* seconds_env = getenv("VORREL_CRASH_SECONDS");
    const double budget = seconds_env != nullptr ? atof(seconds_env) : 20.0;

    GameMemory level{};
    g = &level;
    level_build_builtin();
    g = nullptr;

    std::mt19937 random(std::random_device{}());
    const char* directions[] = {"Right", "Down", "Left", "Up"};
    const std::vector<std::string> env = {"DISPLAY=" + display.name, "SDL_AUDIODRIVER=dummy",
                                          "HOME=/tmp"};
    const auto start = Clock::now();
    int rounds = 0;
    int caught_before = 0; // kills that left the run as it was before the last step
    int caught_after = 0;  // kills that left it after the last step
    // NOTE: on a loaded machine the game can be slow to show its window, miss a key sent before
    // it has drawn its first frames, or take longer than the wait for a save. Such a round proves
    // nothing either way: it is ended and not counted, and the test goes on (for up to six times
    // its budget, and at least five minutes) until it has three rounds that did reach the disk. A
    // game that never saves still fails.
    int conclusive = 0;
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const double limit = std::max(6 * budget, 300.0);
    while (elapsed() < budget || (conclusive < 3 && elapsed() < limit)) {
        const int before = saved_steps(dir, level);
        ASSERT_GE(before, -1);
        const auto round_start = Clock::now();
        auto round_seconds = [&] {
            return std::chrono::duration<double>(Clock::now() - round_start).count();
        };
        game = spawn({(dir / "vorrel").string()}, env, dir, dir / "output.txt");
        ASSERT_GT(game, 0);
        int status = -1;
        const std::string window = find_window(display, game, status);
        std::printf("round %d: window after %.1f s\n", rounds, round_seconds());
        if (status != -1) { // the game ended by itself before showing its window
            game = -1;
            // A crash at start is a fault; a clean exit means it found no display to open
            // (the X server busy or gone), which says nothing about saving.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << rounds << ": the game ended at start (status " << status
                << "), saying:\n"
                << read_bytes(dir / "output.txt");
        }
        if (window.empty()) { // not shown within a minute on a loaded machine: no round
            const bool server_gone = waitpid(display.pid, nullptr, WNOHANG) == display.pid;
            std::printf("round %d: no window%s; the game said:\n%s\n", rounds,
                        server_gone ? " (the X server has ended)" : "",
                        read_bytes(dir / "output.txt").c_str());
            if (server_gone) {
                display.pid = -1;
                ASSERT_TRUE(start_display(display)) << "Xvfb did not start again";
            }
            if (game > 0) {
                kill(game, SIGKILL);
                waitpid(game, nullptr, 0);
                game = -1;
            }
            ++rounds;
            continue;
        }
        // The window shows before the game has loaded its assets; keys sent before its first
        // frames would all arrive in one poll, where a tap's press and release cancel out.
        sleep_ms(1200);
        const char* menu_key = before >= 0 ? "c" : "Return";
        key(display, window, "key", menu_key);
        sleep_ms(500); // a tap seen in the same frame as the menu key would be lost

        const int taps = std::uniform_int_distribution<int>(1, 3)(random);
        const char* direction = directions[std::uniform_int_distribution<int>(0, 3)(random)];
        // Every step but the last is seen saved before the next, so the last is the only one a
        // kill can catch in flight. Each is held until its save shows, so that a slow frame
        // cannot swallow it; a held key may step twice, so the test counts what was saved, not
        // what was pressed.
        int confirmed = before >= 0 ? before : 0;
        bool missed = false;
        for (int i = 1; i < taps && !missed; ++i) {
            int saved = -1;
            // A game still loading can miss the menu key: then the first step is tried again
            // after it (on the playing screen that key does nothing).
            for (int attempt = 0; attempt < (i == 1 ? 3 : 1) && saved < 0; ++attempt) {
                if (attempt > 0) key(display, window, "key", menu_key);
                key(display, window, "keydown", direction);
                saved = wait_for_save_past(dir, level, confirmed);
                key(display, window, "keyup", direction);
            }
            missed = saved < 0;
            if (missed) break;
            sleep_ms(250); // a step the held key repeated lands too
            confirmed = std::max(saved, saved_steps(dir, level));
        }
        if (missed) {
            std::printf("round %d: a step not saved within 5 s (%.1f s)\n", rounds,
                        round_seconds());
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
            game = -1;
            ++rounds;
            continue;
        }
        // The last step: killed anywhere from before the game sees the key to after its save
        // reached the disk. A loaded machine can take a few hundred milliseconds just to run
        // xdotool, so the key may be held long enough to step again: the most steps it can have
        // taken follow from how long it was down.
        const auto pressed = Clock::now();
        key(display, window, "keydown", direction);
        sleep_ms(std::uniform_int_distribution<int>(0, 120)(random));
        kill(game, SIGKILL);
        const double held = std::chrono::duration<double>(Clock::now() - pressed).count();
        waitpid(game, nullptr, 0);
        game = -1;
        // The window is gone, so the key is let go on the server itself: a key left down there
        // would be held in the next round's game from its first frame on.
        run_on(display, std::string("xdotool keyup ") + direction);

        const int after = saved_steps(dir, level);
        ASSERT_GE(after, -1);
        if (after == -1) {
            // Only a first run killed before its first step was saved leaves no save.
            EXPECT_EQ(before, -1);
            EXPECT_EQ(taps, 1);
            ++caught_before;
        } else {
            EXPECT_GE(after, confirmed) << "round " << rounds << ": a saved step was lost";
            // One step when pressed, one more per interval held, and one the previous key may
            // still have had in flight.
            const int most = confirmed + 2 + static_cast<int>(held / 0.18);
            EXPECT_LE(after, most) << "round " << rounds
                                   << ": more steps than the key was held for (" << held << " s)";
            ++(after == confirmed ? caught_before : caught_after);
        }
        EXPECT_FALSE(fs::exists(dir / "run.sav.damaged")) << "round " << rounds;
        EXPECT_FALSE(fs::exists(dir / "run.sav.unreadable")) << "round " << rounds;
        EXPECT_EQ(warning_lines(dir / "log.txt"), 0) << "round " << rounds;
        std::printf("round %d: %d taps, saved %d -> %d (%.1f s)\n", rounds, taps, before, after,
                    round_seconds());
        ++rounds;
        ++conclusive;
        if (HasFailure()) break;
    }
    RecordProperty("rounds", rounds);
    std::printf("%d SIGKILL rounds (%d that reached the disk): %d saves before the last step, %d "
                "after, no loss\n",
                rounds, conclusive, caught_before, caught_after);
    EXPECT_GE(conclusive, 3);
}

} // namespace
