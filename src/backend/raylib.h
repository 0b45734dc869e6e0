// SPDX-License-Identifier: MIT
/*
 * raylib.h - our own implementation of the part of the raylib 5.5 API this game uses.
 *
 * The declarations mirror raylib 5.5's public names, types, constants and behaviour, so that the
 * game compiles unchanged against the real library where one is installed. Only what the backend
 * implements is declared here. Everything has C linkage, as in raylib.
 *
 * Dependencies: none (the implementation uses SDL2 and stb).
 */
#ifndef RAYLIB_H
#define RAYLIB_H

#include <stdarg.h>
#include <stdbool.h>

#define RAYLIB_VERSION_MAJOR 5
#define RAYLIB_VERSION_MINOR 5
#define RAYLIB_VERSION_PATCH 0
#define RAYLIB_VERSION "5.5"

#ifndef RLAPI
#define RLAPI
#endif

#ifndef PI
#define PI 3.14159265358979323846f
#endif
#define DEG2RAD (PI / 180.0f)
#define RAD2DEG (180.0f / PI)

#if defined(__cplusplus)
#define CLITERAL(type) type
#else
#define CLITERAL(type) (type)
#endif

// Colours (raylib's palette)
#define LIGHTGRAY CLITERAL(Color){200, 200, 200, 255}  // Light Gray
#define GRAY CLITERAL(Color){130, 130, 130, 255}       // Gray
#define DARKGRAY CLITERAL(Color){80, 80, 80, 255}      // Dark Gray
#define YELLOW CLITERAL(Color){253, 249, 0, 255}       // Yellow
#define GOLD CLITERAL(Color){255, 203, 0, 255}         // Gold
#define ORANGE CLITERAL(Color){255, 161, 0, 255}       // Orange
#define PINK CLITERAL(Color){255, 109, 194, 255}       // Pink
#define RED CLITERAL(Color){230, 41, 55, 255}          // Red
#define MAROON CLITERAL(Color){190, 33, 55, 255}       // Maroon
#define GREEN CLITERAL(Color){0, 228, 48, 255}         // Green
#define LIME CLITERAL(Color){0, 158, 47, 255}          // Lime
#define DARKGREEN CLITERAL(Color){0, 117, 44, 255}     // Dark Green
#define SKYBLUE CLITERAL(Color){102, 191, 255, 255}    // Sky Blue
#define BLUE CLITERAL(Color){0, 121, 241, 255}         // Blue
#define DARKBLUE CLITERAL(Color){0, 82, 172, 255}      // Dark Blue
#define PURPLE CLITERAL(Color){200, 122, 255, 255}     // Purple
#define VIOLET CLITERAL(Color){135, 60, 190, 255}      // Violet
#define DARKPURPLE CLITERAL(Color){112, 31, 126, 255}  // Dark Purple
#define BEIGE CLITERAL(Color){211, 176, 131, 255}      // Beige
#define BROWN CLITERAL(Color){127, 106, 79, 255}       // Brown
#define DARKBROWN CLITERAL(Color){76, 63, 47, 255}     // Dark Brown
#define WHITE CLITERAL(Color){255, 255, 255, 255}      // White
#define BLACK CLITERAL(Color){0, 0, 0, 255}            // Black
#define BLANK CLITERAL(Color){0, 0, 0, 0}              // Blank (transparent)
#define MAGENTA CLITERAL(Color){255, 0, 255, 255}      // Magenta
#define RAYWHITE CLITERAL(Color){245, 245, 245, 255}   // raylib's off-white

//----------------------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------------------

// Vector2, 2 components
typedef struct Vector2 {
    float x; // Vector x component
    float y; // Vector y component
} Vector2;

// Color, 4 components, R8G8B8A8 (32 bit)
typedef struct Color {
    unsigned char r; // Color red value
    unsigned char g; // Color green value
    unsigned char b; // Color blue value
    unsigned char a; // Color alpha value
} Color;

