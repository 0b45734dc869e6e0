// SPDX-License-Identifier: MIT
// test_host.cpp - the test host of the game module.
#include "test_host.h"

#include <unistd.h>

#include "backend_testing.h"
#include "game_api.h"

void host_open(const std::string& work_dir) {
    if (!work_dir.empty() && chdir(work_dir.c_str()) != 0) TraceLog(LOG_WARNING, "HOST: no dir");
    game_init_window();
    BackendSetFixedFrameTime(1.0f / 60.0f);
    game_init();
}

void host_close() {
    game_shutdown();
    game_shutdown_window();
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
