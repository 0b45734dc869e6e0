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
 * and only then handles F12 (screenshot) and Ctrl+F12 (GIF recording), as raylib does. Keys are
 * mapped from SDL scancodes, so they follow the US layout like raylib's key codes. A key (or
 * button) that goes down and up between two polls is reported pressed in the first frame and
 * released in the next, so a quick tap is never lost. Without a display InitWindow() warns and
 * leaves the core not ready: WindowShouldClose() is true from then on and every other call does
 * nothing. SDL's offscreen and dummy drivers count as a display only when SDL_VIDEODRIVER names
 * them.
 *
 * DEPENDENCIES: SDL2 (video, events, renderer), rtextures (ExportImage), rgif (GIF writer).
 */
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include "backend_testing.h"
#include "rcore_internal.h"
#include "rutils_internal.h"

//----------------------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------------------
#define GIF_MIN_DELAY_CS 2          // viewers slow down anything shorter than 2/100 s
#define SPIN_WAIT_SECONDS 0.002     // the tail of a WaitTime() is spun, because sleeps overshoot
#define PACING_SPIN_SECONDS 0.00015 // the tail of a frame's wait, spun for the same reason

//----------------------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------------------

// One entry of the key map: an SDL scancode and the raylib key it stands for.
struct KeyMapEntry {
    SDL_Scancode scancode;
    int key;
};

//----------------------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------------------
CoreData CORE = {};