// Rectangle, 4 components
typedef struct Rectangle {
    float x;      // Rectangle top-left corner position x
    float y;      // Rectangle top-left corner position y
    float width;  // Rectangle width
    float height; // Rectangle height
} Rectangle;

// Image, pixel data stored in CPU memory (RAM)
typedef struct Image {
    void* data;  // Image raw data
    int width;   // Image base width
    int height;  // Image base height
    int mipmaps; // Mipmap levels, 1 by default
    int format;  // Data format (PixelFormat type)
} Image;

// Texture, tex data stored in GPU memory (VRAM)
typedef struct Texture {
    unsigned int id; // Texture id (0: none)
    int width;       // Texture base width
    int height;      // Texture base height
    int mipmaps;     // Mipmap levels, 1 by default
    int format;      // Data format (PixelFormat type)
} Texture;

// Texture2D, same as Texture
typedef Texture Texture2D;

// RenderTexture, fbo for texture rendering
typedef struct RenderTexture {
    unsigned int id; // Render target id (0: none)
    Texture texture; // Color buffer attachment texture
    Texture depth;   // Depth buffer attachment texture (none here)
} RenderTexture;

// RenderTexture2D, same as RenderTexture
typedef RenderTexture RenderTexture2D;

// GlyphInfo, font characters glyphs info
typedef struct GlyphInfo {
    int value;    // Character value (Unicode)
    int offsetX;  // Character offset X when drawing
    int offsetY;  // Character offset Y when drawing
    int advanceX; // Character advance position X
    Image image;  // Character image data
} GlyphInfo;

// Font, font texture and GlyphInfo array data
typedef struct Font {
    int baseSize;      // Base size (default chars height)
    int glyphCount;    // Number of glyph characters
    int glyphPadding;  // Padding around the glyph characters
    Texture2D texture; // Texture atlas containing the glyphs
    Rectangle* recs;   // Rectangles in texture for the glyphs
    GlyphInfo* glyphs; // Glyphs info data
} Font;

// Camera2D, defines position/orientation in 2d space
typedef struct Camera2D {
    Vector2 offset; // Camera offset (displacement from target)
    Vector2 target; // Camera target (rotation and zoom origin)
    float rotation; // Camera rotation in degrees
    float zoom;     // Camera zoom (scaling), should be 1.0f by default
} Camera2D;

// Wave, audio wave data
typedef struct Wave {
    unsigned int frameCount; // Total number of frames (considering channels)
    unsigned int sampleRate; // Frequency (samples per second)
    unsigned int sampleSize; // Bit depth (bits per sample): 8, 16, 32 (24 not supported)
    unsigned int channels;   // Number of channels (1-mono, 2-stereo, ...)
    void* data;              // Buffer data pointer
} Wave;

// Opaque structs declaration
typedef struct rAudioBuffer rAudioBuffer;
typedef struct rAudioProcessor rAudioProcessor;

// AudioStream, custom audio stream
typedef struct AudioStream {
    rAudioBuffer* buffer;       // Pointer to internal data used by the audio system
    rAudioProcessor* processor; // Pointer to internal data processor, useful for audio effects
    unsigned int sampleRate;    // Frequency (samples per second)
    unsigned int sampleSize;    // Bit depth (bits per sample): 8, 16, 32 (24 not supported)
    unsigned int channels;      // Number of channels (1-mono, 2-stereo, ...)
} AudioStream;

// Sound
typedef struct Sound {
    AudioStream stream;      // Audio stream
    unsigned int frameCount; // Total number of frames (considering channels)
} Sound;

//----------------------------------------------------------------------------------------------
// Enumerations
//----------------------------------------------------------------------------------------------

// System/Window config flags
typedef enum {
    FLAG_VSYNC_HINT = 0x00000040,         // Set to try enabling V-Sync on GPU
    FLAG_FULLSCREEN_MODE = 0x00000002,    // Set to run program in fullscreen
    FLAG_WINDOW_RESIZABLE = 0x00000004,   // Set to allow resizable window
    FLAG_WINDOW_UNDECORATED = 0x00000008, // Set to disable window decoration (frame and buttons)
    FLAG_WINDOW_HIDDEN = 0x00000080,      // Set to hide window
    FLAG_WINDOW_ALWAYS_RUN = 0x00000100,  // Set to allow windows running while minimized
    FLAG_MSAA_4X_HINT = 0x00000020,       // Set to try enabling MSAA 4X
} ConfigFlags;

