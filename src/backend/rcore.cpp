// SPDX-License-Identifier: MIT
/*
 * rcore.cpp - window, frame loop, timing, input, 2D camera and screen capture (raylib's core).
 *
 * NOTES:
 *   Everything is drawn straight into the window's back buffer, as raylib does, with no render
 *   target copied into it every frame; only while the window's buffer is not the size last
 *   reported for the window is a target of that size drawn into and copied. Screen read-backs
 * (LoadImageFromScreen, screenshots, GIF frames) read that buffer. A screenshot is taken after the
 * frame is presented, when OpenGL no longer promises the buffer's content, so a frame with an F12
 * press waiting in the event queue is copied just before it is presented and the screenshot saves
 * that copy. EndDrawing() presents, waits out the rest of the target frame time, then polls input,
 * and only then handles F12 (screenshot) and Ctrl+F12 (GIF recording), as raylib does. A key (or
 * button) that goes down and up between two polls is reported pressed in the first frame and
 * released in the next, so a quick tap is never lost. Without a display InitWindow() warns and
 * leaves the core not ready: WindowShouldClose() is true from then on and every other call does
 * nothing. The window, its events, the clock and the renderer are the platform's
 * (platforms/platform.h).
 *
 * DEPENDENCIES: the platform (window, events, clock, renderer), rtextures (ExportImage), rgif (GIF
 * writer).
 */
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "backend_extensions.h"
#include "backend_testing.h"
#include "platforms/platform.h"
#include "rcore_internal.h"
#include "rutils_internal.h"

//----------------------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------------------
#define GIF_MIN_DELAY_CS 2          // viewers slow down anything shorter than 2/100 s
#define SPIN_WAIT_SECONDS 0.002     // the tail of a WaitTime() is spun, because sleeps overshoot
#define PACING_SPIN_SECONDS 0.00015 // the tail of a frame's wait, spun for the same reason

//----------------------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------------------
CoreData CORE = {};
//----------------------------------------------------------------------------------------------
// Declarations
//----------------------------------------------------------------------------------------------
static void finish_frame_timing(void);
static void bench_log(const char* what, unsigned int frame);
static void handle_capture_keys(void);
static void capture_gif_frame(void);
static void finish_gif_recording(int last_shown_cs);
static void draw_recording_mark(void);
static void begin_gamepad_poll(void);
static bool recording_mark_steady(void);

//----------------------------------------------------------------------------------------------
// Definitions: window
//----------------------------------------------------------------------------------------------

// Stores configuration flags for the next InitWindow().
void SetConfigFlags(unsigned int flags) {
    CORE.window.flags |= flags;
}

// Resets everything but the settings that outlive a window (flags, target FPS, fixed frame).
static void reset_core_state(void) {
    CoreData kept = CORE;
    CORE = CoreData{};
    CORE.window.flags = kept.window.flags;
    CORE.time.target = kept.time.target;
    CORE.time.fixed_frame = kept.time.fixed_frame;
    CORE.textures = kept.textures;
    CORE.window.serial = kept.window.serial;
    CORE.capture.screenshot_counter = kept.capture.screenshot_counter;
    CORE.input.keyboard.exit_key = KEY_ESCAPE;
}

// Opens the window and its renderer; on failure warns and leaves the core not ready.
void InitWindow(int width, int height, const char* title) {
    if (CORE.window.ready) return;
    TraceLog(LOG_INFO, "Initializing raylib %s", RAYLIB_VERSION);
    TraceLog(LOG_INFO, "Platform backend: DESKTOP (SDL)");
    reset_core_state();
    CORE.window.width = width; // reported even when no window can be opened, as raylib does
    CORE.window.height = height;
    bench_log("init", 0);
    if (!platform_init()) return;
    bench_log("video", 0);
    if (!platform_open_window(width, height, title)) {
        TraceLog(LOG_WARNING, "SYSTEM: Failed to create window: %s", platform_error());
        CloseWindow();
        return;
    }
    if (getcwd(CORE.window.base_path, sizeof(CORE.window.base_path)) == nullptr) {
        strcpy(CORE.window.base_path, ".");
    }
    CORE.time.base_counter = platform_ticks();
    CORE.window.ready = true;
    CORE.window.serial++;
    bench_log("window", 0);
    TraceLog(LOG_INFO, "DISPLAY: Device initialized successfully");
    TraceLog(LOG_INFO, "    > Screen size:  %i x %i", CORE.window.width, CORE.window.height);
}