// Keys outside the letter, digit and function-key runs, which key_from_scancode() computes.
static const KeyMapEntry KEY_MAP[] = {
    {SDL_SCANCODE_RETURN, KEY_ENTER},
    {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
    {SDL_SCANCODE_TAB, KEY_TAB},
    {SDL_SCANCODE_SPACE, KEY_SPACE},
    {SDL_SCANCODE_MINUS, KEY_MINUS},
    {SDL_SCANCODE_EQUALS, KEY_EQUAL},
    {SDL_SCANCODE_LEFTBRACKET, KEY_LEFT_BRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, KEY_RIGHT_BRACKET},
    {SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH},
    {SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, KEY_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, KEY_GRAVE},
    {SDL_SCANCODE_COMMA, KEY_COMMA},
    {SDL_SCANCODE_PERIOD, KEY_PERIOD},
    {SDL_SCANCODE_SLASH, KEY_SLASH},
    {SDL_SCANCODE_CAPSLOCK, KEY_CAPS_LOCK},
    {SDL_SCANCODE_PRINTSCREEN, KEY_PRINT_SCREEN},
    {SDL_SCANCODE_SCROLLLOCK, KEY_SCROLL_LOCK},
    {SDL_SCANCODE_PAUSE, KEY_PAUSE},
    {SDL_SCANCODE_INSERT, KEY_INSERT},
    {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_PAGEUP, KEY_PAGE_UP},
    {SDL_SCANCODE_DELETE, KEY_DELETE},
    {SDL_SCANCODE_END, KEY_END},
    {SDL_SCANCODE_PAGEDOWN, KEY_PAGE_DOWN},
    {SDL_SCANCODE_RIGHT, KEY_RIGHT},
    {SDL_SCANCODE_LEFT, KEY_LEFT},
    {SDL_SCANCODE_DOWN, KEY_DOWN},
    {SDL_SCANCODE_UP, KEY_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUM_LOCK},
    {SDL_SCANCODE_KP_DIVIDE, KEY_KP_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, KEY_KP_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, KEY_KP_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, KEY_KP_ADD},
    {SDL_SCANCODE_KP_ENTER, KEY_KP_ENTER},
    {SDL_SCANCODE_KP_0, KEY_KP_0},
    {SDL_SCANCODE_KP_PERIOD, KEY_KP_DECIMAL},
    {SDL_SCANCODE_KP_EQUALS, KEY_KP_EQUAL},
    {SDL_SCANCODE_APPLICATION, KEY_KB_MENU},
    {SDL_SCANCODE_LCTRL, KEY_LEFT_CONTROL},
    {SDL_SCANCODE_LSHIFT, KEY_LEFT_SHIFT},
    {SDL_SCANCODE_LALT, KEY_LEFT_ALT},
    {SDL_SCANCODE_LGUI, KEY_LEFT_SUPER},
    {SDL_SCANCODE_RCTRL, KEY_RIGHT_CONTROL},
    {SDL_SCANCODE_RSHIFT, KEY_RIGHT_SHIFT},
    {SDL_SCANCODE_RALT, KEY_RIGHT_ALT},
    {SDL_SCANCODE_RGUI, KEY_RIGHT_SUPER},
};

//----------------------------------------------------------------------------------------------
// Declarations
//----------------------------------------------------------------------------------------------
static bool create_renderer(void);
static bool display_driver_acceptable(void);
static void apply_window_size(int width, int height);
static void handle_event(const SDL_Event& event);
static void finish_frame_timing(void);
static void bench_log(const char* what, unsigned int frame);
static void handle_capture_keys(void);
static void capture_gif_frame(void);
static void draw_recording_mark(void);

//----------------------------------------------------------------------------------------------
// Definitions: window
//----------------------------------------------------------------------------------------------

// Stores configuration flags for the next InitWindow().
void SetConfigFlags(unsigned int flags) {
    CORE.window.flags |= flags;
}

// SDL window flags for the stored configuration flags.
static Uint32 sdl_window_flags(unsigned int flags) {
    Uint32 result = SDL_WINDOW_SHOWN;
    if (flags & FLAG_WINDOW_RESIZABLE) result |= SDL_WINDOW_RESIZABLE;
    if (flags & FLAG_WINDOW_UNDECORATED) result |= SDL_WINDOW_BORDERLESS;
    if (flags & FLAG_WINDOW_HIDDEN) result = (result & ~SDL_WINDOW_SHOWN) | SDL_WINDOW_HIDDEN;
    if (flags & FLAG_FULLSCREEN_MODE) result |= SDL_WINDOW_FULLSCREEN;
    return result;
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

// The window size to use when InitWindow() is given zero: the display's.
static void default_window_size(int* width, int* height) {
    SDL_DisplayMode mode;
    bool known = SDL_GetCurrentDisplayMode(0, &mode) == 0;
    if (*width <= 0) *width = known ? mode.w : 800;
    if (*height <= 0) *height = known ? mode.h : 450;
}

// Creates the SDL window and its renderer, cleared to black; false with SDL's error set.
static bool open_window(int width, int height, const char* title) {
    default_window_size(&width, &height);
    CORE.window.handle =
        SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, sdl_window_flags(CORE.window.flags));
    if (CORE.window.handle == nullptr || !create_renderer()) return false;
    SDL_GetWindowSize(CORE.window.handle, &width, &height);
    apply_window_size(width, height);
    SDL_SetRenderDrawColor(CORE.window.renderer, 0, 0, 0, 255);
    SDL_RenderClear(CORE.window.renderer);
    return true;
}

// Opens the window and its renderer; on failure warns and leaves the core not ready.
void InitWindow(int width, int height, const char* title) {
    if (CORE.window.ready) return;
    TraceLog(LOG_INFO, "Initializing raylib %s", RAYLIB_VERSION);
    TraceLog(LOG_INFO, "Platform backend: DESKTOP (SDL)");
    reset_core_state();
    CORE.window.width = width; // reported even when no window can be opened, as raylib does
    CORE.window.height = height;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        TraceLog(LOG_WARNING, "SYSTEM: Failed to initialize platform: %s", SDL_GetError());
        return;
    }
    if (!display_driver_acceptable()) {
        TraceLog(LOG_WARNING, "SYSTEM: Failed to initialize platform: no display available");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    if (!open_window(width, height, title)) {
        TraceLog(LOG_WARNING, "SYSTEM: Failed to create window: %s", SDL_GetError());
        CloseWindow();
        return;
    }
    if (getcwd(CORE.window.base_path, sizeof(CORE.window.base_path)) == nullptr) {
        strcpy(CORE.window.base_path, ".");
    }
    CORE.time.base_counter = SDL_GetPerformanceCounter();
    CORE.window.ready = true;
    CORE.window.serial++;
    bench_log("window", 0);
    TraceLog(LOG_INFO, "DISPLAY: Device initialized successfully");
    TraceLog(LOG_INFO, "    > Screen size:  %i x %i", CORE.window.width, CORE.window.height);
}

// NOTE: where no display can be opened, SDL falls back to its offscreen driver and runs unseen;
// raylib fails to open a window there instead. So the drivers that show nothing (offscreen,
// dummy) are taken only when SDL_VIDEODRIVER names them, as headless tests do.
static bool display_driver_acceptable(void) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    if (strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0) return true;
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (wanted == nullptr) return false;
    // The hint may list several drivers, separated by commas.
    size_t length = strlen(driver);
    for (const char* at = wanted; (at = SDL_strcasestr(at, driver)) != nullptr; at += length) {
        bool starts = at == wanted || at[-1] == ',';
        bool ends = at[length] == '\0' || at[length] == ',';
        if (starts && ends) return true;
    }
    return false;
}

