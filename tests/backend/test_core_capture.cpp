// F12 screenshots and Ctrl+F12 GIF recordings, written to the working directory InitWindow saw.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gif_lib.h>
#include <gtest/gtest.h>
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
        dir = fs::path(GAME_BINARY_DIR) / "core_capture_work";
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

} // namespace