// Closes the window and releases everything the core and the textures hold.
void CloseWindow(void) {
    if (CORE.capture.gif_recording) finish_gif_recording(GIF_MIN_DELAY_CS);
    unload_all_textures();
    platform_close_window();
    bool was_ready = CORE.window.ready;
    CORE.window.ready = false;
    platform_shutdown();
    if (was_ready) TraceLog(LOG_INFO, "Window closed successfully");
}

// True after a close request or the exit key, and always when there is no window.
bool WindowShouldClose(void) {
    return !CORE.window.ready || CORE.window.should_close;
}

// True between a successful InitWindow() and CloseWindow().
bool IsWindowReady(void) {
    return CORE.window.ready;
}

// Moves the window on the desktop.
void SetWindowPosition(int x, int y) {
    if (CORE.window.ready) platform_set_window_position(x, y);
}

// Resizes the window; the new size is reported at once, as raylib does.
void SetWindowSize(int width, int height) {
    if (!CORE.window.ready) return;
    platform_set_window_size(width, height);
}

// Current window width in pixels (0 without a window).
int GetScreenWidth(void) {
    return CORE.window.width;
}

// Current window height in pixels (0 without a window).
int GetScreenHeight(void) {
    return CORE.window.height;
}

//----------------------------------------------------------------------------------------------
// Definitions: timing
//----------------------------------------------------------------------------------------------

// Sets the frame rate EndDrawing() holds to; below 1 means no limit.
void SetTargetFPS(int fps) {
    CORE.time.target = fps < 1 ? 0.0 : 1.0 / fps;
    TraceLog(LOG_INFO, "TIMER: Target time per frame: %02.03f milliseconds",
             CORE.time.target * 1000.0);
}

// Seconds the last whole frame took (or the fixed frame time of tests).
float GetFrameTime(void) {
    if (CORE.time.fixed_frame > 0.0f) return CORE.time.fixed_frame;
    return static_cast<float>(CORE.time.frame);
}

// Seconds since InitWindow().
double GetTime(void) {
    if (CORE.time.base_counter == 0) CORE.time.base_counter = platform_ticks();
    uint64_t elapsed = platform_ticks() - CORE.time.base_counter;
    return static_cast<double>(elapsed) / static_cast<double>(platform_tick_frequency());
}

// Sleeps for the time given, if any, going on after a signal.
static void sleep_seconds(double seconds) {
    if (seconds <= 0.0) return;
    timespec request;
    request.tv_sec = static_cast<time_t>(seconds);
    request.tv_nsec = static_cast<long>((seconds - static_cast<double>(request.tv_sec)) * 1e9);
    while (nanosleep(&request, &request) != 0 && errno == EINTR) {}
}

// Halts the program: sleeps most of the time, then spins the last moment for precision.
void WaitTime(double seconds) {
    if (seconds <= 0.0) return;
    double end = GetTime() + seconds;
    sleep_seconds(seconds - SPIN_WAIT_SECONDS);
    while (GetTime() < end) {}
}

// Waits out the rest of the frame: sleeps through all but its last moment and spins only that.
// NOTE: a sleep overshoots by some tens of microseconds; spinning through a fixed 2 ms of every
// frame cost more CPU than all of a menu frame's drawing, so only PACING_SPIN_SECONDS is spun.
static void wait_rest_of_frame(double seconds) {
    double end = GetTime() + seconds;
    sleep_seconds(seconds - PACING_SPIN_SECONDS);
    while (GetTime() < end) {}
}

// Measures the frame just drawn and waits so that it lasts at least the target time.
static void finish_frame_timing(void) {
    CORE.time.current = GetTime();
    CORE.time.draw = CORE.time.current - CORE.time.previous;
    CORE.time.previous = CORE.time.current;
    CORE.time.frame = CORE.time.update + CORE.time.draw;
    if (CORE.time.fixed_frame <= 0.0f && CORE.time.frame < CORE.time.target) {
        wait_rest_of_frame(CORE.time.target - CORE.time.frame);
        CORE.time.current = GetTime();
        CORE.time.frame += CORE.time.current - CORE.time.previous;
        CORE.time.previous = CORE.time.current;
    }
}

//----------------------------------------------------------------------------------------------
// Definitions: drawing and camera
//----------------------------------------------------------------------------------------------

// Starts a frame: measures the time outside drawing and drops any camera left active.
void BeginDrawing(void) {
    if (!CORE.window.ready) return;
    CORE.time.current = GetTime();
    CORE.time.update = CORE.time.current - CORE.time.previous;
    CORE.time.previous = CORE.time.current;
    CORE.mode.active = false;
    CORE.mode.drawing = true;
    CORE.mode.texture_target = nullptr;
    render_use_target(nullptr);
    if (CORE.time.frame_counter == 0) bench_log("first_draw", 0);
}

