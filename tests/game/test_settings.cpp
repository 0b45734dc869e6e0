// SPDX-License-Identifier: MIT
// The settings: the file (damaged, hostile and good ones), the file service's failures, the
// settings screen from the keys and the mouse, F11, and the settings outliving a new run.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "context.h"
#include "game_state.h"
#include "memory_files.h"
#include "settings.h"
#include "settings_screen.h"
#include "test_host.h"

namespace {

// Checks the settings at three depths, from bare text up to the running game. The lowest passes
// strings through parse and format and needs neither a file nor a window. The next points the
// global record g at one owned by the fixture and calls load and save against files in memory or
// no file service. The highest runs the game in a temporary folder, drives it with simulated keys
// and clicks, and reads settings.txt back from disk. There, a starting file must be written before
// the game opens, and queued writes must finish before the file is read.
SettingsRead parse(const std::string& text) {
    return settings_parse(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The string takes its length from the count settings_format returns, so it does not depend on a
// terminating NUL. The text is built before the string copies it out of the local buffer.
std::string format(const Settings& s) {
    char text[4096];
    return std::string(text, settings_format(s, text, sizeof(text)));
}

// Compares against a freshly built Settings, so a changed default needs no edit here, while the
// window size must be exactly 0 x 0. The kept lines are not compared; callers that care about them
// check them separately.
void expect_defaults(const Settings& s) {
    const Settings d{};
    EXPECT_EQ(s.smooth_motion, d.smooth_motion);
    EXPECT_EQ(s.action_sounds, d.action_sounds);
    EXPECT_EQ(s.master_volume, d.master_volume);
    EXPECT_EQ(s.effects_volume, d.effects_volume);
    EXPECT_EQ(s.fullscreen, d.fullscreen);
    EXPECT_EQ(s.steady_mark, d.steady_mark);
    EXPECT_EQ(s.high_contrast_map, d.high_contrast_map);
    EXPECT_EQ(s.keep_window_size, d.keep_window_size);
    EXPECT_EQ(s.window_width, 0);
    EXPECT_EQ(s.window_height, 0);
}

TEST(SettingsFile, DamagedOrHostileLinesLeaveTheDefaults) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Cases with embedded NULs give their length explicitly, because building a string from a
    // plain literal stops at the first NUL. The first one counts 18 characters of setting, 3 NULs
    // and the line feed, which makes 22.
    const Case cases[] = {
        {"a switch neither on nor off", "smooth_motion = maybe\n"},
        {"a switch with trailing words", "action_sounds = on please\n"},
        {"a volume over 100", "master_volume = 101\n"},
        {"a negative volume", "effects_volume = -5\n"},
        {"a volume that overflows", "master_volume = 99999999999999999999\n"},
        {"a volume with a sign of percent", "master_volume = 50%\n"},
        {"an empty value", "fullscreen =\n"},
        {"no equals sign", "smooth_motion on\n"},
        {"a window too small", "window_size = 10x10\n"},
        {"a window too large", "window_size = 100000x720\n"},
        {"a window without a height", "window_size = 1280x\n"},
        {"a window in other words", "window_size = 1280*720\n"},
        {"NUL bytes", std::string("smooth_motion = on\0\0\0\n", 22)},
        {"bytes of no text", "\xff\xfe\x01\x02 smooth_motion = on\n"},
        {"a letter outside ASCII", "high_contrast_map = \xc3\xb6n\n"},
        {"an escape sequence", "steady_recording_mark = \x1b[31mon\n"},
        {"a line far too long", "smooth_motion = on" + std::string(5000, ' ') + "x\n"},
        {"a binary blob", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsRead read = parse(c.text);
        expect_defaults(read.settings);
        // At least one, not exactly one: the binary blob contains line feeds, so it is more than
        // one line and may warn more than once.
        EXPECT_GE(read.warnings, 1);
        EXPECT_EQ(read.settings.kept_size, 0) << "a damaged line is never written back";
    }
}

TEST(SettingsFile, ReadsEveryValueAndKeepsWhatItDoesNotKnow) {
    // Mixes CRLF and LF endings, leading and trailing blanks, and an equals sign without spaces;
    // none of these may cause a warning. The values are chosen to differ from the defaults, so a
    // line that was skipped shows up.
    const std::string text = "# Vorrel settings\r\n"
                             "smooth_motion = on\r\n"
                             "  action_sounds=on  \n"
                             "master_volume = 40\n"
                             "effects_volume = 0\n"
                             "fullscreen = on\n"
                             "steady_recording_mark = on\n"
                             "high_contrast_map = on\n"
                             "keep_window_size = on\n"
                             "window_size = 1000x600\n"
                             "# my own note\n"
                             "music = loud\n"
                             "\n";
    const SettingsRead read = parse(text);
    EXPECT_EQ(read.warnings, 0);
    const Settings& s = read.settings;
    EXPECT_TRUE(s.smooth_motion);
    EXPECT_TRUE(s.action_sounds);
    EXPECT_EQ(s.master_volume, 40);
    EXPECT_EQ(s.effects_volume, 0);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_TRUE(s.steady_mark);
    EXPECT_TRUE(s.high_contrast_map);
    EXPECT_TRUE(s.keep_window_size);
    EXPECT_EQ(s.window_width, 1000);
    EXPECT_EQ(s.window_height, 600);
    // The heading and the blank line are not among the kept lines, but the user's own comment is.
    // The CRLF and LF input leaves plain LF here.
    EXPECT_EQ(std::string(s.kept_lines, static_cast<size_t>(s.kept_size)),
              "# my own note\nmusic = loud\n");

    // Written back and read again: the same settings, the unknown lines once each.
    const std::string written = format(s);
    EXPECT_NE(written.find("music = loud\n"), std::string::npos);
    // The first and last places found are the same, so the word occurs once; a kept line written
    // twice would grow the file with every save.
    EXPECT_EQ(written.find("music"), written.rfind("music"));
    EXPECT_EQ(written.find("# Vorrel settings"), written.rfind("# Vorrel settings"));
    const SettingsRead again = parse(written);
    EXPECT_EQ(again.warnings, 0);
    // Formatting is a fixed point after one round: parsing the written text and formatting it
    // again must give the same bytes.
    EXPECT_EQ(format(again.settings), written);
}

TEST(SettingsFile, GoodLinesStillCountBesideDamagedOnes) {
    // 300 is out of range and "yes" is neither on nor off, so two of the three lines warn and
    // their settings stay at 100 and off. The good line between them still takes effect.
    const SettingsRead read = parse("master_volume = 300\nsmooth_motion = on\nfullscreen = yes\n");
    EXPECT_EQ(read.warnings, 2);
    EXPECT_TRUE(read.settings.smooth_motion);
    EXPECT_EQ(read.settings.master_volume, 100);
    EXPECT_FALSE(read.settings.fullscreen);
}

TEST(SettingsFile, UnknownLinesBeyondTheRoomAreDroppedAndNothingOverflows) {
    std::string text;
    // Lines run from 14 bytes (unknown_0 = 1) to 16 (unknown_399 = 1), 6290 bytes together, which
    // is meant to exceed the room for kept lines.
    for (int i = 0; i < 400; ++i)
        text += "unknown_" + std::to_string(i) + " = 1\n";
    const SettingsRead read = parse(text);
    EXPECT_GT(read.warnings, 0);
    EXPECT_LE(read.settings.kept_size, SETTINGS_KEPT_BYTES);
    // Ending in a line feed shows that the last kept line is whole and was not cut where the room
    // ran out.
    EXPECT_EQ(read.settings.kept_lines[read.settings.kept_size - 1], '\n');
    // Formatting into a buffer too small cuts the text and writes nothing past it.
    char small[64];
    // The buffer holds 64 bytes but the formatter is told 40, so the last 24 must still be '#'
    // afterwards. A write past the stated size lands in memory the test owns and can inspect.
    std::memset(small, '#', sizeof(small));
    EXPECT_LE(settings_format(read.settings, small, 40), 40u);
    for (size_t i = 40; i < sizeof(small); ++i)
        EXPECT_EQ(small[i], '#');
}

// Settings through the file service as the game reads them at start.
class SettingsService : public ::testing::Test {
  protected:
    // Swaps the global record for the fixture's own, so loading and saving can be tested without
    // opening the game.
    void SetUp() override {
        record_ = GameMemory{};
        saved_g_ = g;
        g = &record_;
    }
    // Must run before the fixture is destroyed, or g would be left pointing into a dead object for
    // the tests that follow.
    void TearDown() override { g = saved_g_; }
    GameMemory record_{};
    GameMemory* saved_g_ = nullptr;
};

TEST_F(SettingsService, AFileThatCannotBeReadGivesTheDefaults) {
    struct Case {
        const char* what;
        FileStatus refusal; // OK: no refusal, the file's bytes decide
        std::string bytes;
    };
    // The oversized file starts with a valid line that switches smooth motion on. Getting the
    // defaults therefore proves that the file was refused whole, not read up to the limit. The
    // garbage case gives its length, 9, because it begins with a NUL.
    const Case cases[] = {
        {"no file", FileStatus::MISSING, ""},
        {"a folder or a link by that name", FileStatus::NOT_REGULAR, ""},
        {"the system refuses", FileStatus::FAILED, ""},
        {"a file larger than any settings file", FileStatus::OK,
         "smooth_motion = on\n" + std::string(SETTINGS_FILE_LIMIT, '#')},
        {"garbage", FileStatus::OK, std::string("\0\x01\x02smooth", 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        if (c.refusal != FileStatus::OK)
            files.refusals[SETTINGS_FILE_NAME] = c.refusal;
        else
            files.files[SETTINGS_FILE_NAME] = c.bytes;
        // Declared after files, so it is destroyed before them at the end of each case.
        UseMemoryFiles use(files);
        g->settings.smooth_motion = true; // whatever stood there before is replaced
        settings_load();
        expect_defaults(g->settings);
    }
}

TEST_F(SettingsService, WithoutAServiceTheSettingsWorkAndAreNotKept) {
    // The pointer is put back by hand at the end. The checks in between are EXPECTs, which carry
    // on after a failure; an ASSERT would return early and leave later tests without a service.
    const HostFiles* before = context().files;
    context().files = nullptr;
    settings_load();
    expect_defaults(g->settings);
    g->settings.smooth_motion = true;
    settings_save(); // nothing to write to: nothing happens
    EXPECT_TRUE(g->settings.smooth_motion);
    context().files = before;
}

// The game in a folder of its own (with the build's art linked in), on the host's own file
// service, so settings.txt is a real file there.
class SettingsGame : public ::testing::Test {
  protected:
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable string, and dir_ is
    // taken from it only afterwards. A failure to link the art goes into the error code instead of
    // throwing.
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vorrel_settings_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::error_code ignored;
        std::filesystem::create_directory_symlink(
            std::filesystem::path(host_default_dir()) / "assets", dir_ / "assets", ignored);
    }
    // The order matters: the game closes while its folder still exists, then the process steps out
    // of the folder, and then the folder goes. remove_all deletes the assets link itself, not the
    // art it points to. The volume is reset because it would otherwise carry over to later tests.
    void TearDown() override {
        if (open_) host_close();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(dir_);
        SetMasterVolume(1.0f);
    }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // game starts and reads it. Empty text writes no file, which starts the game without one.
    void open(const std::string& settings_text = "") {
        if (!settings_text.empty()) std::ofstream(dir_ / SETTINGS_FILE_NAME) << settings_text;
        host_open(dir_.string());
        open_ = true;
    }
    // Lets a test read what the game leaves behind at shutdown; clearing open_ stops TearDown from
    // closing the host a second time.
    void close() {
        host_close();
        open_ = false;
    }
    // settings.txt as it is on disk once every queued write is done.
    std::string file() {
        // A closed game has nothing to wait for here. A missing file yields an empty string, so
        // searches in it fail instead of throwing.
        if (open_ && context().files != nullptr) context().files->wait();
        std::ifstream in(dir_ / SETTINGS_FILE_NAME);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // at_x is a fraction of the width: 0.25 hits the left half and 0.75 the right, at mid-height.
    // Input is polled at the end of a frame, so the move, press and release each get a frame, and
    // the last one lets the game act on what was polled.
    void click(Rectangle r, float at_x) {
        host_mouse_move(r.x + r.width * at_x, r.y + r.height * 0.5f);
        host_frame();
        host_mouse_down();
        host_frame();
        host_mouse_up();
        host_frames(2);
    }
    std::filesystem::path dir_;
    bool open_ = false;
};

class SettingsScreen : public SettingsGame {
  protected:
    // The base comes first because open needs the folder. No text is passed, so these tests start
    // from the defaults.
    void SetUp() override {
        SettingsGame::SetUp();
        open();
    }
};

TEST_F(SettingsScreen, OpensFromTheMenuAndEscapeClosesItWithoutQuitting) {
    host_tap(KEY_O);
    // Fatal on failure, since with the screen closed the Enter below would start a run instead of
    // changing a line.
    ASSERT_TRUE(g->settings_open);
    host_tap(KEY_ENTER); // the first line: smooth motion, and no new run
    EXPECT_EQ(g->screen, Screen::MAIN_MENU);
    EXPECT_TRUE(g->settings.smooth_motion);
    host_tap(KEY_DOWN);
    host_tap(KEY_RIGHT); // action sounds
    EXPECT_TRUE(g->settings.action_sounds);
    host_tap(KEY_ESCAPE);
    EXPECT_FALSE(g->settings_open);
    EXPECT_TRUE(g->run) << "Escape closed the settings, not the game";
    EXPECT_NE(file().find("smooth_motion = on\n"), std::string::npos) << file();
    EXPECT_NE(file().find("action_sounds = on\n"), std::string::npos) << file();

    // A new run is a new record: the settings go on with it.
    host_tap(KEY_ENTER);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    EXPECT_TRUE(g->settings.smooth_motion);
    EXPECT_TRUE(g->settings.action_sounds);
}

TEST_F(SettingsScreen, OnThePlayingScreenItHoldsTheInputUntilClosed) {
    host_tap(KEY_ENTER);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    host_tap(KEY_O);
    ASSERT_TRUE(g->settings_open);
    const IVec2 before = g->player.pos;
    const int steps = g->steps;
    // Both keys would be moves on the playing screen. They must be swallowed, not saved up: the
    // single Right after closing has to give exactly one step.
    host_tap(KEY_LEFT);
    host_tap(KEY_UP);
    EXPECT_EQ(g->steps, steps) << "no step while the settings are open";
    EXPECT_TRUE(g->player.pos == before);
    host_tap(KEY_ESCAPE);
    EXPECT_FALSE(g->settings_open);
    EXPECT_EQ(g->screen, Screen::PLAYING) << "Escape closed the settings, not the run";
    host_tap(KEY_O);
    host_tap(KEY_O); // O closes it as well
    EXPECT_FALSE(g->settings_open);
    host_tap(KEY_RIGHT);
    EXPECT_EQ(g->steps, steps + 1);
}

TEST_F(SettingsScreen, TheMouseChangesTheLineItClicks) {
    host_tap(KEY_O);
    // The line rectangles depend on the window size, so they are asked for with the size in force
    // now.
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    click(settings_row_rect(SettingsRow::HIGH_CONTRAST_MAP, w, h), 0.75f);
    EXPECT_TRUE(g->settings.high_contrast_map);
    EXPECT_EQ(g->screen, Screen::MAIN_MENU) << "a click on the settings starts no run";
    click(settings_row_rect(SettingsRow::MASTER_VOLUME, w, h), 0.25f); // left half: down
    click(settings_row_rect(SettingsRow::MASTER_VOLUME, w, h), 0.25f);
    // Each click moves the volume by 10: two down take 100 to 80, and the one up below gives 90.
    // The audio device gets the percentage as a fraction, here 0.8.
    EXPECT_EQ(g->settings.master_volume, 80);
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.8f);
    click(settings_row_rect(SettingsRow::MASTER_VOLUME, w, h), 0.75f); // right half: up
    EXPECT_EQ(g->settings.master_volume, 90);
    click(settings_row_rect(SettingsRow::BACK, w, h), 0.5f);
    EXPECT_FALSE(g->settings_open);
    EXPECT_EQ(g->screen, Screen::MAIN_MENU);
    EXPECT_NE(file().find("master_volume = 90\n"), std::string::npos) << file();
    SetMasterVolume(1.0f);
}

TEST_F(SettingsScreen, VolumesStopAtTheirEnds) {
    host_tap(KEY_O);
    host_tap(KEY_DOWN);
    host_tap(KEY_DOWN); // master volume
    host_tap(KEY_RIGHT);
    EXPECT_EQ(g->settings.master_volume, 100);
    // Ten steps take the volume from 100 to 0; the two extra presses show that it stays there and
    // does not go negative.
    for (int i = 0; i < 12; ++i)
        host_tap(KEY_LEFT);
    EXPECT_EQ(g->settings.master_volume, 0);
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.0f);
    SetMasterVolume(1.0f);
}

TEST_F(SettingsScreen, F11TogglesFullscreenAndKeepsIt) {
    host_tap(KEY_F11);
    // Checked after the key press, because only trying shows whether the driver can switch.
    if (!IsWindowFullscreen()) GTEST_SKIP() << "this video driver has no fullscreen";
    EXPECT_TRUE(g->settings.fullscreen);
    EXPECT_NE(file().find("fullscreen = on\n"), std::string::npos) << file();
    host_tap(KEY_F11);
    EXPECT_FALSE(IsWindowFullscreen());
    EXPECT_NE(file().find("fullscreen = off\n"), std::string::npos) << file();
}

// A game started on a settings file: the file's settings are in force from the first frame.
TEST_F(SettingsGame, TheFileIsInForceAtStartAndF5StillRestoresTheSize) {
    // The size 1000 x 600 differs from the 1280 x 720 that F5 restores, so the checks can tell the
    // file's size from the standard one.
    open("master_volume = 50\nkeep_window_size = on\nwindow_size = 1000x600\n"
         "smooth_motion = on\n");
    EXPECT_TRUE(g->settings.smooth_motion);
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.5f);
    EXPECT_EQ(GetScreenWidth(), 1000);
    EXPECT_EQ(GetScreenHeight(), 600);
    host_tap(KEY_F5);
    EXPECT_EQ(GetScreenWidth(), 1280);
    EXPECT_EQ(GetScreenHeight(), 720);
    // The size at the end of the game is the one kept.
    SetWindowSize(1100, 660);
    // The size is written as the game closes, so the file is read only after that. 1100 x 660
    // matches neither earlier size and can come only from the last resize.
    close();
    EXPECT_NE(file().find("window_size = 1100x660\n"), std::string::npos) << file();
}

TEST_F(SettingsGame, AHostileFileStartsTheGameOnTheDefaultsAndIsWrittenBackClean) {
    static const char HOSTILE[] =
        "smooth_motion = on\0\x1b[2J\nmaster_volume = 1e9\nmy_note = kept\n";
    // Passing the array's size less its terminator keeps the embedded NUL and everything after it;
    // a plain conversion would stop at the NUL and lose the other two lines.
    open(std::string(HOSTILE, sizeof(HOSTILE) - 1));
    EXPECT_FALSE(g->settings.smooth_motion);
    EXPECT_EQ(g->settings.master_volume, 100);
    host_tap(KEY_O);
    host_tap(KEY_ESCAPE);
    // Nothing was changed on the settings screen, so the file shows what loading kept: the unknown
    // line survives, while the damaged ones leave no trace of their bytes.
    const std::string written = file();
    EXPECT_NE(written.find("my_note = kept\n"), std::string::npos) << written;
    EXPECT_EQ(written.find('\0'), std::string::npos);
    EXPECT_EQ(written.find('\x1b'), std::string::npos);
    EXPECT_EQ(written.find("1e9"), std::string::npos);
}

} // namespace

namespace {

TEST_F(SettingsGame, FullscreenSurvivesARestart) {
    // The file stands in for an earlier session that ended in fullscreen; the game is started once
    // here, not twice.
    open("fullscreen = on\n");
    EXPECT_TRUE(g->settings.fullscreen);
    EXPECT_TRUE(IsWindowFullscreen());
    // A new run does not toggle it again.
    host_tap(KEY_ENTER);
    EXPECT_TRUE(IsWindowFullscreen());
    host_tap(KEY_F11); // back to a window, so the next window of this process is one too
    EXPECT_FALSE(IsWindowFullscreen());
    EXPECT_NE(file().find("fullscreen = off\n"), std::string::npos) << file();
}

} // namespace