// Trace log level
typedef enum {
    LOG_ALL = 0, // Display all logs
    LOG_TRACE,   // Trace logging, intended for internal use only
    LOG_DEBUG,   // Debug logging, used for internal debugging, it should be disabled on release
    LOG_INFO,    // Info logging, used for program execution info
    LOG_WARNING, // Warning logging, used on recoverable failures
    LOG_ERROR,   // Error logging, used on unrecoverable failures
    LOG_FATAL,   // Fatal logging, used to abort program: exit(EXIT_FAILURE)
    LOG_NONE     // Disable logging
} TraceLogLevel;

// Keyboard keys (US keyboard layout)
typedef enum {
    KEY_NULL = 0, // Key: NULL, used for no key pressed
    // Alphanumeric keys
    KEY_APOSTROPHE = 39,    // Key: '
    KEY_COMMA = 44,         // Key: ,
    KEY_MINUS = 45,         // Key: -
    KEY_PERIOD = 46,        // Key: .
    KEY_SLASH = 47,         // Key: /
    KEY_ZERO = 48,          // Key: 0
    KEY_ONE = 49,           // Key: 1
    KEY_TWO = 50,           // Key: 2
    KEY_THREE = 51,         // Key: 3
    KEY_FOUR = 52,          // Key: 4
    KEY_FIVE = 53,          // Key: 5
    KEY_SIX = 54,           // Key: 6
    KEY_SEVEN = 55,         // Key: 7
    KEY_EIGHT = 56,         // Key: 8
    KEY_NINE = 57,          // Key: 9
    KEY_SEMICOLON = 59,     // Key: ;
    KEY_EQUAL = 61,         // Key: =
    KEY_A = 65,             // Key: A | a
    KEY_B = 66,             // Key: B | b
    KEY_C = 67,             // Key: C | c
    KEY_D = 68,             // Key: D | d
    KEY_E = 69,             // Key: E | e
    KEY_F = 70,             // Key: F | f
    KEY_G = 71,             // Key: G | g
    KEY_H = 72,             // Key: H | h
    KEY_I = 73,             // Key: I | i
    KEY_J = 74,             // Key: J | j
    KEY_K = 75,             // Key: K | k
    KEY_L = 76,             // Key: L | l
    KEY_M = 77,             // Key: M | m
    KEY_N = 78,             // Key: N | n
    KEY_O = 79,             // Key: O | o
    KEY_P = 80,             // Key: P | p
    KEY_Q = 81,             // Key: Q | q
    KEY_R = 82,             // Key: R | r
    KEY_S = 83,             // Key: S | s
    KEY_T = 84,             // Key: T | t
    KEY_U = 85,             // Key: U | u
    KEY_V = 86,             // Key: V | v
    KEY_W = 87,             // Key: W | w
    KEY_X = 88,             // Key: X | x
    KEY_Y = 89,             // Key: Y | y
    KEY_Z = 90,             // Key: Z | z
    KEY_LEFT_BRACKET = 91,  // Key: [
    KEY_BACKSLASH = 92,     // Key: '\'
    KEY_RIGHT_BRACKET = 93, // Key: ]
    KEY_GRAVE = 96,         // Key: `
    // Function keys
    KEY_SPACE = 32,          // Key: Space
    KEY_ESCAPE = 256,        // Key: Esc
    KEY_ENTER = 257,         // Key: Enter
    KEY_TAB = 258,           // Key: Tab
    KEY_BACKSPACE = 259,     // Key: Backspace
    KEY_INSERT = 260,        // Key: Ins
    KEY_DELETE = 261,        // Key: Del
    KEY_RIGHT = 262,         // Key: Cursor right
    KEY_LEFT = 263,          // Key: Cursor left
    KEY_DOWN = 264,          // Key: Cursor down
    KEY_UP = 265,            // Key: Cursor up
    KEY_PAGE_UP = 266,       // Key: Page up
    KEY_PAGE_DOWN = 267,     // Key: Page down
    KEY_HOME = 268,          // Key: Home
    KEY_END = 269,           // Key: End
    KEY_CAPS_LOCK = 280,     // Key: Caps lock
    KEY_SCROLL_LOCK = 281,   // Key: Scroll down
    KEY_NUM_LOCK = 282,      // Key: Num lock
    KEY_PRINT_SCREEN = 283,  // Key: Print screen
    KEY_PAUSE = 284,         // Key: Pause
    KEY_F1 = 290,            // Key: F1
    KEY_F2 = 291,            // Key: F2
    KEY_F3 = 292,            // Key: F3
    KEY_F4 = 293,            // Key: F4
    KEY_F5 = 294,            // Key: F5
    KEY_F6 = 295,            // Key: F6
    KEY_F7 = 296,            // Key: F7
    KEY_F8 = 297,            // Key: F8
    KEY_F9 = 298,            // Key: F9
    KEY_F10 = 299,           // Key: F10
    KEY_F11 = 300,           // Key: F11
    KEY_F12 = 301,           // Key: F12
    KEY_LEFT_SHIFT = 340,    // Key: Shift left
    KEY_LEFT_CONTROL = 341,  // Key: Control left
    KEY_LEFT_ALT = 342,      // Key: Alt left
    KEY_LEFT_SUPER = 343,    // Key: Super left
    KEY_RIGHT_SHIFT = 344,   // Key: Shift right
    KEY_RIGHT_CONTROL = 345, // Key: Control right
    KEY_RIGHT_ALT = 346,     // Key: Alt right
    KEY_RIGHT_SUPER = 347,   // Key: Super right
    KEY_KB_MENU = 348,       // Key: KB menu
    // Keypad keys
    KEY_KP_0 = 320,        // Key: Keypad 0
    KEY_KP_1 = 321,        // Key: Keypad 1
    KEY_KP_2 = 322,        // Key: Keypad 2
    KEY_KP_3 = 323,        // Key: Keypad 3
    KEY_KP_4 = 324,        // Key: Keypad 4
    KEY_KP_5 = 325,        // Key: Keypad 5
    KEY_KP_6 = 326,        // Key: Keypad 6
    KEY_KP_7 = 327,        // Key: Keypad 7
    KEY_KP_8 = 328,        // Key: Keypad 8
    KEY_KP_9 = 329,        // Key: Keypad 9
    KEY_KP_DECIMAL = 330,  // Key: Keypad .
    KEY_KP_DIVIDE = 331,   // Key: Keypad /
    KEY_KP_MULTIPLY = 332, // Key: Keypad *
    KEY_KP_SUBTRACT = 333, // Key: Keypad -
    KEY_KP_ADD = 334,      // Key: Keypad +
    KEY_KP_ENTER = 335,    // Key: Keypad Enter
    KEY_KP_EQUAL = 336,    // Key: Keypad =
} KeyboardKey;

