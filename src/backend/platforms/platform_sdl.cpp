// SPDX-License-Identifier: MIT
/*
 * platform_sdl.cpp - the window, its events, the clock and injected test input, on SDL2.
 *
 * NOTES:
 *   Keys are mapped from SDL scancodes, so they follow the US layout like raylib's key codes.
 *   SDL's offscreen and dummy drivers count as a display only when SDL_VIDEODRIVER names them.
 *   Injected input is pushed as SDL events, so it takes the same path as the user's.
 *
 * DEPENDENCIES: SDL2 (video, events, timer), the core (CORE, the core_on_*() event handlers).
 */
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

#include "platforms/platform_sdl.h"
#include "rcore_internal.h"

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
PlatformData PLATFORM = {};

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
// Definitions: window
//----------------------------------------------------------------------------------------------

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

// Sets an environment variable for a while: the value it had is kept to be put back.
struct EnvironmentSetting {
    const char* name;
    char* before; // a copy of the value it had, null when it had none
};

static EnvironmentSetting set_for_a_while(const char* name, const char* value) {
    const char* set = getenv(name);
    EnvironmentSetting setting = {name, set ? strdup(set) : nullptr};
    setenv(name, value, 1);
    return setting;
}

static void put_back(EnvironmentSetting setting) {
    if (setting.before != nullptr) {
        setenv(setting.name, setting.before, 1);
        free(setting.before);
    } else {
        unsetenv(setting.name);
    }
}

// NOTE: SDL's X11 video opens an input method in the user's locale as it starts, and Xlib then
// reads and parses that locale's whole table of compose sequences (some 5700 lines for a UTF-8
// locale): about a third of SDL's start, before any window. The backend takes no text input
// (raylib's GetCharPressed is not offered), so the method is never used: SDL is started in the
// "C" locale, with an empty table of compose sequences (XCOMPOSEFILE names the file, here an
// empty one), and both settings are put back at once. Keys and their codes do not depend on
// them: the backend reads keys by scancode.
static bool init_video_without_text_input(void) {
    EnvironmentSetting locale = set_for_a_while("LC_ALL", "C");
    EnvironmentSetting compose = set_for_a_while("XCOMPOSEFILE", "/dev/null");
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    put_back(compose);
    put_back(locale);
    return started;
}

// Starts SDL's video and events; false with a warning when there is nothing to show a window on.
bool platform_init(void) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // OpenGL's fixed pipeline draws this game's quads to the same pixels as SDL's shaders, and
    // without them the renderer starts sooner and takes about 9 MiB less (a software OpenGL
    // compiles and keeps every shader). SDL_RENDER_OPENGL_SHADERS=1 in the environment wins.
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!init_video_without_text_input()) {
        TraceLog(LOG_WARNING, "SYSTEM: Failed to initialize platform: %s", SDL_GetError());
        return false;
    }
    if (!display_driver_acceptable()) {
        TraceLog(LOG_WARNING, "SYSTEM: Failed to initialize platform: no display available");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    return true; // the gamepads start at the first poll (platform_gamepads_init)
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

// Stops SDL's video and events, if they run.
void platform_shutdown(void) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        keep_loaded_libraries();
        platform_gamepads_shutdown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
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

// The window size to use when InitWindow() is given zero: the display's.
static void default_window_size(int* width, int* height) {
    SDL_DisplayMode mode;
    bool known = SDL_GetCurrentDisplayMode(0, &mode) == 0;
    if (*width <= 0) *width = known ? mode.w : 800;
    if (*height <= 0) *height = known ? mode.h : 450;
}

// Creates the SDL window and its renderer, cleared to black; false with SDL's error set.
bool platform_open_window(int width, int height, const char* title) {
    default_window_size(&width, &height);
    // NOTE: the window is made for OpenGL at once where OpenGL is there: SDL's OpenGL renderer
    // otherwise destroys the window it is given and makes another, which a player sees as the
    // window appearing twice. Without OpenGL (headless, no GLX) it is made plain.
    const Uint32 flags = sdl_window_flags(CORE.window.flags);
    const Uint32 tries[2] = {flags | SDL_WINDOW_OPENGL, flags};
    for (Uint32 window_flags : tries) {
        PLATFORM.window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, width, height, window_flags);
        if (PLATFORM.window != nullptr) break;
    }
    if (PLATFORM.window == nullptr || !render_create_renderer()) return false;
    SDL_GetWindowSize(PLATFORM.window, &width, &height);
    render_fit_window(width, height);
    render_clear(Color{0, 0, 0, 255});
    return true;
}

