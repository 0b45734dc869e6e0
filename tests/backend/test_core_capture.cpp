// SPDX-License-Identifier: MIT
// F12 screenshots and Ctrl+F12 GIF recordings, written to the working directory InitWindow saw.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "backend_testing.h"
#include "raylib.h"

namespace {

namespace fs = std::filesystem;

class CoreCapture : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        old_dir = fs::current_path();
        // One directory per test: CTest may run the tests of this file side by side.
        dir = fs::path(GAME_BINARY_DIR) /
              ("core_capture_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        SetTraceLogLevel(LOG_INFO);
        InitWindow(64, 36, "capture");
        ASSERT_TRUE(IsWindowReady());
        BackendSetFixedFrameTime(1.0f / 60.0f);
    }
    void TearDown() override {
        CloseWindow();
        fs::current_path(old_dir);
    }
    fs::path old_dir;
    fs::path dir;
};

// Draws a frame: blue background with a red square whose left edge is at x.
void draw_frame(int x) {
    BeginDrawing();
    ClearBackground(BLUE);
    DrawRectangle(x, 10, 8, 8, RED);
    EndDrawing();
}

void tap(int key) {
    BackendInjectKey(key, true);
    draw_frame(0);
    BackendInjectKey(key, false);
    draw_frame(0);
}

TEST_F(CoreCapture, F12SavesNumberedScreenshotsOfTheLastFrame) {
    draw_frame(20);
    BackendInjectKey(KEY_F12, true);
    testing::internal::CaptureStdout();
    draw_frame(20); // the key is seen at this frame's poll, after this frame was presented
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("INFO: SYSTEM: ["), std::string::npos) << out;
    EXPECT_NE(out.find("screenshot000.png] Screenshot taken successfully"), std::string::npos);

    Image shot = LoadImage((dir / "screenshot000.png").c_str());
    ASSERT_TRUE(IsImageValid(shot));
    EXPECT_EQ(shot.width, 64);
    EXPECT_EQ(shot.height, 36);
    EXPECT_TRUE(ColorIsEqual(GetImageColor(shot, 20, 10), RED));
    EXPECT_TRUE(ColorIsEqual(GetImageColor(shot, 19, 10), BLUE));
    EXPECT_TRUE(ColorIsEqual(GetImageColor(shot, 27, 17), RED));
    UnloadImage(shot);

    BackendInjectKey(KEY_F12, false);
    draw_frame(0);
    EXPECT_FALSE(fs::exists(dir / "screenshot001.png")); // a held key takes one shot
    tap(KEY_F12);
    EXPECT_TRUE(fs::exists(dir / "screenshot001.png"));
}

// The names in the folder that do not start with a dot.
std::vector<std::string> visible_files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name[0] != '.') names.push_back(name);
    }
    return names;
}

TEST_F(CoreCapture, CtrlF12RecordsAnAnimatedGif) {
    BackendInjectKey(KEY_LEFT_CONTROL, true);
    tap(KEY_F12);
    for (int x = 0; x < 40; x += 2)
        draw_frame(x); // 20 frames of 1/60 s: 10 GIF frames
    // The file appears when the recording stops, not before.
    EXPECT_TRUE(visible_files(dir).empty()) << visible_files(dir)[0];
    tap(KEY_F12);
    BackendInjectKey(KEY_LEFT_CONTROL, false);
    draw_frame(0);
    EXPECT_FALSE(fs::exists(dir / "screenshot000.png"));

    EXPECT_EQ(visible_files(dir), std::vector<std::string>{"screenrec001.gif"});
    int error = 0;
    GifFileType* gif = DGifOpenFileName((dir / "screenrec001.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr) << "giflib error " << error;
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 64);
    EXPECT_EQ(gif->SHeight, 36);
    EXPECT_GE(gif->ImageCount, 10);
    int total_cs = 0;
    for (int i = 0; i < gif->ImageCount; i++) {
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_GE(control.DelayTime, 2);
        total_cs += control.DelayTime;
    }
    // From the first recorded frame to the stop, 21 frames of 1/60 s passed (35 hundredths);
    // the last GIF frame then stays for the time since it was taken, at least 2.
    EXPECT_GE(total_cs, 37);
    EXPECT_LE(total_cs, 39);

    // The middle frame shows the red square on blue, in exact colours.
    const SavedImage& image = gif->SavedImages[gif->ImageCount / 2];
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr);
    const Color blue = BLUE;
    GifColorType corner = map->Colors[image.RasterBits[0]];
    EXPECT_EQ(corner.Red, blue.r);
    EXPECT_EQ(corner.Green, blue.g);
    EXPECT_EQ(corner.Blue, blue.b);
    DGifCloseFile(gif, &error);
}