// Mouse buttons
typedef enum {
    MOUSE_BUTTON_LEFT = 0,    // Mouse button left
    MOUSE_BUTTON_RIGHT = 1,   // Mouse button right
    MOUSE_BUTTON_MIDDLE = 2,  // Mouse button middle (pressed wheel)
    MOUSE_BUTTON_SIDE = 3,    // Mouse button side (advanced mouse device)
    MOUSE_BUTTON_EXTRA = 4,   // Mouse button extra (advanced mouse device)
    MOUSE_BUTTON_FORWARD = 5, // Mouse button forward (advanced mouse device)
    MOUSE_BUTTON_BACK = 6,    // Mouse button back (advanced mouse device)
} MouseButton;

// Pixel formats (only the uncompressed ones are supported here)
typedef enum {
    PIXELFORMAT_UNCOMPRESSED_GRAYSCALE = 1, // 8 bit per pixel (no alpha)
    PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA,    // 8*2 bpp (2 channels)
    PIXELFORMAT_UNCOMPRESSED_R5G6B5,        // 16 bpp
    PIXELFORMAT_UNCOMPRESSED_R8G8B8,        // 24 bpp
    PIXELFORMAT_UNCOMPRESSED_R5G5B5A1,      // 16 bpp (1 bit alpha)
    PIXELFORMAT_UNCOMPRESSED_R4G4B4A4,      // 16 bpp (4 bit alpha)
    PIXELFORMAT_UNCOMPRESSED_R8G8B8A8,      // 32 bpp
} PixelFormat;

