// SPDX-License-Identifier: MIT
/*
 * rcore_internal.h - state and helpers shared by the backend's modules (core, shapes, textures,
 * text, audio). Not raylib API: game code never includes this.
 *
 * NOTES:
 *   All core state lives in the one record CORE, grouped by concern. Textures are the
 *   platform's GPU textures kept in a table; a raylib Texture's id is its slot number + 1, so
 *   id 0 stays "no texture". Every quad goes through draw_quad(), which applies the active 2D
 *   camera, so rotation, zoom and offset take one path for shapes, sprites and text alike.
 *
 * DEPENDENCIES: raylib.h (public types), the platform's GpuTexture.
 */
#ifndef RCORE_INTERNAL_H
#define RCORE_INTERNAL_H

#include <cstdint>

#include "raylib.h"

struct GpuTexture; // platforms/platform.h

//----------------------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------------------
#define MAX_KEYBOARD_KEYS 512       // raylib key codes are below this
#define MAX_MOUSE_BUTTONS 8         // raylib mouse buttons are below this
#define MAX_KEY_PRESSED_QUEUE 16    // keys remembered per frame for GetKeyPressed()
#define MAX_DEFERRED_RELEASES 16    // releases held back one frame (see PollInputEvents)
#define MAX_TEXTURE_DIMENSION 16384 // cap when the renderer reports no limit of its own
#define MAX_IMAGE_PIXELS (1 << 26)  // largest image we decode: 64 Mpixels, 256 MiB as RGBA
#define MAX_GAMEPADS 4              // gamepads 0..3, as raylib numbers them
#define MAX_GAMEPAD_AXES 8          // axis slots per gamepad (raylib's GamepadAxis is below 6)
#define MAX_GAMEPAD_BUTTONS 32      // button slots per gamepad (raylib's GamepadButton below 18)
#define MAX_GAMEPAD_NAME 64         // bytes kept of a gamepad's name, terminator included

//----------------------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------------------

// One loaded texture. Its pixels live only on the renderer; LoadImageFromTexture() reads them
// back from there.
struct TextureSlot {
    GpuTexture* handle; // null when the slot is free
    bool render_target; // a render texture's colour buffer: stored bottom row first for raylib
    int width;          // pixels
    int height;         // pixels
};

// A deferred button or key release: which input and whether it is a mouse button.
struct DeferredRelease {
    int code;      // raylib key code or mouse button
    bool is_mouse; // true for a mouse button
};