// The file's frames, each drawn over the ones before, as a viewer shows them: RGB per pixel.
struct GifCanvas {
    int width = 0, height = 0;
    std::vector<Color> pixels;
};

GifCanvas composite(const GifFileType* gif, int frames) {
    GifCanvas canvas{gif->SWidth, gif->SHeight,
                     std::vector<Color>(static_cast<size_t>(gif->SWidth * gif->SHeight), BLACK)};
    for (int i = 0; i < frames; i++) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        for (int y = 0; y < d.Height; y++) {
            for (int x = 0; x < d.Width; x++) {
                GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
                canvas.pixels[static_cast<size_t>((d.Top + y) * canvas.width + d.Left + x)] =
                    Color{c.Red, c.Green, c.Blue, 255};
            }
        }
    }
    return canvas;
}

GifFileType* open_gif(const fs::path& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif != nullptr && DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return nullptr;
    }
    return gif;
}

TEST_F(CoreCapture, GifFramesStoreOnlyWhatChanged) {
    BackendInjectKey(KEY_LEFT_CONTROL, true);
    tap(KEY_F12);
    BackendInjectKey(KEY_LEFT_CONTROL, false);
    for (int x = 0; x < 40; x += 2)
        draw_frame(x);
    for (int i = 0; i < 30; i++)
        draw_frame(38); // half a second without change
    BackendInjectKey(KEY_LEFT_CONTROL, true);
    BackendInjectKey(KEY_F12, true);
    draw_frame(38); // the recording stops at this frame's poll
    BackendInjectKey(KEY_F12, false);
    BackendInjectKey(KEY_LEFT_CONTROL, false);

    GifFileType* gif = open_gif(dir / "screenrec001.gif");
    ASSERT_NE(gif, nullptr);
    ASSERT_GE(gif->ImageCount, 3);
    // The first frame is whole; every later one covers no more than the moving square's old and
    // new place: 8 rows, at most 8 + 4 columns.
    EXPECT_EQ(gif->SavedImages[0].ImageDesc.Width, 64);
    EXPECT_EQ(gif->SavedImages[0].ImageDesc.Height, 36);
    for (int i = 1; i < gif->ImageCount; i++) {
        const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
        EXPECT_LE(d.Width, 12) << "frame " << i;
        EXPECT_EQ(d.Height, 8) << "frame " << i;
        EXPECT_EQ(d.Top, 10) << "frame " << i;
        EXPECT_LE(d.Left + d.Width, 64) << "frame " << i;
    }
    // The still half second is no frame of its own: the last frame stays for it.
    GraphicsControlBlock last{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, gif->ImageCount - 1, &last), GIF_OK);
    EXPECT_GE(last.DelayTime, 50);
    // Drawn over each other, the frames give the last picture: the square at x = 38.
    GifCanvas canvas = composite(gif, gif->ImageCount);
    for (int y = 0; y < 36; y++) {
        for (int x = 0; x < 64; x++) {
            bool red = x >= 38 && x < 46 && y >= 10 && y < 18;
            Color c = canvas.pixels[static_cast<size_t>(y * 64 + x)];
            ASSERT_TRUE(ColorIsEqual(c, red ? RED : BLUE)) << x << ", " << y;
        }
    }
    int error = 0;
    DGifCloseFile(gif, &error);
}

// Presses F12 with one Ctrl key held, or none (KEY_NULL).
void tap_f12_with(int ctrl) {
    if (ctrl != KEY_NULL) BackendInjectKey(ctrl, true);
    tap(KEY_F12);
    if (ctrl != KEY_NULL) BackendInjectKey(ctrl, false);
}