// Color blending modes (this backend draws BLEND_ALPHA and BLEND_ADD_COLORS; see BeginBlendMode)
typedef enum {
    BLEND_ALPHA = 0,         // Blend textures considering alpha (default)
    BLEND_ADDITIVE,          // Blend textures adding colors
    BLEND_MULTIPLIED,        // Blend textures multiplying colors
    BLEND_ADD_COLORS,        // Blend textures adding colors (alternative)
    BLEND_SUBTRACT_COLORS,   // Blend textures subtracting colors (alternative)
    BLEND_ALPHA_PREMULTIPLY, // Blend premultiplied textures considering alpha
    BLEND_CUSTOM,            // Blend textures using custom src/dst factors
    BLEND_CUSTOM_SEPARATE,   // Blend textures using custom rgb/alpha separate src/dst factors
} BlendMode;

// Gamepad buttons, named by place (the face buttons' labels differ from maker to maker)
typedef enum {
    GAMEPAD_BUTTON_UNKNOWN = 0,      // Unknown button, just for error checking
    GAMEPAD_BUTTON_LEFT_FACE_UP,     // Gamepad left DPAD up button
    GAMEPAD_BUTTON_LEFT_FACE_RIGHT,  // Gamepad left DPAD right button
    GAMEPAD_BUTTON_LEFT_FACE_DOWN,   // Gamepad left DPAD down button
    GAMEPAD_BUTTON_LEFT_FACE_LEFT,   // Gamepad left DPAD left button
    GAMEPAD_BUTTON_RIGHT_FACE_UP,    // Gamepad right button up (north)
    GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, // Gamepad right button right (east)
    GAMEPAD_BUTTON_RIGHT_FACE_DOWN,  // Gamepad right button down (south)
    GAMEPAD_BUTTON_RIGHT_FACE_LEFT,  // Gamepad right button left (west)
    GAMEPAD_BUTTON_LEFT_TRIGGER_1,   // Gamepad left shoulder button (first)
    GAMEPAD_BUTTON_LEFT_TRIGGER_2,   // Gamepad left trigger (second)
    GAMEPAD_BUTTON_RIGHT_TRIGGER_1,  // Gamepad right shoulder button (first)
    GAMEPAD_BUTTON_RIGHT_TRIGGER_2,  // Gamepad right trigger (second)
    GAMEPAD_BUTTON_MIDDLE_LEFT,      // Gamepad center buttons, left one (select, back, view)
    GAMEPAD_BUTTON_MIDDLE,           // Gamepad center buttons, middle one (guide, home)
    GAMEPAD_BUTTON_MIDDLE_RIGHT,     // Gamepad center buttons, right one (start, menu)
    GAMEPAD_BUTTON_LEFT_THUMB,       // Gamepad joystick pressed button left
    GAMEPAD_BUTTON_RIGHT_THUMB,      // Gamepad joystick pressed button right
} GamepadButton;

// Gamepad axes
typedef enum {
    GAMEPAD_AXIS_LEFT_X = 0,        // Gamepad left stick X axis
    GAMEPAD_AXIS_LEFT_Y = 1,        // Gamepad left stick Y axis
    GAMEPAD_AXIS_RIGHT_X = 2,       // Gamepad right stick X axis
    GAMEPAD_AXIS_RIGHT_Y = 3,       // Gamepad right stick Y axis
    GAMEPAD_AXIS_LEFT_TRIGGER = 4,  // Gamepad back trigger left, pressure level: [1..-1]
    GAMEPAD_AXIS_RIGHT_TRIGGER = 5, // Gamepad back trigger right, pressure level: [1..-1]
} GamepadAxis;