// For scripts/bench.sh: with VORREL_BENCH_LOG naming a file, the wall-clock time (CLOCK_REALTIME,
// nanoseconds) of the steps of start-up (InitWindow entered, the video system started, the window
// open, the first BeginDrawing) and of the first and every tenth presented frame are appended to
// it with the resident memory at that moment, which the script sets against the moment it started
// the program and against the process's CPU times. Without the variable nothing is written.
static void bench_log(const char* what, unsigned int frame) {
    static FILE* file = nullptr;
    static bool checked = false;
    if (!checked) {
        checked = true;
        const char* path = getenv("VORREL_BENCH_LOG");
        if (path != nullptr && path[0] != '\0') file = fopen(path, "a");
    }
    if (file == nullptr) return;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // The fourth field: the process's resident memory then, in KiB.
    long pages = 0;
    long resident = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        fclose(statm);
    }
    fprintf(file, "%s %u %lld %ld\n", what, frame,
            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
            resident * (sysconf(_SC_PAGESIZE) / 1024));
    fflush(file);
}

// Shows the frame, first copying it when a screenshot is about to be asked for.
static void present(void) {
    if (platform_screenshot_key_waiting()) {
        MemFree(CORE.capture.frame);
        CORE.capture.frame =
            read_screen_rgba(&CORE.capture.frame_width, &CORE.capture.frame_height);
    }
    render_present();
}

// Ends a frame: present, wait for the frame time, poll input, then the capture keys.
void EndDrawing(void) {
    if (!CORE.window.ready) return;
    CORE.mode.active = false;
    CORE.mode.drawing = false;
    if (CORE.capture.gif_recording) {
        capture_gif_frame();
        draw_recording_mark();
    }
    present();
    unsigned int shown = CORE.time.frame_counter + 1;
    if (shown == 1 || shown % 10 == 0) bench_log("frame", shown);
    finish_frame_timing();
    PollInputEvents();
    CORE.time.frame_counter++;
    handle_capture_keys();
    MemFree(CORE.capture.frame);
    CORE.capture.frame = nullptr;
}

// Fills the whole target with a colour.
void ClearBackground(Color color) {
    if (!CORE.window.ready) return;
    render_clear(color);
}

// Makes the camera's transform apply to everything drawn until EndMode2D().
void BeginMode2D(Camera2D camera) {
    CORE.mode.camera = camera;
    CORE.mode.cos = cosf(camera.rotation * DEG2RAD);
    CORE.mode.sin = sinf(camera.rotation * DEG2RAD);
    CORE.mode.active = true;
}

// Back to drawing in window pixels.
void EndMode2D(void) {
    CORE.mode.active = false;
}

// Draws into a render texture until EndTextureMode(), with no camera, as raylib does.
void BeginTextureMode(RenderTexture2D target) {
    GpuTexture* texture = texture_handle(target.texture.id);
    if (!CORE.window.ready || texture == nullptr) return;
    CORE.mode.active = false;
    CORE.mode.texture_target = texture;
    render_use_target(texture);
}

// Back to drawing into the window, with no camera.
void EndTextureMode(void) {
    if (!CORE.window.ready) return;
    CORE.mode.active = false;
    CORE.mode.texture_target = nullptr;
    render_use_target(nullptr);
}

// Blends what is drawn until EndBlendMode() as raylib's mode does. Only the modes this game
// needs are drawn: BLEND_ALPHA and BLEND_ADD_COLORS (the colours added, alpha ignored); any
// other is drawn as BLEND_ALPHA, with one warning.
void BeginBlendMode(int mode) {
    if (mode != BLEND_ALPHA && mode != BLEND_ADD_COLORS) {
        static bool warned = false;
        if (!warned) TraceLog(LOG_WARNING, "RLGL: Blend mode %i not supported here", mode);
        warned = true;
        mode = BLEND_ALPHA;
    }
    CORE.mode.blend = mode;
}

// Back to alpha blending.
void EndBlendMode(void) {
    CORE.mode.blend = BLEND_ALPHA;
}

// World to screen with the rotation's cosine c and sine s given.
static Vector2 world_to_screen(Vector2 position, const Camera2D& camera, float c, float s) {
    float dx = (position.x - camera.target.x) * camera.zoom;
    float dy = (position.y - camera.target.y) * camera.zoom;
    return Vector2{dx * c - dy * s + camera.offset.x, dx * s + dy * c + camera.offset.y};
}

// World to screen: (p - target) * zoom, rotated by the camera's degrees, plus offset.
Vector2 GetWorldToScreen2D(Vector2 position, Camera2D camera) {
    float radians = camera.rotation * DEG2RAD;
    return world_to_screen(position, camera, cosf(radians), sinf(radians));
}

