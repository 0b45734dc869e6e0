// SPDX-License-Identifier: MIT
// test_host.cpp - the test host of the game module.
#include "test_host.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "backend_testing.h"
#include "context.h"
#include "game_api.h"

namespace {

// The folder of this process's game when it runs on the build's assets, or empty.
std::filesystem::path t_private_dir;

// NOTE: the game keeps its run in run.sav in its working directory. Tests that run at the same
// time on the build's assets would see each other's saves, so each gets a folder of its own with
// the assets linked in.
std::string private_dir_with_assets(const std::string& assets_dir) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorrel_host_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return assets_dir;
    t_private_dir = pattern;
    std::error_code ignored;
    std::filesystem::create_directory_symlink(std::filesystem::path(assets_dir) / "assets",
                                              t_private_dir / "assets", ignored);
    return pattern;
}

} // namespace

void host_open(const std::string& work_dir) {
    const std::string dir =
        work_dir == host_default_dir() ? private_dir_with_assets(work_dir) : work_dir;
    if (!dir.empty() && chdir(dir.c_str()) != 0) TraceLog(LOG_WARNING, "HOST: no dir");
    context().files = host_files_posix(); // autosave in the work folder, as the program has it
    game_init_window();
    BackendSetFixedFrameTime(1.0f / 60.0f);
    game_init();
}

void host_close() {
    game_shutdown();
    game_shutdown_window();
    if (!t_private_dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(t_private_dir, ignored);
        t_private_dir.clear();
    }
}

void host_key_down(int key) {
    BackendInjectKey(key, true);
}
void host_key_up(int key) {
    BackendInjectKey(key, false);
}
void host_mouse_move(float x, float y) {
    BackendInjectMouseMove(x, y);
}
void host_mouse_down() {
    BackendInjectMouseButton(MOUSE_BUTTON_LEFT, true);
}
void host_mouse_up() {
    BackendInjectMouseButton(MOUSE_BUTTON_LEFT, false);
}
void host_request_close() {
    BackendInjectCloseRequest();
}

bool host_frame() {
    if (!game_should_run()) return false;
    game_update();
    return true;
}

int host_frames(int n) {
    int run = 0;
    while (run < n && host_frame())
        ++run;
    return run;
}

void host_tap(int key) {
    host_key_down(key);
    host_frame();
    host_key_up(key);
    host_frame();
}

Image host_capture() {
    return LoadImageFromScreen();
}

std::string host_default_dir() {
    return GAME_BINARY_DIR "/src/main_release";
}