// Creates the renderer: accelerated if possible, the software renderer otherwise.
static bool create_renderer(void) {
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
    if (CORE.window.flags & FLAG_VSYNC_HINT) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(CORE.window.handle, -1, flags);
    if (renderer != nullptr && !SDL_RenderTargetSupported(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(CORE.window.handle, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) return false;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    int max_side = info.max_texture_width < info.max_texture_height ? info.max_texture_width
                                                                    : info.max_texture_height;
    CORE.window.max_texture_size = max_side > 0 ? max_side : MAX_TEXTURE_DIMENSION;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    CORE.window.renderer = renderer;
    TraceLog(LOG_INFO, "RENDER: Using SDL renderer \"%s\"", info.name);
    return true;
}

// Follows a new window size. The renderer follows a real resize by itself; when the window's
// buffer is not (yet) the reported size, frames are drawn into a render target of that size and
// copied to the window, so that they always have the size the game is told.
static void apply_window_size(int width, int height) {
    CORE.window.width = width;
    CORE.window.height = height;
    SDL_Renderer* renderer = CORE.window.renderer;
    int output_width = 0;
    int output_height = 0;
    SDL_SetRenderTarget(renderer, nullptr); // with a target set, SDL gives the target's size
    SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
    SDL_Texture* target = nullptr;
    bool fits = output_width == width && output_height == height;
    if (!fits && width > 0 && height > 0) {
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   width, height);
    }
    if (target != nullptr) {
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(target, SDL_ScaleModeNearest);
    }
    if (CORE.window.target != nullptr) SDL_DestroyTexture(CORE.window.target);
    CORE.window.target = target;
    SDL_SetRenderTarget(renderer, current_target());
}

// Pins one loaded library so that no later dlclose() unloads it.
static int pin_library(struct dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

// Keeps every library loaded so far, the graphics driver stack included, until the process ends.
// NOTE: SDL unloads the OpenGL library with the video subsystem, and the GL vendor library and
// the DRI driver go with it. Mesa's drivers are not made to be unloaded and loaded again within
// one process, and a driver unmapped before exit leaves its own allocations looking like leaks
// of ours to the leak checker, with no module left to name them by.
static void keep_loaded_libraries(void) {
    dl_iterate_phdr(pin_library, nullptr);
}

// Closes the window and releases everything the core and the textures hold.
void CloseWindow(void) {
    if (CORE.capture.gif_recording) {
        gif_end(GIF_MIN_DELAY_CS);
        CORE.capture.gif_recording = false;
    }
    unload_all_textures();
    if (CORE.window.target != nullptr) SDL_DestroyTexture(CORE.window.target);
    CORE.window.target = nullptr;
    if (CORE.window.renderer != nullptr) SDL_DestroyRenderer(CORE.window.renderer);
    if (CORE.window.handle != nullptr) SDL_DestroyWindow(CORE.window.handle);
    bool was_ready = CORE.window.ready;
    CORE.window.renderer = nullptr;
    CORE.window.handle = nullptr;
    CORE.window.ready = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        keep_loaded_libraries();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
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
    if (CORE.window.ready) SDL_SetWindowPosition(CORE.window.handle, x, y);
}

// Resizes the window; the new size is reported at once, as raylib does.
void SetWindowSize(int width, int height) {
    if (!CORE.window.ready) return;
    SDL_SetWindowSize(CORE.window.handle, width, height);
    apply_window_size(width, height);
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
    if (CORE.time.base_counter == 0) CORE.time.base_counter = SDL_GetPerformanceCounter();
    Uint64 elapsed = SDL_GetPerformanceCounter() - CORE.time.base_counter;
    return static_cast<double>(elapsed) / static_cast<double>(SDL_GetPerformanceFrequency());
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
    SDL_SetRenderTarget(CORE.window.renderer, CORE.window.target);
}

// For scripts/bench.sh: with VORREL_BENCH_LOG naming a file, the wall-clock time (CLOCK_REALTIME,
// nanoseconds) of the window's opening and of the first and every tenth presented frame are
// appended to it, which the script sets against the moment it started the program and against
// the process's CPU times. Without the variable nothing is written.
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
    fprintf(file, "%s %u %lld\n", what, frame,
            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    fflush(file);
}

// True when an F12 press is waiting in the event queue, to be seen at this frame's poll.
static bool screenshot_key_waiting(void) {
    SDL_PumpEvents();
    SDL_Event events[32];
    int count = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    for (int i = 0; i < count; i++)
        if (events[i].key.keysym.scancode == SDL_SCANCODE_F12 && events[i].key.repeat == 0)
            return true;
    return false;
}

// Shows the frame, first copying it when a screenshot is about to be asked for.
static void present(void) {
    if (screenshot_key_waiting()) {
        MemFree(CORE.capture.frame);
        CORE.capture.frame =
            read_screen_rgba(&CORE.capture.frame_width, &CORE.capture.frame_height);
    }
    SDL_Renderer* renderer = CORE.window.renderer;
    if (CORE.window.target != nullptr) {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, CORE.window.target, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer);
    SDL_SetRenderTarget(renderer, CORE.window.target);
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
    SDL_SetRenderDrawColor(CORE.window.renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(CORE.window.renderer);
}

// The render target drawing goes to now.
SDL_Texture* current_target(void) {
    return CORE.mode.texture_target ? CORE.mode.texture_target : CORE.window.target;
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
    SDL_Texture* texture = texture_handle(target.texture.id);
    if (!CORE.window.ready || texture == nullptr) return;
    CORE.mode.active = false;
    CORE.mode.texture_target = texture;
    SDL_SetRenderTarget(CORE.window.renderer, texture);
}

// Back to drawing into the window, with no camera.
void EndTextureMode(void) {
    if (!CORE.window.ready) return;
    CORE.mode.active = false;
    CORE.mode.texture_target = nullptr;
    SDL_SetRenderTarget(CORE.window.renderer, CORE.window.target);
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

// True when the screen-space quad has horizontal and vertical edges.
static bool axis_aligned(const SDL_Vertex v[4]) {
    return (v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
            v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x) ||
           (v[0].position.x == v[1].position.x && v[1].position.y == v[2].position.y &&
            v[2].position.x == v[3].position.x && v[3].position.y == v[0].position.y);
}

// The vertex of an axis-aligned quad that sits at screen corner (x, y).
static const SDL_Vertex* vertex_at(const SDL_Vertex v[4], float x, float y) {
    for (int i = 0; i < 4; i++)
        if (v[i].position.x == x && v[i].position.y == y) return &v[i];
    return nullptr;
}

// SDL's form of BLEND_ADD_COLORS: source and destination added, every channel. Renderers without
// custom blend modes (the software one) get SDL's additive mode, which adds the source scaled by
// its alpha: the same for opaque sources.
static void set_adding_blend(SDL_Texture* texture) {
    static const SDL_BlendMode ADD_COLORS = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    SDL_Renderer* renderer = CORE.window.renderer;
    if (texture != nullptr) {
        if (SDL_SetTextureBlendMode(texture, ADD_COLORS) != 0)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
    } else if (SDL_SetRenderDrawBlendMode(renderer, ADD_COLORS) != 0) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
    }
}

// Draws an axis-aligned, pixel-snapped quad as a rectangle fill or a texture copy, which every
// renderer does far faster than triangles (SDL's software renderer above all). Returns false
// for a quad whose texture runs across it transposed (a quarter turn), left to the triangles.
static bool blit_aligned_quad(SDL_Texture* texture, const SDL_Vertex v[4], Color tint,
                              bool adding) {
    float x0 = fminf(fminf(v[0].position.x, v[1].position.x), v[2].position.x);
    float y0 = fminf(fminf(v[0].position.y, v[1].position.y), v[2].position.y);
    float x1 = fmaxf(fmaxf(v[0].position.x, v[1].position.x), v[2].position.x);
    float y1 = fmaxf(fmaxf(v[0].position.y, v[1].position.y), v[2].position.y);
    if (x1 <= x0 || y1 <= y0) return true; // covers no pixel centre
    SDL_Renderer* renderer = CORE.window.renderer;
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (texture == nullptr) {
        // An opaque colour replaces what is under it, so it needs no blending.
        if (adding) {
            set_adding_blend(nullptr);
        } else {
            SDL_SetRenderDrawBlendMode(renderer,
                                       tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        SDL_SetRenderDrawColor(renderer, tint.r, tint.g, tint.b, tint.a);
        SDL_RenderFillRectF(renderer, &dst);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return true;
    }
    const SDL_Vertex* top_left = vertex_at(v, x0, y0);
    const SDL_Vertex* top_right = vertex_at(v, x1, y0);
    const SDL_Vertex* bottom_left = vertex_at(v, x0, y1);
    if (!top_left || !top_right || !bottom_left) return false;
    if (top_left->tex_coord.y != top_right->tex_coord.y) return false;
    int w = 0;
    int h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    float u0 = top_left->tex_coord.x, u1 = top_right->tex_coord.x;
    float t0 = top_left->tex_coord.y, t1 = bottom_left->tex_coord.y;
    SDL_Rect src{static_cast<int>(lroundf(fminf(u0, u1) * static_cast<float>(w))),
                 static_cast<int>(lroundf(fminf(t0, t1) * static_cast<float>(h))),
                 static_cast<int>(lroundf(fabsf(u1 - u0) * static_cast<float>(w))),
                 static_cast<int>(lroundf(fabsf(t1 - t0) * static_cast<float>(h)))};
    if (src.w <= 0 || src.h <= 0) return true;
    int flip = (u0 > u1 ? SDL_FLIP_HORIZONTAL : 0) | (t0 > t1 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    // A texture without a transparent texel, drawn untinted by alpha, replaces what is under it.
    bool replaces = !adding && tint.a == 255 && texture_is_opaque(texture);
    if (replaces) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    if (adding) set_adding_blend(texture);
    SDL_RenderCopyExF(renderer, texture, &src, &dst, 0.0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    if (replaces || adding) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return true;
}

// Submits one quad as two triangles, through the active camera.
// NOTE: edges of an axis-aligned quad are moved to whole pixels by the pixel-centre rule (a
// pixel is covered when its centre is inside), which is what a GPU does; SDL's software
// renderer would otherwise truncate fractional positions and cover other pixels.
void draw_quad(SDL_Texture* texture, const Vector2 p[4], const Vector2 uv[4], Color tint) {
    if (!CORE.window.ready) return;
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; i++) {
        Vector2 q = CORE.mode.active
                        ? world_to_screen(p[i], CORE.mode.camera, CORE.mode.cos, CORE.mode.sin)
                        : p[i];
        vertices[i].position = SDL_FPoint{q.x, q.y};
        vertices[i].color = SDL_Color{tint.r, tint.g, tint.b, tint.a};
        vertices[i].tex_coord = SDL_FPoint{uv[i].x, uv[i].y};
    }
    const bool adding = CORE.mode.blend == BLEND_ADD_COLORS;
    if (axis_aligned(vertices)) {
        for (SDL_Vertex& vertex : vertices) {
            vertex.position.x = ceilf(vertex.position.x - 0.5f);
            vertex.position.y = ceilf(vertex.position.y - 0.5f);
        }
        if (blit_aligned_quad(texture, vertices, tint, adding)) return;
    }
    static const int INDICES[6] = {0, 1, 2, 0, 2, 3};
    if (adding) set_adding_blend(texture);
    SDL_RenderGeometry(CORE.window.renderer, texture, vertices, 4, INDICES, 6);
    if (!adding) return;
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(CORE.window.renderer, SDL_BLENDMODE_BLEND);
}

// The window's back buffer as RGBA rows, alpha opaque (raylib reads the screen the same way).
unsigned char* read_screen_rgba(int* width, int* height) {
    *width = 0;
    *height = 0;
    if (!CORE.window.ready) return nullptr;
    int w = 0;
    int h = 0;
    SDL_SetRenderTarget(CORE.window.renderer, CORE.window.target);
    bool sized = SDL_GetRendererOutputSize(CORE.window.renderer, &w, &h) == 0 && w > 0 && h > 0;
    if (!sized) {
        SDL_SetRenderTarget(CORE.window.renderer, current_target());
        return nullptr;
    }
    size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    unsigned char* pixels = static_cast<unsigned char*>(alloc_unzeroed(size));
    if (pixels == nullptr) return nullptr;
    bool read = SDL_RenderReadPixels(CORE.window.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels,
                                     w * 4) == 0;
    SDL_SetRenderTarget(CORE.window.renderer, current_target());
    if (!read) {
        MemFree(pixels);
        return nullptr;
    }
    for (size_t i = 3; i < size; i += 4)
        pixels[i] = 255;
    *width = w;
    *height = h;
    return pixels;
}

//----------------------------------------------------------------------------------------------
// Definitions: input
//----------------------------------------------------------------------------------------------

// The raylib key for an SDL scancode, or KEY_NULL for keys raylib does not name.
static int key_from_scancode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return KEY_A + (scancode - SDL_SCANCODE_A);
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return KEY_ONE + (scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) return KEY_ZERO;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return KEY_F1 + (scancode - SDL_SCANCODE_F1);
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return KEY_KP_1 + (scancode - SDL_SCANCODE_KP_1);
    }
    for (const KeyMapEntry& entry : KEY_MAP) {
        if (entry.scancode == scancode) return entry.key;
    }
    return KEY_NULL;
}

// The SDL scancode for a raylib key (the inverse of key_from_scancode).
static SDL_Scancode scancode_from_key(int key) {
    if (key == KEY_NULL) return SDL_SCANCODE_UNKNOWN;
    for (int i = 0; i < SDL_NUM_SCANCODES; i++) {
        SDL_Scancode scancode = static_cast<SDL_Scancode>(i);
        if (key_from_scancode(scancode) == key) return scancode;
    }
    return SDL_SCANCODE_UNKNOWN;
}

// The raylib mouse button for an SDL button, or -1.
static int mouse_button_from_sdl(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MOUSE_BUTTON_LEFT;
    case SDL_BUTTON_RIGHT:
        return MOUSE_BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE:
        return MOUSE_BUTTON_MIDDLE;
    case SDL_BUTTON_X1:
        return MOUSE_BUTTON_SIDE;
    case SDL_BUTTON_X2:
        return MOUSE_BUTTON_EXTRA;
    default:
        return -1;
    }
}

// The SDL button for a raylib mouse button, or 0.
static Uint8 sdl_from_mouse_button(int button) {
    for (Uint8 sdl_button = SDL_BUTTON_LEFT; sdl_button <= SDL_BUTTON_X2; sdl_button++) {
        if (mouse_button_from_sdl(sdl_button) == button) return sdl_button;
    }
    return 0;
}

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

// A key went down (repeats are ignored by the caller) or up.
static void handle_key(SDL_Scancode scancode, bool down) {
    int key = key_from_scancode(scancode);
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
static void handle_mouse_button(Uint8 sdl_button, bool down) {
    int button = mouse_button_from_sdl(sdl_button);
    if (button < 0) return;
    auto& mouse = CORE.input.mouse;
    if (down) {
        mouse.current_state[button] = 1;
    } else {
        release_input(mouse.current_state, mouse.previous_state, button, true);
    }
}

// A window event: size changes and the close button.
static void handle_window_event(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) apply_window_size(event.data1, event.data2);
    if (event.event == SDL_WINDOWEVENT_CLOSE) CORE.window.should_close = true;
}

// Dispatches one SDL event.
static void handle_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        CORE.window.should_close = true;
        break;
    case SDL_WINDOWEVENT:
        handle_window_event(event.window);
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat == 0) handle_key(event.key.keysym.scancode, true);
        break;
    case SDL_KEYUP:
        handle_key(event.key.keysym.scancode, false);
        break;
    case SDL_MOUSEMOTION:
        CORE.input.mouse.position =
            Vector2{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        handle_mouse_button(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    default:
        break;
    }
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
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle_event(event);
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

// Starts or stops the GIF recording (Ctrl+F12).
static void toggle_gif_recording(void) {
    auto& capture = CORE.capture;
    if (capture.gif_recording) {
        gif_end(std::max(GIF_MIN_DELAY_CS, static_cast<int>(capture.gif_pending * 100.0)));
        capture.gif_recording = false;
        TraceLog(LOG_INFO, "SYSTEM: Finish animated GIF recording");
        return;
    }
    char path[2048];
    // Recordings and screenshots are numbered from one counter, as in raylib.
    snprintf(path, sizeof(path), "%s/screenrec%03i.gif", CORE.window.base_path,
             capture.screenshot_counter);
    capture.screenshot_counter++;
    if (!gif_begin(path, CORE.window.width, CORE.window.height)) {
        TraceLog(LOG_WARNING, "SYSTEM: [%s] Animated GIF recording could not start", path);
        return;
    }
    capture.gif_recording = true;
    capture.gif_pending = -1.0;
    capture.gif_frames = 0;
    TraceLog(LOG_INFO, "SYSTEM: Start animated GIF recording: %s", path);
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

// The blinking "GIF RECORDING" mark in the lower left corner, a quarter second on, a quarter
// off. It is drawn after the frame went to the recording, so the file never shows it.
static void draw_recording_mark(void) {
    unsigned int frame = CORE.capture.gif_frames++;
    if ((frame / 15) % 2 == 0) return;
    int h = CORE.window.height;
    const int radius = 10;
    for (int dy = -radius; dy <= radius; dy++) {
        int half = static_cast<int>(std::sqrt(static_cast<float>(radius * radius - dy * dy)));
        DrawRectangle(30 - half, h - 20 + dy, 2 * half + 1, 1, MAROON);
    }
    DrawText("GIF RECORDING", 50, h - 25, 10, RED);
}

// F12 saves a screenshot, Ctrl+F12 starts or stops a GIF recording.
static void handle_capture_keys(void) {
    if (!IsKeyPressed(KEY_F12)) return;
    if (IsKeyDown(KEY_LEFT_CONTROL) || IsKeyDown(KEY_RIGHT_CONTROL)) {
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

// Queues an SDL key event for a raylib key, as the keyboard would.
void BackendInjectKey(int key, bool down) {
    if (!CORE.window.ready) return;
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(CORE.window.handle);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode_from_key(key);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    SDL_PushEvent(&event);
}

// Queues an SDL mouse button event at the current pointer position.
void BackendInjectMouseButton(int button, bool down) {
    if (!CORE.window.ready) return;
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(CORE.window.handle);
    event.button.button = sdl_from_mouse_button(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = GetMouseX();
    event.button.y = GetMouseY();
    SDL_PushEvent(&event);
}

// Queues an SDL pointer motion to window pixel (x, y).
void BackendInjectMouseMove(float x, float y) {
    if (!CORE.window.ready) return;
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(CORE.window.handle);
    event.motion.x = static_cast<Sint32>(x);
    event.motion.y = static_cast<Sint32>(y);
    SDL_PushEvent(&event);
}

// Queues the window's close button.
void BackendInjectCloseRequest(void) {
    if (!CORE.window.ready) return;
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(CORE.window.handle);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
}