// Screen to world, the inverse of GetWorldToScreen2D (the target when zoom is 0).
Vector2 GetScreenToWorld2D(Vector2 position, Camera2D camera) {
    if (camera.zoom == 0.0f) return camera.target;
    float radians = camera.rotation * DEG2RAD;
    float c = cosf(radians);
    float s = sinf(radians);
    float dx = position.x - camera.offset.x;
    float dy = position.y - camera.offset.y;
    return Vector2{(dx * c + dy * s) / camera.zoom + camera.target.x,
                   (-dx * s + dy * c) / camera.zoom + camera.target.y};
}

// Draws one quad through the active camera.
void draw_quad(GpuTexture* texture, const Vector2 p[4], const Vector2 uv[4], Color tint) {
    if (!CORE.window.ready) return;
    Vector2 q[4];
    for (int i = 0; i < 4; i++) {
        q[i] = CORE.mode.active
                   ? world_to_screen(p[i], CORE.mode.camera, CORE.mode.cos, CORE.mode.sin)
                   : p[i];
    }
    render_quad(texture, q, uv, tint, CORE.mode.blend == BLEND_ADD_COLORS);
}

// The window's back buffer as RGBA rows, alpha opaque (raylib reads the screen the same way).
unsigned char* read_screen_rgba(int* width, int* height) {
    *width = 0;
    *height = 0;
    if (!CORE.window.ready) return nullptr;
    return render_read_screen(width, height);
}

//----------------------------------------------------------------------------------------------
// Definitions: input
//----------------------------------------------------------------------------------------------

// Marks a key or button released, or holds the release back a frame if it went down in this
// same poll, so that its press is still seen.
static void release_input(char* current, const char* previous, int code, bool is_mouse) {
    bool pressed_this_poll = current[code] && !previous[code];
    if (!pressed_this_poll) {
        current[code] = 0;
    } else if (CORE.input.deferred_count < MAX_DEFERRED_RELEASES) {
        CORE.input.deferred[CORE.input.deferred_count++] = DeferredRelease{code, is_mouse};
    }
}

// A key went down (repeats are ignored by the platform) or up.
void core_on_key(int key, bool down) {
    if (key <= KEY_NULL || key >= MAX_KEYBOARD_KEYS) return;
    auto& keyboard = CORE.input.keyboard;
    if (!down) {
        release_input(keyboard.current_state, keyboard.previous_state, key, false);
        return;
    }
    keyboard.current_state[key] = 1;
    if (keyboard.pressed_queue_count < MAX_KEY_PRESSED_QUEUE) {
        keyboard.pressed_queue[keyboard.pressed_queue_count++] = key;
    }
    if (key == keyboard.exit_key) CORE.window.should_close = true;
}

// A mouse button went down or up. NOTE: the pointer position comes from motion events only, so
// an injected click lands where the last injected move put the pointer.
void core_on_mouse_button(int button, bool down) {
    if (button < 0 || button >= MAX_MOUSE_BUTTONS) return;
    auto& mouse = CORE.input.mouse;
    if (down) {
        mouse.current_state[button] = 1;
    } else {
        release_input(mouse.current_state, mouse.previous_state, button, true);
    }
}

// The pointer moved to window pixel (x, y).
void core_on_mouse_move(float x, float y) {
    CORE.input.mouse.position = Vector2{x, y};
}

// The close button or a quit signal.
void core_on_close_request(void) {
    CORE.window.should_close = true;
}

// Applies the releases held back by the previous poll.
static void apply_deferred_releases(void) {
    for (int i = 0; i < CORE.input.deferred_count; i++) {
        DeferredRelease release = CORE.input.deferred[i];
        if (release.is_mouse)
            CORE.input.mouse.current_state[release.code] = 0;
        else
            CORE.input.keyboard.current_state[release.code] = 0;
    }
    CORE.input.deferred_count = 0;
}

// Takes in all input that arrived since the last poll.
void PollInputEvents(void) {
    if (!CORE.window.ready) return;
    auto& input = CORE.input;
    memcpy(input.keyboard.previous_state, input.keyboard.current_state, MAX_KEYBOARD_KEYS);
    memcpy(input.mouse.previous_state, input.mouse.current_state, MAX_MOUSE_BUTTONS);
    input.keyboard.pressed_queue_count = 0;
    apply_deferred_releases();
    begin_gamepad_poll();
    platform_poll_events();
}

// True for a valid raylib key code.
static bool valid_key(int key) {
    return key > KEY_NULL && key < MAX_KEYBOARD_KEYS;
}

