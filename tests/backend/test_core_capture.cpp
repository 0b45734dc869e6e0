// SPDX-License-Identifier: MIT
// F12 screenshots and Ctrl+F12 GIF recordings, written to the working directory InitWindow saw.
#include <cstdlib>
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

TEST_F(CoreCapture, CtrlF12RecordsAnAnimatedGif) {
    BackendInjectKey(KEY_LEFT_CONTROL, true);
    tap(KEY_F12);
    for (int x = 0; x < 40; x += 2)
        draw_frame(x); // 20 frames of 1/60 s: 10 GIF frames
    tap(KEY_F12);
    BackendInjectKey(KEY_LEFT_CONTROL, false);
    draw_frame(0);
    EXPECT_FALSE(fs::exists(dir / "screenshot000.png"));

    int error = 0;
    GifFileType* gif = DGifOpenFileName((dir / "screenrec000.gif").c_str(), &error);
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

    GifFileType* gif = open_gif(dir / "screenrec000.gif");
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

TEST_F(CoreCapture, RecordingsAndScreenshotsShareOneCounterAndMode) {
    mode_t old_umask = umask(022);
    tap(KEY_F12);
    BackendInjectKey(KEY_LEFT_CONTROL, true);
    tap(KEY_F12);
    tap(KEY_F12);
    BackendInjectKey(KEY_LEFT_CONTROL, false);
    tap(KEY_F12);
    umask(old_umask);

    EXPECT_TRUE(fs::exists(dir / "screenshot000.png"));
    EXPECT_TRUE(fs::exists(dir / "screenrec001.gif"));
    EXPECT_TRUE(fs::exists(dir / "screenshot002.png"));
    EXPECT_FALSE(fs::exists(dir / "screenrec000.gif"));
    struct stat st {};
    ASSERT_EQ(stat((dir / "screenrec001.gif").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// The lower-left mark blinks on the screen, a quarter second on and off, and never reaches the
// file.
TEST_F(CoreCapture, TheRecordingMarkBlinksOnScreenOnly) {
    CloseWindow();
    InitWindow(160, 90, "capture");
    ASSERT_TRUE(IsWindowReady());
    BackendInjectKey(KEY_LEFT_CONTROL, true);
    BackendInjectKey(KEY_F12, true);
    draw_frame(0); // the recording starts at this frame's poll
    BackendInjectKey(KEY_F12, false);
    BackendInjectKey(KEY_LEFT_CONTROL, false);
    for (int frame = 0; frame < 60; frame++) {
        draw_frame(0);
        Image screen = LoadImageFromScreen();
        bool mark = ColorIsEqual(GetImageColor(screen, 30, 90 - 20), MAROON);
        UnloadImage(screen);
        EXPECT_EQ(mark, (frame / 15) % 2 == 1) << "frame " << frame;
    }
    BackendInjectKey(KEY_LEFT_CONTROL, true);
    tap(KEY_F12);
    BackendInjectKey(KEY_LEFT_CONTROL, false);
    draw_frame(0);
    Image after = LoadImageFromScreen();
    EXPECT_TRUE(ColorIsEqual(GetImageColor(after, 30, 90 - 20), BLUE)) << "the mark stays";
    UnloadImage(after);

    GifFileType* gif = open_gif(dir / "screenrec000.gif");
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
