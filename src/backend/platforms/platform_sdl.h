// SPDX-License-Identifier: MIT
/*
 * platform_sdl.h - the SDL platform's own state, shared by its window and renderer files only.
 *
 * NOTES:
 *   A GpuTexture is an SDL_Texture: the render file converts between the two with gpu() and
 *   sdl(), and nothing else looks inside either.
 *
 * DEPENDENCIES: SDL2.
 */
#ifndef PLATFORM_SDL_H
#define PLATFORM_SDL_H

#include <SDL2/SDL.h>

#include "platforms/platform.h"
#include "rcore_internal.h"

// How many textures given back are kept for reuse (see render_destroy_texture).
constexpr int SPARE_TEXTURES_MAX = 8;

// Everything the SDL platform keeps for the window.
struct PlatformData {
    SDL_Window* window;     // the SDL window, null before InitWindow or after a failure
    SDL_Renderer* renderer; // renderer of that window
    SDL_Texture* target;    // null, or a render target when the window's own buffer is not the
                            // size reported (see render_fit_window)
    SDL_Texture* spares[SPARE_TEXTURES_MAX]; // textures given back this frame, oldest first
    int spare_count;
    bool last_draw_textured; // the last draw handed to the renderer used a texture
    SDL_GameController* gamepads[MAX_GAMEPADS]; // open pads by raylib's slot, null when free
    SDL_JoystickID gamepad_ids[MAX_GAMEPADS];   // SDL's instance id of each open pad
    bool gamepads_tried;   // platform_gamepads_init() ran since the video system started
    bool gamepads_started; // ... and SDL's game controller system runs
};

extern PlatformData PLATFORM;

// The SDL texture behind a GpuTexture, and back.
inline SDL_Texture* sdl(GpuTexture* texture) {
    return reinterpret_cast<SDL_Texture*>(texture);
}
inline GpuTexture* gpu(SDL_Texture* texture) {
    return reinterpret_cast<GpuTexture*>(texture);
}

// Creates the window's renderer: accelerated if possible, the software renderer otherwise.
bool render_create_renderer(void);

// Releases the window's renderer and its frame target.
void render_destroy_renderer(void);

// One corner of a quad of the batch: its position in the target's pixels, its tint, its texture
// coordinates; laid out as SDL's OpenGL renderer lays out its own vertices, so that the driver
// meets the vertex format it has already made (and kept) its code for.
struct QuadVertex {
    float x, y;
    SDL_Color color;
    float u, v;
};

// How a batch of quads is blended: by alpha, not at all (opaque texels drawn untinted), or with
// source and destination added in every channel (raylib's BLEND_ADD_COLORS).
enum class QuadBlend : unsigned char {
    ALPHA,
    NONE,
    ADD_COLORS
};

// render_gl.cpp: the batch drawn with OpenGL itself, where the renderer is SDL's "opengl" one
// without shaders. gl_quads_start tells whether it can be (after the renderer is made);
// gl_draw_quads draws nothing and returns false where OpenGL's state is not as it expects.
bool gl_quads_start(SDL_Renderer* renderer, const SDL_RendererInfo& info);
void gl_quads_stop(void);
bool gl_draw_quads(SDL_Renderer* renderer, SDL_Texture* texture, QuadVertex* vertices, int quads,
                   const Uint16* indices, QuadBlend mode);

// Hands a game controller event (plug, unplug, button, axis) to the core; false for any other.
bool platform_gamepad_event(const SDL_Event& event);

#endif // PLATFORM_SDL_H