#if defined(__cplusplus)
extern "C" {
#endif

//----------------------------------------------------------------------------------------------
// Window and frame (module: core)
//----------------------------------------------------------------------------------------------
RLAPI void InitWindow(int width, int height, const char* title); // Initialize window and context
RLAPI void CloseWindow(void);                      // Close window and unload context
RLAPI bool WindowShouldClose(void);                // Close requested (close button or exit key)
RLAPI bool IsWindowReady(void);                    // Check if window has been initialized
RLAPI void SetWindowPosition(int x, int y);        // Set window position on screen
RLAPI void SetWindowSize(int width, int height);   // Set window dimensions
RLAPI int GetScreenWidth(void);                    // Get current screen width
RLAPI int GetScreenHeight(void);                   // Get current screen height
RLAPI void SetConfigFlags(unsigned int flags);     // Setup init configuration flags
RLAPI void SetTargetFPS(int fps);                  // Set target FPS (maximum)
RLAPI float GetFrameTime(void);                    // Get time in seconds for last frame drawn
RLAPI double GetTime(void);                        // Get elapsed time in seconds since InitWindow()
RLAPI void TakeScreenshot(const char* fileName);   // Takes a screenshot of current screen (png)
RLAPI void PollInputEvents(void);                  // Register all input events
RLAPI void WaitTime(double seconds);               // Wait for some time (halt program execution)
RLAPI void SetTraceLogLevel(int logLevel);         // Set the current threshold for log messages
RLAPI void TraceLog(int logLevel, const char* text, ...); // Show trace log messages
RLAPI void ToggleFullscreen(void);   // Toggle window state: fullscreen/windowed
RLAPI bool IsWindowFullscreen(void); // Check if window is currently fullscreen

//----------------------------------------------------------------------------------------------
// Drawing (module: core)
//----------------------------------------------------------------------------------------------
RLAPI void ClearBackground(Color color);    // Set background color (framebuffer clear color)
RLAPI void BeginDrawing(void);              // Setup canvas (framebuffer) to start drawing
RLAPI void EndDrawing(void);                // End canvas drawing and swap buffers
RLAPI void BeginMode2D(Camera2D camera);    // Begin 2D mode with custom camera (2D)
RLAPI void EndMode2D(void);                 // Ends 2D mode with custom camera
RLAPI void BeginTextureMode(RenderTexture2D target); // Begin drawing to render texture
RLAPI void EndTextureMode(void);                     // Ends drawing to render texture
RLAPI void BeginBlendMode(int mode);                 // Begin blending mode (alpha, add colors)
RLAPI void EndBlendMode(void);                       // End blending mode (reset to alpha)
RLAPI Vector2 GetWorldToScreen2D(Vector2 position, Camera2D camera); // World to screen (2d)
RLAPI Vector2 GetScreenToWorld2D(Vector2 position, Camera2D camera); // Screen to world (2d)

//----------------------------------------------------------------------------------------------
// Input (module: core)
//----------------------------------------------------------------------------------------------
RLAPI bool IsKeyPressed(int key);  // Check if a key has been pressed once
RLAPI bool IsKeyDown(int key);     // Check if a key is being pressed
RLAPI bool IsKeyReleased(int key); // Check if a key has been released once
RLAPI int GetKeyPressed(void);     // Get key pressed (keycode), call it multiple times for queued
RLAPI void SetExitKey(int key);    // Set a custom key to exit program (default is ESC)
RLAPI bool IsMouseButtonPressed(int button);  // Check if a mouse button has been pressed once
RLAPI bool IsMouseButtonDown(int button);     // Check if a mouse button is being pressed
RLAPI bool IsMouseButtonReleased(int button); // Check if a mouse button has been released once
RLAPI bool IsMouseButtonUp(int button);       // Check if a mouse button is NOT being pressed
RLAPI Vector2 GetMousePosition(void);         // Get mouse position XY
RLAPI int GetMouseX(void);                    // Get mouse position X
RLAPI int GetMouseY(void);                    // Get mouse position Y

//----------------------------------------------------------------------------------------------
// Gamepads (module: core)
//----------------------------------------------------------------------------------------------
RLAPI bool IsGamepadAvailable(int gamepad);   // Check if a gamepad is available
RLAPI const char* GetGamepadName(int gamepad); // Get gamepad internal name id
RLAPI bool IsGamepadButtonPressed(int gamepad, int button);  // Check if pressed once
RLAPI bool IsGamepadButtonDown(int gamepad, int button);     // Check if being pressed
RLAPI bool IsGamepadButtonReleased(int gamepad, int button); // Check if released once
RLAPI bool IsGamepadButtonUp(int gamepad, int button);       // Check if NOT being pressed
RLAPI int GetGamepadButtonPressed(void);                     // Get the last button pressed
RLAPI int GetGamepadAxisCount(int gamepad);                  // Get axis count for a gamepad
RLAPI float GetGamepadAxisMovement(int gamepad, int axis);   // Get axis movement value
RLAPI int SetGamepadMappings(const char* mappings); // Set mappings (SDL_GameControllerDB lines)
RLAPI void SetGamepadVibration(int gamepad, float leftMotor, float rightMotor,
                               float duration); // Set vibration for both motors, in seconds

//----------------------------------------------------------------------------------------------
// Files (module: utils)
//----------------------------------------------------------------------------------------------
RLAPI unsigned char* LoadFileData(const char* fileName, int* dataSize); // Load file as bytes
RLAPI void UnloadFileData(unsigned char* data); // Unload file data allocated by LoadFileData()
RLAPI void* MemAlloc(unsigned int size);        // Internal memory allocator (zeroed)
RLAPI void MemFree(void* ptr);                  // Internal memory free

//----------------------------------------------------------------------------------------------
// Shapes (module: shapes)
//----------------------------------------------------------------------------------------------
RLAPI void DrawPixel(int posX, int posY, Color color); // Draw a pixel
RLAPI void DrawRectangle(int posX, int posY, int width, int height, Color color); // Filled rect
RLAPI void DrawRectangleRec(Rectangle rec, Color color); // Draw a color-filled rectangle
RLAPI void DrawRectangleLines(int posX, int posY, int width, int height, Color color); // Outline
RLAPI void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color); // Thick outline