// One counter numbers screenshots and recordings; it counts up when a recording starts and the
// recording is named when it stops. Only the left Ctrl key records: with the right one F12
// takes a screenshot. A recording still going when the window closes is kept.
TEST_F(CoreCapture, RecordingsAndScreenshotsShareOneCounter) {
    struct Case {
        const char* what;
        std::vector<int> presses; // the Ctrl key held for each F12, KEY_NULL for none
        bool close_while_recording;
        std::vector<std::string> files; // what the folder holds at the end, counting from 0
    };
    const Case cases[] = {
        {"a screenshot, then a recording",
         {KEY_NULL, KEY_LEFT_CONTROL, KEY_LEFT_CONTROL, KEY_NULL},
         false,
         {"screenrec002.gif", "screenshot000.png", "screenshot002.png"}},
        {"a screenshot while recording",
         {KEY_LEFT_CONTROL, KEY_NULL, KEY_LEFT_CONTROL},
         false,
         {"screenrec002.gif", "screenshot001.png"}},
        {"right Ctrl",
         {KEY_RIGHT_CONTROL, KEY_RIGHT_CONTROL},
         false,
         {"screenshot000.png", "screenshot001.png"}},
        {"the window closed while recording", {KEY_LEFT_CONTROL}, true, {"screenrec001.gif"}},
    };
    CloseWindow();
    mode_t old_umask = umask(022);
    int first_number = -1; // the counter outlives the window, so each case starts further on
    for (const Case& c : cases) {
        const fs::path folder = dir / std::to_string(&c - cases);
        fs::create_directories(folder);
        fs::current_path(folder);
        InitWindow(64, 36, "capture");
        ASSERT_TRUE(IsWindowReady());
        // A first screenshot shows where the counter stands.
        tap_f12_with(KEY_NULL);
        std::vector<std::string> first = visible_files(folder);
        ASSERT_EQ(first.size(), 1u) << c.what;
        first_number = std::stoi(first[0].substr(strlen("screenshot"), 3));
        fs::remove(folder / first[0]);
        for (int ctrl : c.presses)
            tap_f12_with(ctrl);
        if (!c.close_while_recording) draw_frame(0);
        CloseWindow();
        std::vector<std::string> want;
        for (const std::string& name : c.files) {
            size_t digits = name.find_first_of("0123456789");
            char number[4];
            snprintf(number, sizeof(number), "%03d",
                     first_number + 1 + std::stoi(name.substr(digits, 3)));
            want.push_back(name.substr(0, digits) + number + name.substr(digits + 3));
        }
        std::vector<std::string> have = visible_files(folder);
        std::sort(have.begin(), have.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(have, want) << c.what;
        for (const std::string& name : have) {
            struct stat st {};
            ASSERT_EQ(stat((folder / name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0644u) << c.what << ": " << name;
        }
    }
    umask(old_umask);
    fs::current_path(dir);
    InitWindow(64, 36, "capture"); // for TearDown
}

// The lower-left mark shows on the screen in every second half second since the window opened,
// and never reaches the file.
TEST_F(CoreCapture, TheRecordingMarkBlinksOnScreenOnly) {
    CloseWindow();
    InitWindow(160, 90, "capture");
    ASSERT_TRUE(IsWindowReady());
    BackendInjectKey(KEY_LEFT_CONTROL, true);
    BackendInjectKey(KEY_F12, true);
    draw_frame(0); // the recording starts at this frame's poll
    BackendInjectKey(KEY_F12, false);
    BackendInjectKey(KEY_LEFT_CONTROL, false);
    int lit_frames = 0;
    int dark_frames = 0;
    for (int frame = 0; frame < 70; frame++) {
        const double before = GetTime();
        draw_frame(0);
        Image screen = LoadImageFromScreen();
        const double after = GetTime();
        bool mark = ColorIsEqual(GetImageColor(screen, 30, 90 - 20), MAROON);
        UnloadImage(screen);
        const long half_before = static_cast<long>(before / 0.5);
        const long half_after = static_cast<long>(after / 0.5);
        if (half_before == half_after) { // not drawn across a change: the mark is known
            EXPECT_EQ(mark, half_before % 2 == 1) << "frame " << frame << " at " << before;
            (mark ? lit_frames : dark_frames)++;
        }
        usleep(25000);
    }
    EXPECT_GT(lit_frames, 10);
    EXPECT_GT(dark_frames, 10);
    BackendInjectKey(KEY_LEFT_CONTROL, true);
    tap(KEY_F12);
    BackendInjectKey(KEY_LEFT_CONTROL, false);
    draw_frame(0);
    Image after = LoadImageFromScreen();
    EXPECT_TRUE(ColorIsEqual(GetImageColor(after, 30, 90 - 20), BLUE)) << "the mark stays";
    UnloadImage(after);

    GifFileType* gif = open_gif(dir / "screenrec001.gif");
    ASSERT_NE(gif, nullptr);
    for (int i = 1; i <= gif->ImageCount; i++) {
        GifCanvas canvas = composite(gif, i);
        Color c = canvas.pixels[static_cast<size_t>((90 - 20) * 160 + 30)];
        EXPECT_TRUE(ColorIsEqual(c, BLUE)) << "the mark is in frame " << i - 1;
    }
    int error = 0;
    DGifCloseFile(gif, &error);
}

} // namespace