// True in the one frame after the key went down.
bool IsKeyPressed(int key) {
    if (!valid_key(key)) return false;
    return !CORE.input.keyboard.previous_state[key] && CORE.input.keyboard.current_state[key];
}

// True while the key is held.
bool IsKeyDown(int key) {
    return valid_key(key) && CORE.input.keyboard.current_state[key];
}

// True in the one frame after the key went up.
bool IsKeyReleased(int key) {
    if (!valid_key(key)) return false;
    return CORE.input.keyboard.previous_state[key] && !CORE.input.keyboard.current_state[key];
}

// The next key that went down in the last frame, oldest first; 0 when none is left.
int GetKeyPressed(void) {
    auto& keyboard = CORE.input.keyboard;
    if (keyboard.pressed_queue_count == 0) return KEY_NULL;
    int key = keyboard.pressed_queue[0];
    memmove(keyboard.pressed_queue, keyboard.pressed_queue + 1,
            static_cast<size_t>(keyboard.pressed_queue_count - 1) * sizeof(int));
    keyboard.pressed_queue_count--;
    return key;
}

// Sets the key that closes the window; 0 (KEY_NULL) means none.
void SetExitKey(int key) {
    CORE.input.keyboard.exit_key = key;
}

// True for a valid raylib mouse button.
static bool valid_button(int button) {
    return button >= 0 && button < MAX_MOUSE_BUTTONS;
}

// True in the one frame after the button went down.
bool IsMouseButtonPressed(int button) {
    if (!valid_button(button)) return false;
    return !CORE.input.mouse.previous_state[button] && CORE.input.mouse.current_state[button];
}

// True while the button is held.
bool IsMouseButtonDown(int button) {
    return valid_button(button) && CORE.input.mouse.current_state[button];
}

// True in the one frame after the button went up.
bool IsMouseButtonReleased(int button) {
    if (!valid_button(button)) return false;
    return CORE.input.mouse.previous_state[button] && !CORE.input.mouse.current_state[button];
}

// True while the button is not held.
bool IsMouseButtonUp(int button) {
    return !IsMouseButtonDown(button);
}

// Pointer position in window pixels.
Vector2 GetMousePosition(void) {
    return CORE.input.mouse.position;
}

// Pointer x in window pixels.
int GetMouseX(void) {
    return static_cast<int>(CORE.input.mouse.position.x);
}

// Pointer y in window pixels.
int GetMouseY(void) {
    return static_cast<int>(CORE.input.mouse.position.y);
}

//----------------------------------------------------------------------------------------------
// Definitions: screen capture
//----------------------------------------------------------------------------------------------