//----------------------------------------------------------------------------------------------
// Images and textures (module: textures)
//----------------------------------------------------------------------------------------------
RLAPI Image LoadImage(const char* fileName); // Load image from file into CPU memory (RAM)
RLAPI Image LoadImageFromMemory(const char* fileType, const unsigned char* fileData,
                                int dataSize); // Load image from memory buffer, fileType ".png"
RLAPI Image LoadImageFromTexture(Texture2D texture); // Load image from GPU texture data
RLAPI Image LoadImageFromScreen(void);               // Load image from screen buffer
RLAPI bool IsImageValid(Image image);                // Check if an image is valid
RLAPI void UnloadImage(Image image);                 // Unload image from CPU memory (RAM)
RLAPI bool ExportImage(Image image, const char* fileName); // Export image data to file (png)
RLAPI Image GenImageColor(int width, int height, Color color); // Generate image: plain color
RLAPI Color GetImageColor(Image image, int x, int y);          // Get image pixel color at (x, y)
RLAPI void ImageDrawPixel(Image* dst, int posX, int posY, Color color); // Draw pixel in image
RLAPI Texture2D LoadTexture(const char* fileName);       // Load texture from file into VRAM
RLAPI Texture2D LoadTextureFromImage(Image image);       // Load texture from image data
RLAPI bool IsTextureValid(Texture2D texture);            // Check if a texture is valid
RLAPI void UnloadTexture(Texture2D texture);             // Unload texture from VRAM
RLAPI RenderTexture2D LoadRenderTexture(int width, int height); // Load texture for rendering
RLAPI bool IsRenderTextureValid(RenderTexture2D target); // Check if a render texture is valid
RLAPI void UnloadRenderTexture(RenderTexture2D target);  // Unload render texture from VRAM
RLAPI void DrawTexture(Texture2D texture, int posX, int posY, Color tint); // Draw a Texture2D
RLAPI void DrawTextureV(Texture2D texture, Vector2 position, Color tint);  // Draw at Vector2
RLAPI void DrawTextureRec(Texture2D texture, Rectangle source, Vector2 position,
                          Color tint); // Draw a part of a texture defined by a rectangle
