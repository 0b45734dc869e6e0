// SPDX-License-Identifier: MIT
// test_host.h - a host of the game module for tests: it drives the module through its host
// functions, headless, with a fixed frame time, injecting keys and clicks frame by frame.
//
// Input reaches the game as it does in the shipped program: raylib polls events at the end of
// each frame, in EndDrawing. So input injected before a host_frame() is seen by that frame's
// last checks (F5, the force-reload and force-restart queries) and by the screen branch of the
// frame after it.
#pragma once

#include <string>

#include "raylib.h"

// Opens the window and audio device as the shipped program does, fixes the frame time at 1/60 s,
// enters `work_dir` (where assets/ is looked for) and calls game_init. For host_default_dir() it
// enters a fresh folder of its own instead, with that folder's assets linked in, so no test sees
// another's save; host_close removes it.
void host_open(const std::string& work_dir);

// Shuts the game down and closes the window.
void host_close();

void host_key_down(int key);
void host_key_up(int key);
void host_mouse_move(float x, float y);
void host_mouse_down();
void host_mouse_up();
void host_request_close();

// Runs one frame if the game wants to run; false when it does not (nothing is run then).
bool host_frame();

// Runs n frames (stops early when the game ends); returns the number run.
int host_frames(int n);

// Presses a key for one frame and releases it in the next (two frames).
void host_tap(int key);

// The last drawn frame.
Image host_capture();

// The directory the game's assets were copied to in the build tree.
std::string host_default_dir();