// The file part of a path.
static const char* file_name_part(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Saves the window as a PNG in the working directory InitWindow() saw (directories in the name
// are dropped, as raylib does).
void TakeScreenshot(const char* fileName) {
    if (!CORE.window.ready || fileName == nullptr) return;
    if (strchr(fileName, '\'') != nullptr) {
        TraceLog(LOG_WARNING, "SYSTEM: Provided fileName could be potentially malicious, avoid "
                              "['] character");
        return;
    }
    Image image = {nullptr, 0, 0, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    if (CORE.capture.frame != nullptr) {
        image.data = CORE.capture.frame; // the frame as it was presented
        image.width = CORE.capture.frame_width;
        image.height = CORE.capture.frame_height;
        CORE.capture.frame = nullptr;
    } else {
        image.data = read_screen_rgba(&image.width, &image.height);
    }
    char path[2048];
    snprintf(path, sizeof(path), "%s/%s", CORE.window.base_path, file_name_part(fileName));
    bool saved = image.data != nullptr && ExportImage(image, path);
    MemFree(image.data);
    if (saved)
        TraceLog(LOG_INFO, "SYSTEM: [%s] Screenshot taken successfully", path);
    else
        TraceLog(LOG_WARNING, "SYSTEM: [%s] Screenshot could not be saved", path);
}

// Ends the recording: the file appears under the name the counter gives now.
// NOTE: as in raylib, the counter is counted up when a recording starts and the name is made when
// it stops, so after one screenshot (screenshot000.png) the recording is screenrec002.gif, and a
// screenshot taken while recording moves the recording's number on. raylib drops a recording
// still going when the window closes; ours is kept, like one stopped with Ctrl+F12.
static void finish_gif_recording(int last_shown_cs) {
    auto& capture = CORE.capture;
    capture.gif_recording = false;
    char path[2048];
    snprintf(path, sizeof(path), "%s/screenrec%03i.gif", CORE.window.base_path,
             capture.screenshot_counter);
    if (gif_end(last_shown_cs, path))
        TraceLog(LOG_INFO, "SYSTEM: Finish animated GIF recording");
    else
        TraceLog(LOG_WARNING, "SYSTEM: [%s] Animated GIF recording could not be saved", path);
}

// Starts or stops the GIF recording (Ctrl+F12).
static void toggle_gif_recording(void) {
    auto& capture = CORE.capture;
    if (capture.gif_recording) {
        finish_gif_recording(
            std::max(GIF_MIN_DELAY_CS, static_cast<int>(capture.gif_pending * 100.0)));
        return;
    }
    if (!gif_begin(CORE.window.base_path, CORE.window.width, CORE.window.height)) {
        TraceLog(LOG_WARNING, "SYSTEM: Animated GIF recording could not start in %s",
                 CORE.window.base_path);
        return;
    }
    // Recordings and screenshots are numbered from one counter, as in raylib.
    capture.screenshot_counter++;
    capture.gif_recording = true;
    capture.gif_pending = -1.0;
    TraceLog(LOG_INFO, "SYSTEM: Start animated GIF recording: screenrec%03i.gif",
             capture.screenshot_counter);
}

// Adds the frame about to be presented to the recording, once at least two hundredths of a
// second have gone by since the last one (at 60 FPS that is every second frame).
static void capture_gif_frame(void) {
    auto& capture = CORE.capture;
    int shown_cs = 0;
    if (capture.gif_pending >= 0.0) {
        capture.gif_pending += GetFrameTime();
        shown_cs = static_cast<int>(capture.gif_pending * 100.0);
        if (shown_cs < GIF_MIN_DELAY_CS) return;
    }
    capture.gif_pending = capture.gif_pending < 0.0 ? 0.0 : capture.gif_pending - shown_cs / 100.0;
    int width = 0;
    int height = 0;
    unsigned char* pixels = read_screen_rgba(&width, &height);
    if (pixels != nullptr) gif_add_frame(pixels, width, height, shown_cs);
    MemFree(pixels);
}

// Whether the recording mark shows at a time in seconds since the window opened: in every second
// half second, as raylib's does.
static bool recording_mark_lit(double seconds) {
    return static_cast<long long>(seconds / 0.5) % 2 == 1;
}

// The blinking "GIF RECORDING" mark in the lower left corner (recording_mark_lit). It is drawn
// after the frame went to the recording, so the file never shows it.
static void draw_recording_mark(void) {
    if (!recording_mark_steady() && !recording_mark_lit(GetTime())) return;
    int h = CORE.window.height;
    const int radius = 10;
    for (int dy = -radius; dy <= radius; dy++) {
        int half = static_cast<int>(std::sqrt(static_cast<float>(radius * radius - dy * dy)));
        DrawRectangle(30 - half, h - 20 + dy, 2 * half + 1, 1, MAROON);
    }
    DrawText("GIF RECORDING", 50, h - 25, 10, RED);
}

// F12 saves a screenshot, Left Ctrl+F12 starts or stops a GIF recording; raylib looks at the left
// Ctrl key only, so with the right one F12 saves a screenshot.
static void handle_capture_keys(void) {
    if (!IsKeyPressed(KEY_F12)) return;
    if (IsKeyDown(KEY_LEFT_CONTROL)) {
        toggle_gif_recording();
        return;
    }
    char name[64];
    snprintf(name, sizeof(name), "screenshot%03i.png", CORE.capture.screenshot_counter);
    TakeScreenshot(name);
    CORE.capture.screenshot_counter++;
}

//----------------------------------------------------------------------------------------------
// Definitions: testing hooks (backend_testing.h)
//----------------------------------------------------------------------------------------------

// Fixes the frame time for tests (and drops the waiting); 0 restores real pacing.
void BackendSetFixedFrameTime(float seconds) {
    CORE.time.fixed_frame = seconds > 0.0f ? seconds : 0.0f;
}

// Queues a key event for a raylib key, as the keyboard would.
void BackendInjectKey(int key, bool down) {
    if (CORE.window.ready) platform_inject_key(key, down);
}

// Queues a mouse button event at the current pointer position.
void BackendInjectMouseButton(int button, bool down) {
    if (CORE.window.ready) platform_inject_mouse_button(button, down, GetMouseX(), GetMouseY());
}

// Queues a pointer motion to window pixel (x, y).
void BackendInjectMouseMove(float x, float y) {
    if (!CORE.window.ready) return;
    platform_inject_mouse_move(static_cast<int>(x), static_cast<int>(y));
}

// Queues the window's close button.
void BackendInjectCloseRequest(void) {
    if (CORE.window.ready) platform_inject_close_request();
}

//----------------------------------------------------------------------------------------------
// Definitions: gamepads
//----------------------------------------------------------------------------------------------

// NOTE: a button has the keys' rules: pressed in the one frame after it went down, released in
// the one frame after it went up, and a tap between two polls is pressed in one frame and
// released in the next. A stick within GAMEPAD_AXIS_DRIFT of its rest reads as at rest, so a
// worn stick does not walk on its own.
#define GAMEPAD_AXIS_DRIFT 0.1f

// True for a connected pad's slot.
static bool valid_gamepad(int gamepad) {
    return gamepad >= 0 && gamepad < MAX_GAMEPADS && CORE.input.gamepad.ready[gamepad];
}

// True for a connected pad and a button slot.
static bool valid_gamepad_button(int gamepad, int button) {
    return valid_gamepad(gamepad) && button > GAMEPAD_BUTTON_UNKNOWN &&
           button < MAX_GAMEPAD_BUTTONS;
}

// Where an axis rests: the triggers at -1, the sticks at 0.
static float axis_rest(int axis) {
    return axis == GAMEPAD_AXIS_LEFT_TRIGGER || axis == GAMEPAD_AXIS_RIGHT_TRIGGER ? -1.0f : 0.0f;
}

// At each poll: the state one poll earlier, then the releases held back by the last poll.
static void begin_gamepad_poll(void) {
    auto& pads = CORE.input.gamepad;
    memcpy(pads.previous_state, pads.current_state, sizeof(pads.current_state));
    for (int i = 0; i < pads.deferred_count; i++) {
        int code = pads.deferred[i];
        pads.current_state[code / MAX_GAMEPAD_BUTTONS][code % MAX_GAMEPAD_BUTTONS] = 0;
    }
    pads.deferred_count = 0;
}

// A pad took the slot: at rest, no button down.
void core_on_gamepad_connected(int gamepad, const char* name, int axis_count) {
    if (gamepad < 0 || gamepad >= MAX_GAMEPADS) return;
    auto& pads = CORE.input.gamepad;
    pads.ready[gamepad] = true;
    snprintf(pads.name[gamepad], MAX_GAMEPAD_NAME, "%s", name != nullptr ? name : "");
    pads.axis_count[gamepad] = axis_count;
    memset(pads.current_state[gamepad], 0, MAX_GAMEPAD_BUTTONS);
    for (int axis = 0; axis < MAX_GAMEPAD_AXES; axis++)
        pads.axis_state[gamepad][axis] = axis_rest(axis);
}

// The pad left its slot: its buttons are let go, and the slot reads as empty.
void core_on_gamepad_disconnected(int gamepad) {
    if (!valid_gamepad(gamepad)) return;
    auto& pads = CORE.input.gamepad;
    for (int button = 0; button < MAX_GAMEPAD_BUTTONS; button++) {
        if (pads.current_state[gamepad][button] && pads.last_button_pressed == button)
            pads.last_button_pressed = GAMEPAD_BUTTON_UNKNOWN;
    }
    memset(pads.current_state[gamepad], 0, MAX_GAMEPAD_BUTTONS);
    pads.ready[gamepad] = false;
    pads.name[gamepad][0] = '\0';
    pads.axis_count[gamepad] = 0;
}

// A button went down or up.
void core_on_gamepad_button(int gamepad, int button, bool down) {
    if (!valid_gamepad_button(gamepad, button)) return;
    auto& pads = CORE.input.gamepad;
    if (down) {
        pads.current_state[gamepad][button] = 1;
        pads.last_button_pressed = button;
        return;
    }
    if (pads.last_button_pressed == button) pads.last_button_pressed = GAMEPAD_BUTTON_UNKNOWN;
    bool pressed_this_poll =
        pads.current_state[gamepad][button] && !pads.previous_state[gamepad][button];
    if (!pressed_this_poll) {
        pads.current_state[gamepad][button] = 0;
    } else if (pads.deferred_count < MAX_DEFERRED_RELEASES) {
        pads.deferred[pads.deferred_count++] = gamepad * MAX_GAMEPAD_BUTTONS + button;
    }
}

// An axis moved to a value in -1..1.
void core_on_gamepad_axis(int gamepad, int axis, float value) {
    if (!valid_gamepad(gamepad) || axis < 0 || axis >= MAX_GAMEPAD_AXES) return;
    CORE.input.gamepad.axis_state[gamepad][axis] = std::clamp(value, -1.0f, 1.0f);
}

// True while a pad is connected in the slot.
bool IsGamepadAvailable(int gamepad) {
    return valid_gamepad(gamepad);
}

// The pad's name as its mapping gives it; null when no pad is in the slot.
const char* GetGamepadName(int gamepad) {
    return valid_gamepad(gamepad) ? CORE.input.gamepad.name[gamepad] : nullptr;
}

// True in the one frame after the button went down.
bool IsGamepadButtonPressed(int gamepad, int button) {
    if (!valid_gamepad_button(gamepad, button)) return false;
    auto& pads = CORE.input.gamepad;
    return !pads.previous_state[gamepad][button] && pads.current_state[gamepad][button];
}

// True while the button is held.
bool IsGamepadButtonDown(int gamepad, int button) {
    return valid_gamepad_button(gamepad, button) &&
           CORE.input.gamepad.current_state[gamepad][button];
}

// True in the one frame after the button went up.
bool IsGamepadButtonReleased(int gamepad, int button) {
    if (!valid_gamepad_button(gamepad, button)) return false;
    auto& pads = CORE.input.gamepad;
    return pads.previous_state[gamepad][button] && !pads.current_state[gamepad][button];
}

// True while the button is not held (also for a missing pad or button).
bool IsGamepadButtonUp(int gamepad, int button) {
    return !IsGamepadButtonDown(gamepad, button);
}

// The button that went down last, of any pad, while it is held; GAMEPAD_BUTTON_UNKNOWN if none.
int GetGamepadButtonPressed(void) {
    return CORE.input.gamepad.last_button_pressed;
}

// The number of axes the pad reports; 0 without a pad.
int GetGamepadAxisCount(int gamepad) {
    return valid_gamepad(gamepad) ? CORE.input.gamepad.axis_count[gamepad] : 0;
}

// The axis's value in -1..1, or its rest (0, a trigger -1) within the drift of it or without a pad.
float GetGamepadAxisMovement(int gamepad, int axis) {
    if (axis < 0 || axis >= MAX_GAMEPAD_AXES) return 0.0f;
    float rest = axis_rest(axis);
    if (!valid_gamepad(gamepad)) return rest;
    float value = CORE.input.gamepad.axis_state[gamepad][axis];
    return fabsf(value - rest) > GAMEPAD_AXIS_DRIFT ? value : rest;
}

// Adds SDL_GameControllerDB mapping lines; the number added, or -1 on a malformed text.
int SetGamepadMappings(const char* mappings) {
    return platform_add_gamepad_mappings(mappings);
}

// Runs both motors (0..1) for the seconds given, at most about a minute.
void SetGamepadVibration(int gamepad, float leftMotor, float rightMotor, float duration) {
    if (!valid_gamepad(gamepad) || !(duration > 0.0f)) return;
    float milliseconds = std::min(duration, 60.0f) * 1000.0f;
    platform_gamepad_vibrate(gamepad, leftMotor, rightMotor,
                             static_cast<unsigned int>(milliseconds));
}

//----------------------------------------------------------------------------------------------
// Definitions: fullscreen (raylib API)
//----------------------------------------------------------------------------------------------

// The window's size before it went fullscreen, given back when it leaves.
static int windowed_width = 0;
static int windowed_height = 0;

// Switches between fullscreen and a window, as raylib does; FLAG_FULLSCREEN_MODE tells which.
// Back in a window, it has the size it had before.
void ToggleFullscreen(void) {
    if (!CORE.window.ready) return;
    bool fullscreen = (CORE.window.flags & FLAG_FULLSCREEN_MODE) == 0;
    if (fullscreen) {
        windowed_width = CORE.window.width;
        windowed_height = CORE.window.height;
    }
    if (!platform_set_fullscreen(fullscreen)) {
        TraceLog(LOG_WARNING, "SYSTEM: Failed to switch fullscreen: %s", platform_error());
        return;
    }
    if (fullscreen) {
        CORE.window.flags |= FLAG_FULLSCREEN_MODE;
    } else {
        CORE.window.flags &= ~static_cast<unsigned int>(FLAG_FULLSCREEN_MODE);
        if (windowed_width > 0 && windowed_height > 0)
            platform_set_window_size(windowed_width, windowed_height);
    }
}

// True while the window is fullscreen.
bool IsWindowFullscreen(void) {
    return CORE.window.ready && (CORE.window.flags & FLAG_FULLSCREEN_MODE) != 0;
}

//----------------------------------------------------------------------------------------------
// Definitions: extensions (backend_extensions.h)
//----------------------------------------------------------------------------------------------

static bool steady_recording_mark = false;

static bool recording_mark_steady(void) {
    return steady_recording_mark;
}

void BackendSetSteadyRecordingMark(bool steady) {
    steady_recording_mark = steady;
}