RLAPI void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin,
                          float rotation, Color tint); // Draw a part of a texture, scaled
RLAPI Color Fade(Color color, float alpha); // Get color with alpha applied, alpha 0.0f to 1.0f
RLAPI bool ColorIsEqual(Color col1, Color col2); // Check if two colors are equal

//----------------------------------------------------------------------------------------------
// Fonts and text (module: text)
//----------------------------------------------------------------------------------------------
RLAPI Font GetFontDefault(void); // Get the default Font
RLAPI Font LoadFontEx(const char* fileName, int fontSize, int* codepoints,
                      int codepointCount); // Load font from file with extended parameters
RLAPI Font LoadFontFromMemory(const char* fileType, const unsigned char* fileData, int dataSize,
                              int fontSize, int* codepoints,
                              int codepointCount); // Load font from memory (".ttf")
RLAPI bool IsFontValid(Font font);                 // Check if a font is valid
RLAPI void UnloadFont(Font font);                  // Unload font from GPU memory (VRAM)
RLAPI void DrawText(const char* text, int posX, int posY, int fontSize,
                    Color color); // Draw text (using default font)
RLAPI void DrawTextEx(Font font, const char* text, Vector2 position, float fontSize,
                      float spacing, Color tint); // Draw text using font and additional params
RLAPI int MeasureText(const char* text, int fontSize); // Measure string width for default font
RLAPI Vector2 MeasureTextEx(Font font, const char* text, float fontSize,
                            float spacing); // Measure string size for Font
RLAPI int GetGlyphIndex(Font font, int codepoint); // Glyph index in font for a codepoint

//----------------------------------------------------------------------------------------------
// Audio (module: audio)
//----------------------------------------------------------------------------------------------
RLAPI void InitAudioDevice(void);  // Initialize audio device and context
RLAPI void CloseAudioDevice(void); // Close the audio device and context
RLAPI bool IsAudioDeviceReady(void); // Check if audio device has been initialized successfully
RLAPI void SetMasterVolume(float volume); // Set master volume (listener)
RLAPI float GetMasterVolume(void);        // Get master volume (listener)
RLAPI Wave LoadWave(const char* fileName); // Load wave data from file
RLAPI Wave LoadWaveFromMemory(const char* fileType, const unsigned char* fileData,
                              int dataSize); // Load wave from memory buffer, fileType ".wav"
RLAPI bool IsWaveValid(Wave wave);           // Checks if wave data is valid
RLAPI void UnloadWave(Wave wave);            // Unload wave data
RLAPI Sound LoadSoundFromWave(Wave wave);    // Load sound from wave data
RLAPI bool IsSoundValid(Sound sound);        // Checks if a sound is valid
RLAPI void UnloadSound(Sound sound);         // Unload sound
RLAPI void PlaySound(Sound sound);           // Play a sound
RLAPI void StopSound(Sound sound);           // Stop playing a sound
RLAPI bool IsSoundPlaying(Sound sound);      // Check if a sound is currently playing
RLAPI void SetSoundVolume(Sound sound, float volume); // Set volume for a sound (1.0 is max)
RLAPI void SetSoundPitch(Sound sound, float pitch);   // Set pitch for a sound (1.0 is base)

#if defined(__cplusplus)
}
#endif

#endif // RAYLIB_H
