// SPDX-License-Identifier: MIT
// Damaged or missing assets, no audio device, an unwritable log: the game keeps running, plays,
// and exits cleanly. Each case runs twice: in the test host, through a whole play session, and
// as the real program, which must still be running after a second and exit with status 0 when
// asked to close.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "brief_program_run.h"
#include "game_state.h"
#include "test_host.h"

namespace fs = std::filesystem;

namespace {

// Each table entry pairs a way of spoiling the assets with an audio driver, and the fixture turns
// it into a fresh temporary folder: copy the assets, then damage the copy. Both parameterised
// tests run against that folder, one driving the game in this process through the host calls and
// the shared state `g`, the other spawning the built program from inside it. The source assets are
// only read. The last test stands outside the fixture and builds and removes a folder of its own.
const fs::path SOURCE_ASSETS = GAME_SOURCE_DIR "/assets";
const fs::path BUILT_PROGRAM = GAME_BINARY_DIR "/src/main_release/vorrel";
const char* ASSET_FILES[] = {"spritesheet.png", "main_menu_bg.png", "end_screen_bg.png",
                             "fonts/AsepriteFont.ttf"};

// Clearing the path first lets a file replace a directory. The stream is a temporary, so the bytes
// are flushed and the file closed before this returns.
void write_bytes(const fs::path& path, const std::string& bytes) {
    fs::remove_all(path);
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A PNG whose header claims 100000 x 100000 pixels, with a valid signature and header CRC.
std::string absurd_png() {
    std::string png = read_bytes(SOURCE_ASSETS / "main_menu_bg.png");
    // PNG integers are big-endian: 100000 is 0x000186A0, written as 00 01 86 A0.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    // The 8-byte signature, 4-byte chunk length and 4-byte chunk type put the width at offset 16
    // and the height at 20.
    put32(16, 100000);
    put32(20, 100000);
    uint32_t crc = 0xFFFFFFFFu;
    // The chunk's CRC covers its type and 13 data bytes, offsets 12 to 28, and is stored right
    // after them at 29. It must be computed after both sizes are patched.
    for (size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<uint8_t>(png[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(29, ~crc);
    return png;
}

struct FaultCase {
    const char* name;
    std::function<void(const fs::path& assets)> damage; // applied to a copy of assets/
    const char* audio_driver;                           // SDL audio driver for the run
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

void for_each_asset(const fs::path& assets, const std::function<void(const fs::path&)>& f) {
    for (const char* file : ASSET_FILES)
        f(assets / file);
}

const FaultCase FAULT_CASES[] = {
    {"NoAssetsFolder", [](const fs::path& a) { fs::remove_all(a); }, "dummy"},
    {"EveryFileMissing",
     [](const fs::path& a) { for_each_asset(a, [](const fs::path& f) { fs::remove(f); }); },
     "dummy"},
    {"EveryFileEmpty",
     [](const fs::path& a) { for_each_asset(a, [](const fs::path& f) { write_bytes(f, ""); }); },
     "dummy"},
    {"EveryFileTruncated",
     [](const fs::path& a) {
         for_each_asset(a, [](const fs::path& f) {
             // Read before writing, because write_bytes removes the file first. The half rounds
             // down: 5 bytes leave 2.
             std::string bytes = read_bytes(f);
             write_bytes(f, bytes.substr(0, bytes.size() / 2));
         });
     },
     "dummy"},
    {"EveryFileADirectory",
     [](const fs::path& a) {
         for_each_asset(a, [](const fs::path& f) {
             // The file has to go first, since a directory cannot be created over it.
             fs::remove(f);
             fs::create_directories(f);
         });
     },
     "dummy"},
    {"PicturesWithAbsurdDimensions",
     [](const fs::path& a) {
         for (const char* f : {"spritesheet.png", "main_menu_bg.png", "end_screen_bg.png"})
             write_bytes(a / f, absurd_png());
     },
     "dummy"},
    {"FontThatIsNotAFont",
     [](const fs::path& a) {
         write_bytes(a / "fonts/AsepriteFont.ttf", std::string(4096, 'x'));
         // Reads the font just overwritten above, so the sprite sheet also becomes 4096 'x' bytes.
         write_bytes(a / "spritesheet.png", read_bytes(a / "fonts/AsepriteFont.ttf"));
     },
     "dummy"},
    {"NoAudioDevice", [](const fs::path&) {}, "no_such_audio_driver"},
};

class Faults : public ::testing::TestWithParam<FaultCase> {
  protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so the string must be writable and is copied to dir_
        // only afterwards.
        std::string pattern = (fs::temp_directory_path() / "vorrel_faults_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::copy(SOURCE_ASSETS, dir_ / "assets", fs::copy_options::recursive);
        GetParam().damage(dir_ / "assets");
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// A session: menu, a run with walking and mouse steps, back to the menu, a second run, quit.
TEST_P(Faults, TheTestHostPlaysOnAndQuits) {
    setenv("SDL_AUDIODRIVER", GetParam().audio_driver, 1);
    host_open(dir_.string());
    host_frames(5);
    host_tap(KEY_ENTER);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    const int walk[] = {KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_UP};
    for (int key : walk) {
        host_key_down(key);
        host_frames(60);
        host_key_up(key);
        // One frame with the key up, so the release is seen before the next key goes down.
        host_frame();
    }
    host_mouse_move(1000, 600);
    host_mouse_down();
    host_frames(60);
    host_mouse_up();
    host_frame();
    // At a step every 11 frames, a 60-frame hold has room for about six, so the five holds allow
    // about thirty; the low bound leaves room for blocked moves.
    EXPECT_GT(g->steps, 8);
    host_tap(KEY_ESCAPE);
    host_tap(KEY_ENTER);
    EXPECT_EQ(g->steps, 0);
    // The first Escape leaves the run for the menu, the second quits from there, after which
    // host_frame returns false.
    host_tap(KEY_ESCAPE);
    host_tap(KEY_ESCAPE);
    EXPECT_FALSE(host_frame());
    host_close();
    // The environment outlives this test, so the driver is put back for later ones in the same
    // process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_P(Faults, TheRealProgramKeepsRunningAndExitsCleanly) {
    fs::copy_file(BUILT_PROGRAM, dir_ / "vorrel");
    // A fatal assertion inside a helper only returns from the helper; the wrapper ends this test
    // too.
    ASSERT_NO_FATAL_FAILURE(run_program_briefly(dir_ / "vorrel", GetParam().audio_driver));
    EXPECT_TRUE(fs::exists(dir_ / "log.txt"));
}

// The generator's names become test name suffixes, so each must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Assets, Faults, ::testing::ValuesIn(FAULT_CASES),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// An unwritable log: log.txt cannot be opened, the console logger takes over, the game runs.
TEST(UnwritableLog, TheRealProgramStillRunsAndExitsCleanly) {
    std::string pattern = (fs::temp_directory_path() / "vorrel_log_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    fs::copy(SOURCE_ASSETS, dir / "assets", fs::copy_options::recursive);
    fs::copy_file(BUILT_PROGRAM, dir / "vorrel");
    // A directory of that name defeats opening the log even for root, whom permission bits would
    // not stop.
    fs::create_directories(dir / "log.txt");
    std::string program = (dir / "vorrel").string();
    char* argv[] = {program.data(), nullptr};
    char video[] = "SDL_VIDEODRIVER=dummy";
    char audio[] = "SDL_AUDIODRIVER=dummy";
    // This replaces the whole environment: the child sees these two variables and inherits nothing
    // else.
    char* envp[] = {video, audio, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp), 0);
    usleep(1500 * 1000);
    int status = 0;
    // With WNOHANG, 0 means the child is still running; its pid would mean it had already ended.
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0);
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    // WIFEXITED is false for a process killed by the signal, so the program must handle SIGTERM
    // and return 0 itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    fs::remove_all(dir);
}

} // namespace
