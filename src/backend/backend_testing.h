// SPDX-License-Identifier: MIT
/*
 * backend_testing.h - hooks of our backend for headless tests and the test host. Not raylib API:
 * game code never includes this.
 *
 * Injected input is pushed as SDL events and takes effect at the next PollInputEvents(), the one
 * EndDrawing() makes or an explicit call, exactly like real input.
 */
#ifndef BACKEND_TESTING_H
#define BACKEND_TESTING_H

#include "raylib.h"

#if defined(__cplusplus)
extern "C" {
#endif

// With seconds > 0, EndDrawing() no longer waits and GetFrameTime() reports exactly this value;
// 0 restores real frame pacing.
void BackendSetFixedFrameTime(float seconds);

void BackendInjectKey(int key, bool down);              // a raylib KEY_* going down or up
void BackendInjectMouseButton(int button, bool down);   // a raylib MOUSE_BUTTON_* down or up
void BackendInjectMouseMove(float x, float y);          // pointer to window pixel (x, y)
void BackendInjectCloseRequest(void);                   // the window's close button

// Mixes frameCount stereo frames of everything playing into out (2 floats per frame), as the
// audio device would, advancing the sounds. Works with or without an audio device.
void BackendMixAudio(float* out, int frameCount);

#if defined(__cplusplus)
}
#endif

#endif // BACKEND_TESTING_H
