// SPDX-License-Identifier: MIT
/*
 * platform.h - what the backend's modules ask of the system below them: a window, its events,
 * a clock, a renderer and an audio device. Not raylib API: game code never includes this.
 *
 * NOTES:
 *   raylib keeps its platform code apart from its modules (src/platforms/rcore_desktop_*.c);
 *   so do we. The modules (rcore, rtextures, rtext, raudio) call only these functions and never
 *   see SDL. The SDL implementation is spread over three files: platform_sdl.cpp (window,
 *   events, clock, injected test input), render_sdl.cpp (textures and drawing on the SDL
 *   renderer) and platform_sdl_audio.cpp (the playback device). Like raylib's platform files,
 *   they read and write the core's record CORE where a raylib one would.
 *   Events arrive at the core through the core_on_*() functions of rcore_internal.h, already in
 *   raylib's key and button codes.
 */
#ifndef PLATFORM_H
#define PLATFORM_H

#include <cstdint>

#include "raylib.h"

// A texture on the renderer. Opaque to the modules: only the render functions look inside.
struct GpuTexture;

//----------------------------------------------------------------------------------------------
// Window, events and clock (platform_sdl.cpp)
//----------------------------------------------------------------------------------------------

// Starts the video and event systems and checks that a display is there to show a window on;
// false, with a warning given, when not.
bool platform_init(void);

// Stops what platform_init() started (nothing when it never succeeded).
void platform_shutdown(void);

// Opens the window and its renderer for the ConfigFlags in CORE.window, cleared to black; a
// size of 0 takes the display's. Sets CORE.window's size (the one the window really got) and
// max_texture_size. False when it cannot; platform_close_window() then frees what was made.
bool platform_open_window(int width, int height, const char* title);

// Closes the window and its renderer (the modules' textures must be released before).
void platform_close_window(void);

void platform_set_window_position(int x, int y);
void platform_set_window_size(int width, int height);

// Makes the window fill its display (changing the display's mode to the window's size, as
// raylib's fullscreen does) or an ordinary window again; false when the system refuses.
bool platform_set_fullscreen(bool fullscreen);

// Why the last platform call failed, for a warning.
const char* platform_error(void);

// Takes every event that arrived since the last call and hands it to the core.
void platform_poll_events(void);

// True when an F12 press is waiting among the events not yet polled.
bool platform_screenshot_key_waiting(void);

// A monotonic clock: ticks and ticks per second.
uint64_t platform_ticks(void);
uint64_t platform_tick_frequency(void);

// Test hooks' input, queued as the system would deliver it, seen at the next poll.
void platform_inject_key(int key, bool down);
void platform_inject_mouse_button(int button, bool down, int x, int y);
void platform_inject_mouse_move(int x, int y);
void platform_inject_close_request(void);

//----------------------------------------------------------------------------------------------
// Gamepads (platform_sdl_gamepad.cpp)
//----------------------------------------------------------------------------------------------

// Starts the game controller system the first time it is called after platform_init(); later
// calls do nothing. Pads already plugged in are announced at the next poll. False, with a
// warning, when it cannot start: the game then runs without pads.
bool platform_gamepads_init(void);

// Closes every open pad and stops the game controller system.
void platform_gamepads_shutdown(void);

// Adds mappings in SDL_GameControllerDB's text form, one a line; the number added, or -1.
int platform_add_gamepad_mappings(const char* mappings);

// Rumbles a pad's two motors (0..1) for the milliseconds given; nothing where it cannot.
void platform_gamepad_vibrate(int gamepad, float left, float right, unsigned int milliseconds);

//----------------------------------------------------------------------------------------------
// Renderer (render_sdl.cpp)
//----------------------------------------------------------------------------------------------

// Follows a new window size: CORE.window gets it, and frames are drawn where they come out at
// that size.
void render_fit_window(int width, int height);

// Where drawing goes: a render texture, or null for the window's frame.
void render_use_target(GpuTexture* target);

// Fills the current target with a colour.
void render_clear(Color color);

// Shows the window's frame.
void render_present(void);

// Draws the screen-space quad q[0..3] (clockwise from top-left) with texture coordinates
// uv[0..3] and the tint; texture null draws a flat colour. adding: BLEND_ADD_COLORS.
void render_quad(GpuTexture* texture, const Vector2 q[4], const Vector2 uv[4], Color tint,
                 bool adding);

// The window's frame as RGBA rows (MemFree them), alpha forced opaque; null when unreadable.
unsigned char* render_read_screen(int* width, int* height);

// A texture holding RGBA pixels, nearest-neighbour scaled; opaque: no texel is transparent.
// Null on failure.
GpuTexture* render_create_texture(const unsigned char* rgba, int width, int height, bool opaque);

// A texture to draw into, cleared to transparent black; null on failure.
GpuTexture* render_create_target(int width, int height);

// The texture's pixels as RGBA rows (MemFree them), or null.
unsigned char* render_read_texture(GpuTexture* texture, int width, int height);

void render_destroy_texture(GpuTexture* texture);

//----------------------------------------------------------------------------------------------
// Audio device (platform_sdl_audio.cpp)
//----------------------------------------------------------------------------------------------

// Fills frames stereo float frames of out; called on the device's own thread, locked.
typedef void (*AudioMixFunction)(float* out, int frames);

// Opens the default playback device (float32, the channels and rate given, about buffer_frames
// per call of mix) and starts it; false, with a warning given, when there is none.
bool platform_audio_open(int sample_rate, int channels, int buffer_frames, AudioMixFunction mix);

// Stops and closes the device.
void platform_audio_close(void);

// Name of the audio driver in use.
const char* platform_audio_driver(void);

// Keeps the device's thread out of the mixer while the lock is held (nothing without a device).
void platform_audio_lock(void);
void platform_audio_unlock(void);

#endif // PLATFORM_H