// Everything the core keeps, grouped as raylib's core does.
struct CoreData {
    struct {
        bool ready;           // InitWindow succeeded and CloseWindow has not run
        bool should_close;    // close button, quit signal or exit key seen
        unsigned int flags;   // ConfigFlags given before InitWindow
        int width;            // current window width in pixels
        int height;           // current window height in pixels
        int max_texture_size; // largest texture side the renderer accepts
        unsigned int serial;  // counts the windows opened, to tell this one's textures apart
        char base_path[1024]; // working directory at InitWindow, where screenshots go
    } window;
    struct {
        struct {
            int exit_key;                             // key that closes; 0 = none
            char current_state[MAX_KEYBOARD_KEYS];    // 1 while down, as of the last poll
            char previous_state[MAX_KEYBOARD_KEYS];   // state one poll earlier
            int pressed_queue[MAX_KEY_PRESSED_QUEUE]; // keys that went down in the last poll
            int pressed_queue_count;                  // entries left in pressed_queue
        } keyboard;
        struct {
            Vector2 position;                       // pointer in window pixels
            char current_state[MAX_MOUSE_BUTTONS];  // 1 while down, as of the last poll
            char previous_state[MAX_MOUSE_BUTTONS]; // state one poll earlier
        } mouse;
        DeferredRelease deferred[MAX_DEFERRED_RELEASES]; // releases to apply at the next poll
        int deferred_count;                              // entries in deferred
        struct {
            bool ready[MAX_GAMEPADS];                  // a gamepad is connected in the slot
            char name[MAX_GAMEPADS][MAX_GAMEPAD_NAME]; // its name, as the mapping gives it
            int axis_count[MAX_GAMEPADS];              // axes it reports
            char current_state[MAX_GAMEPADS][MAX_GAMEPAD_BUTTONS];  // 1 while down
            char previous_state[MAX_GAMEPADS][MAX_GAMEPAD_BUTTONS]; // one poll earlier
            float axis_state[MAX_GAMEPADS][MAX_GAMEPAD_AXES];       // -1..1 as last reported
            int last_button_pressed;             // the button that went down last, while still held
            int deferred[MAX_DEFERRED_RELEASES]; // gamepad * MAX_GAMEPAD_BUTTONS + button
            int deferred_count;                  // entries in deferred
        } gamepad;
    } input;
    struct {
        uint64_t base_counter;      // platform clock ticks at InitWindow
        double current;             // time of the latest measurement, seconds
        double previous;            // time of the measurement before
        double update;              // BeginDrawing minus the previous EndDrawing
        double draw;                // EndDrawing minus BeginDrawing
        double frame;               // whole last frame: update + draw + wait
        double target;              // wanted seconds per frame; 0 = no limit
        float fixed_frame;          // > 0: tests' fixed frame time, no waiting
        unsigned int frame_counter; // frames ended since InitWindow
    } time;
    struct {
        Camera2D camera; // camera of the current BeginMode2D
        float cos;       // cosine of the camera's rotation, worked out once per BeginMode2D
        float sin;       // sine of the same
        bool active;     // inside BeginMode2D/EndMode2D
        bool drawing;    // inside BeginDrawing/EndDrawing
        GpuTexture* texture_target; // the render texture of BeginTextureMode, or null
        int blend;                  // BlendMode of BeginBlendMode; BLEND_ALPHA outside it
    } mode;
    struct {
        int screenshot_counter; // number in the next screenshotNNN.png or screenrecNNN.gif
        bool gif_recording;     // Ctrl+F12 recording in progress
        double gif_pending;     // seconds since the last GIF frame was taken
        unsigned char* frame;   // RGBA copy of the frame just presented, when F12 was waiting
        int frame_width;        // pixels of frame
        int frame_height;       // pixels of frame
    } capture;
    struct {
        TextureSlot* slots; // texture table, slot i holds texture id i + 1
        int capacity;       // slots allocated
        // NOTE: the id of an unloaded texture is handed out again, as OpenGL does with texture
        // names, so the table stays as large as the most textures loaded at once.
    } textures;
};

//----------------------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------------------
extern CoreData CORE;

//----------------------------------------------------------------------------------------------
// Declarations (shared between modules)
//----------------------------------------------------------------------------------------------

// Draws the quad p[0..3] (clockwise from top-left, in current drawing coordinates) with the
// texture coordinates uv[0..3] (0..1) and the tint; texture null draws a flat colour.
void draw_quad(GpuTexture* texture, const Vector2 p[4], const Vector2 uv[4], Color tint);

// The GPU texture of a raylib texture id, or null when it has none (never loaded, unloaded, or
// released by CloseWindow). The text module checks its cached default font with this.
GpuTexture* texture_handle(unsigned int id);

// Releases every loaded texture (CloseWindow does this before the renderer goes).
void unload_all_textures(void);

// Pixel data of the window's back buffer as RGBA rows, alpha forced opaque; null when no window.
unsigned char* read_screen_rgba(int* width, int* height);

// Input as the platform delivers it, in raylib's codes (rcore.cpp). Codes raylib does not name
// (KEY_NULL, a negative button) are ignored.
void core_on_key(int key, bool down);
void core_on_mouse_button(int button, bool down);
void core_on_mouse_move(float x, float y);
void core_on_close_request(void);

// Gamepads as the platform delivers them, in raylib's numbers (rcore.cpp): a slot 0..3, a
// GamepadButton, a GamepadAxis with its value in -1..1 (triggers rest at -1).
void core_on_gamepad_connected(int gamepad, const char* name, int axis_count);
void core_on_gamepad_disconnected(int gamepad);
void core_on_gamepad_button(int gamepad, int button, bool down);
void core_on_gamepad_axis(int gamepad, int axis, float value);

// GIF recording (rgif.cpp). Frames are RGBA of any size (cropped or padded to the size given to
// gif_begin). A frame's display time is only known when the next one comes, so each call passes
// how long the frame before it was shown, in hundredths of a second. The file is written into
// the folder as it goes but gets its name only at gif_end, so it appears when the recording
// stops, as raylib's does.
bool gif_begin(const char* folder, int width, int height);
void gif_add_frame(const unsigned char* rgba, int width, int height, int previous_shown_cs);
bool gif_end(int last_shown_cs, const char* file_name);

#endif // RCORE_INTERNAL_H