// Destroys the renderer and the window.
void platform_close_window(void) {
    render_destroy_renderer();
    if (PLATFORM.window != nullptr) SDL_DestroyWindow(PLATFORM.window);
    PLATFORM.window = nullptr;
}

// Moves the window on the desktop.
void platform_set_window_position(int x, int y) {
    SDL_SetWindowPosition(PLATFORM.window, x, y);
}

// Resizes the window; the new size is reported at once, as raylib does.
void platform_set_window_size(int width, int height) {
    SDL_SetWindowSize(PLATFORM.window, width, height);
    render_fit_window(width, height);
}

const char* platform_error(void) {
    return SDL_GetError();
}

//----------------------------------------------------------------------------------------------
// Definitions: events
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

// A window event: size changes and the close button.
static void handle_window_event(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) render_fit_window(event.data1, event.data2);
    if (event.event == SDL_WINDOWEVENT_CLOSE) core_on_close_request();
}

// Hands one SDL event to the core, in raylib's codes.
static void handle_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        core_on_close_request();
        break;
    case SDL_WINDOWEVENT:
        handle_window_event(event.window);
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat == 0) core_on_key(key_from_scancode(event.key.keysym.scancode), true);
        break;
    case SDL_KEYUP:
        core_on_key(key_from_scancode(event.key.keysym.scancode), false);
        break;
    case SDL_MOUSEMOTION:
        core_on_mouse_move(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        core_on_mouse_button(mouse_button_from_sdl(event.button.button),
                             event.type == SDL_MOUSEBUTTONDOWN);
        break;
    default:
        platform_gamepad_event(event);
        break;
    }
}

// Takes every event that arrived since the last poll.
void platform_poll_events(void) {
    platform_gamepads_init(); // without pads the game still runs: keys and mouse
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle_event(event);
}

// True when an F12 press is waiting in the event queue, to be seen at this frame's poll.
bool platform_screenshot_key_waiting(void) {
    SDL_PumpEvents();
    SDL_Event events[32];
    int count = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    for (int i = 0; i < count; i++)
        if (events[i].key.keysym.scancode == SDL_SCANCODE_F12 && events[i].key.repeat == 0)
            return true;
    return false;
}

//----------------------------------------------------------------------------------------------
// Definitions: clock
//----------------------------------------------------------------------------------------------

uint64_t platform_ticks(void) {
    return SDL_GetPerformanceCounter();
}

uint64_t platform_tick_frequency(void) {
    return SDL_GetPerformanceFrequency();
}

//----------------------------------------------------------------------------------------------
// Definitions: injected input (the testing hooks of backend_testing.h)
//----------------------------------------------------------------------------------------------

// Queues an SDL key event for a raylib key, as the keyboard would.
void platform_inject_key(int key, bool down) {
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(PLATFORM.window);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode_from_key(key);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    SDL_PushEvent(&event);
}

// Queues an SDL mouse button event at window pixel (x, y).
void platform_inject_mouse_button(int button, bool down, int x, int y) {
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(PLATFORM.window);
    event.button.button = sdl_from_mouse_button(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// Queues an SDL pointer motion to window pixel (x, y).
void platform_inject_mouse_move(int x, int y) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(PLATFORM.window);
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

// Queues the window's close button.
void platform_inject_close_request(void) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(PLATFORM.window);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
}

//----------------------------------------------------------------------------------------------
// Definitions: fullscreen
//----------------------------------------------------------------------------------------------

bool platform_set_fullscreen(bool fullscreen) {
    if (PLATFORM.window == nullptr) return false;
    if (SDL_SetWindowFullscreen(PLATFORM.window, fullscreen ? SDL_WINDOW_FULLSCREEN : 0) != 0)
        return false;
    // The size the window has now arrives as an event too, but the core is told at once, as
    // SetWindowSize() does.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(PLATFORM.window, &width, &height);
    render_fit_window(width, height);
    return true;
}
