// SPDX-License-Identifier: MIT
/*
 * render_sdl.cpp - textures and drawing on the SDL renderer (what OpenGL is to raylib's rlgl).
 *
 * NOTES:
 *   Everything is drawn straight into the window's back buffer, as raylib does, with no render
 *   target copied into it every frame; only while the window's buffer is not the size last
 *   reported for the window is a target of that size drawn into and copied (PLATFORM.target).
 *   On an accelerated renderer, textured quads in a row that share a texture and blending are
 *   gathered and handed over as one geometry at their exact positions, as raylib's batch is
 *   (see the quad batch below); flat quads, and every quad on SDL's software renderer, are
 *   drawn as rectangle fills and texture copies when axis-aligned, else as two triangles.
 *   Textures whose texels are all opaque carry a mark in their user data, so that
 *   drawing them untinted needs no blending. Textures given back are kept until the frame is
 *   shown, for the next texture of the same kind and size (see render_destroy_texture).
 *
 * DEPENDENCIES: SDL2 (renderer), the core (CORE), the utils module (memory).
 */
#include <cmath>
#include <cstring>

#include "platforms/platform_sdl.h"
#include "rcore_internal.h"
#include "rutils_internal.h"

//----------------------------------------------------------------------------------------------
// Definitions: renderer and targets
//----------------------------------------------------------------------------------------------

// NOTE: SDL 2.26's OpenGL renderer, run without shaders (its fixed pipeline, which takes less
// memory and starts sooner), turns texturing off whenever it makes a texture but goes on
// believing it on, so the next textured draw came out as its tint alone: white; and setting a
// texture's scale mode binds it without SDL knowing. Binding the new texture through SDL at the
// end (SDL_GL_BindTexture, which turns texturing on and records both) leaves SDL's belief and
// OpenGL's state the same again, so the draws still waiting, run later, come out right.
// Neither a flush nor a draw is needed: a draw made here (an untextured point was once used to
// put the belief right) cost llvmpipe a shader of its own to compile in the frame that starts a
// new run. Other renderers keep no such state and are left alone.
static bool renderer_binds_textures = false;

static void flush_quad_batch(void);

static void texture_making_end(SDL_Texture* made) {
    if (renderer_binds_textures && made != nullptr) SDL_GL_BindTexture(made, nullptr, nullptr);
}

static void choose_quad_drawing(SDL_Renderer* renderer, const SDL_RendererInfo& info);

// Creates the renderer: accelerated if possible, the software renderer otherwise.
bool render_create_renderer(void) {
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
    if (CORE.window.flags & FLAG_VSYNC_HINT) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(PLATFORM.window, -1, flags);
    if (renderer != nullptr && !SDL_RenderTargetSupported(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(PLATFORM.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) return false;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    int max_side = info.max_texture_width < info.max_texture_height ? info.max_texture_width
                                                                    : info.max_texture_height;
    CORE.window.max_texture_size = max_side > 0 ? max_side : MAX_TEXTURE_DIMENSION;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    choose_quad_drawing(renderer, info);
    PLATFORM.renderer = renderer;
    PLATFORM.last_draw_textured = false;
    renderer_binds_textures = strcmp(info.name, "opengl") == 0;
    TraceLog(LOG_INFO, "RENDER: Using SDL renderer \"%s\"", info.name);
    return true;
}

static void drop_spare_textures(void);

// Releases the window's frame target and the renderer.
void render_destroy_renderer(void) {
    flush_quad_batch();
    gl_quads_stop();
    drop_spare_textures();
    if (PLATFORM.target != nullptr) SDL_DestroyTexture(PLATFORM.target);
    PLATFORM.target = nullptr;
    if (PLATFORM.renderer != nullptr) SDL_DestroyRenderer(PLATFORM.renderer);
    PLATFORM.renderer = nullptr;
}

// The render target drawing goes to now: a render texture, else the window's own target (null:
// the window's buffer).
static SDL_Texture* current_target(void) {
    return CORE.mode.texture_target ? sdl(CORE.mode.texture_target) : PLATFORM.target;
}

// Follows a new window size. The renderer follows a real resize by itself; when the window's
// buffer is not (yet) the reported size, frames are drawn into a render target of that size and
// copied to the window, so that they always have the size the game is told.
void render_fit_window(int width, int height) {
    flush_quad_batch(); // into the target it was gathered for
    CORE.window.width = width;
    CORE.window.height = height;
    SDL_Renderer* renderer = PLATFORM.renderer;
    int output_width = 0;
    int output_height = 0;
    SDL_SetRenderTarget(renderer, nullptr); // with a target set, SDL gives the target's size
    SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
    SDL_Texture* target = nullptr;
    bool fits = output_width == width && output_height == height;
    if (!fits && width > 0 && height > 0) {
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   width, height);
        if (target != nullptr) {
            SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(target, SDL_ScaleModeNearest);
        }
        texture_making_end(target);
    }
    if (PLATFORM.target != nullptr) SDL_DestroyTexture(PLATFORM.target);
    PLATFORM.target = target;
    SDL_SetRenderTarget(renderer, current_target());
}

// Draws into a render texture, or (null) into the window's frame.
void render_use_target(GpuTexture* target) {
    flush_quad_batch();
    SDL_SetRenderTarget(PLATFORM.renderer, target ? sdl(target) : PLATFORM.target);
}

// Fills the whole current target with a colour.
void render_clear(Color color) {
    flush_quad_batch();
    SDL_SetRenderDrawColor(PLATFORM.renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(PLATFORM.renderer);
}

// Shows the window's frame, copied from its target when it has one.
void render_present(void) {
    flush_quad_batch();
    SDL_Renderer* renderer = PLATFORM.renderer;
    if (PLATFORM.target != nullptr) {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, PLATFORM.target, nullptr, nullptr);
        PLATFORM.last_draw_textured = true;
    }
    SDL_RenderPresent(renderer);
    SDL_SetRenderTarget(renderer, PLATFORM.target);
    drop_spare_textures();
}

// The window's back buffer as RGBA rows, alpha opaque (raylib reads the screen the same way).
unsigned char* render_read_screen(int* width, int* height) {
    flush_quad_batch();
    int w = 0;
    int h = 0;
    SDL_SetRenderTarget(PLATFORM.renderer, PLATFORM.target);
    bool sized = SDL_GetRendererOutputSize(PLATFORM.renderer, &w, &h) == 0 && w > 0 && h > 0;
    if (!sized) {
        SDL_SetRenderTarget(PLATFORM.renderer, current_target());
        return nullptr;
    }
    size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    unsigned char* pixels = static_cast<unsigned char*>(alloc_unzeroed(size));
    if (pixels == nullptr) return nullptr;
    bool read = SDL_RenderReadPixels(PLATFORM.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels,
                                     w * 4) == 0;
    SDL_SetRenderTarget(PLATFORM.renderer, current_target());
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
// Definitions: textures
//----------------------------------------------------------------------------------------------

// Marks the textures whose every texel is opaque (their user data points here).
static char opaque_mark;

static bool texture_is_opaque(SDL_Texture* texture) {
    return SDL_GetTextureUserData(texture) == &opaque_mark;
}

// NOTE: A new run unloads the game's art and loads the same files again within one frame. On
// OpenGL every new texture store is a large block from the C heap, and a block that did not fit
// the space the freed ones left grew the heap now and then, run after run; and the driver's work
// of making a texture is done again for nothing. So textures given back are kept, up to
// SPARE_TEXTURES_MAX, until the frame is shown, and a texture of the same format, access and
// size made meanwhile takes one over: its pixels are replaced or cleared, and its settings are
// set again as for a new texture.
static void drop_spare_textures(void) {
    for (int i = 0; i < PLATFORM.spare_count; i++)
        SDL_DestroyTexture(PLATFORM.spares[i]);
    PLATFORM.spare_count = 0;
}

// Takes spare `i` out of the list, keeping the others in order.
static SDL_Texture* take_spare(int i) {
    SDL_Texture* spare = PLATFORM.spares[i];
    PLATFORM.spare_count--;
    for (int j = i; j < PLATFORM.spare_count; j++)
        PLATFORM.spares[j] = PLATFORM.spares[j + 1];
    return spare;
}

// Takes over a spare texture like the one asked for, else makes a new one; null on failure.
// Either way it is blended by alpha, sampled nearest, untinted and unmarked.
static SDL_Texture* make_texture(Uint32 format, int access, int width, int height) {
    SDL_Texture* texture = nullptr;
    for (int i = 0; i < PLATFORM.spare_count && texture == nullptr; i++) {
        Uint32 spare_format = 0;
        int spare_access = 0, spare_width = 0, spare_height = 0;
        SDL_QueryTexture(PLATFORM.spares[i], &spare_format, &spare_access, &spare_width,
                         &spare_height);
        if (spare_format == format && spare_access == access && spare_width == width &&
            spare_height == height)
            texture = take_spare(i);
    }
    if (texture == nullptr) {
        texture = SDL_CreateTexture(PLATFORM.renderer, format, access, width, height);
        if (texture == nullptr) return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_SetTextureUserData(texture, nullptr);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return texture;
}

// Creates the SDL texture for RGBA pixels; null on failure.
GpuTexture* render_create_texture(const unsigned char* rgba, int width, int height, bool opaque) {
    SDL_Texture* handle =
        make_texture(SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (handle != nullptr) {
        if (opaque) SDL_SetTextureUserData(handle, &opaque_mark);
        if (SDL_UpdateTexture(handle, nullptr, rgba, width * 4) != 0) {
            SDL_DestroyTexture(handle);
            handle = nullptr;
        }
    }
    texture_making_end(handle);
    return handle ? gpu(handle) : nullptr;
}

// A target texture cleared to transparent black; null on failure.
GpuTexture* render_create_target(int width, int height) {
    SDL_Renderer* renderer = PLATFORM.renderer;
    SDL_Texture* handle =
        make_texture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    texture_making_end(handle);
    if (handle == nullptr) return nullptr;
    SDL_SetRenderTarget(renderer, handle);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, current_target());
    return gpu(handle);
}

// The texture's pixels as RGBA rows (MemFree them), or null: the texture is copied unblended,
// untinted and unscaled into a render target of its size, which is read back. The current
// render target, the texture's blend mode and its tint are left as they were.
unsigned char* render_read_texture(GpuTexture* gpu_texture, int width, int height) {
    flush_quad_batch(); // what was gathered for the texture comes first
    SDL_Texture* texture = sdl(gpu_texture);
    SDL_Renderer* renderer = PLATFORM.renderer;
    SDL_Texture* copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height);
    texture_making_end(copy);
    if (copy == nullptr) return nullptr;
    size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    unsigned char* pixels = static_cast<unsigned char*>(alloc_unzeroed(size));
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    bool read =
        pixels != nullptr && SDL_SetRenderTarget(renderer, copy) == 0 &&
        SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0 &&
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels, width * 4) == 0;
    PLATFORM.last_draw_textured = true;
    SDL_SetRenderTarget(renderer, previous);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    SDL_DestroyTexture(copy);
    if (!read) {
        MemFree(pixels);
        return nullptr;
    }
    return pixels;
}

// Keeps the texture as a spare until the frame is shown; the oldest spare goes when all are
// taken. Drawing into it stops, as when SDL destroys a texture.
void render_destroy_texture(GpuTexture* texture) {
    flush_quad_batch();
    if (SDL_GetRenderTarget(PLATFORM.renderer) == sdl(texture))
        SDL_SetRenderTarget(PLATFORM.renderer, PLATFORM.target);
    if (PLATFORM.spare_count == SPARE_TEXTURES_MAX) SDL_DestroyTexture(take_spare(0));
    PLATFORM.spares[PLATFORM.spare_count++] = sdl(texture);
}

//----------------------------------------------------------------------------------------------
// Definitions: quads
//----------------------------------------------------------------------------------------------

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
    SDL_Renderer* renderer = PLATFORM.renderer;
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
    SDL_Renderer* renderer = PLATFORM.renderer;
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
        PLATFORM.last_draw_textured = false;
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
    PLATFORM.last_draw_textured = true;
    if (replaces || adding) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return true;
}

//----------------------------------------------------------------------------------------------
// Definitions: the quad batch
//----------------------------------------------------------------------------------------------

// NOTE: raylib gathers its quads into one batch that OpenGL draws at once, each quad at its exact
// position: a pixel whose centre lies inside takes the texel under that centre. Handed to SDL one
// copy at a time, each quad cost the main thread more than raylib's batch (SDL queues, checks and
// converts every copy on its own), and a copy snapped to whole pixels took other texels than
// OpenGL wherever the zoom is no whole number. So on an accelerated renderer the textured quads
// that follow one another with one texture and one blending are gathered here and handed to SDL
// as one geometry, at their exact positions, which OpenGL then samples as it samples raylib's.
// SDL's software renderer draws geometry slowly and rounds it its own way, so there each quad is
// still a blit (blit_aligned_quad), snapped to whole pixels.
// On SDL's OpenGL renderer without shaders the batch is drawn with OpenGL itself (render_gl.cpp):
// four vertices a quad and an index list, where SDL's geometry hands the driver six vertices a
// quad. The same triangles in the same vertex order make the same pixels.
constexpr int BATCH_QUADS_MAX = 4096; // 16384 vertices: indices fit 16 bits

struct QuadBatch {
    SDL_Texture* texture; // the texture of every quad gathered
    bool adding;          // drawn with BLEND_ADD_COLORS
    bool replaces;        // an opaque texture, every quad untinted: drawn without blending
    int quads;            // quads gathered
    QuadVertex vertices[BATCH_QUADS_MAX * 4];
};

static QuadBatch batch;
static bool batching;                             // textured quads are gathered
static bool batch_by_gl;                          // ... and drawn with OpenGL itself
static Uint16 batch_indices[BATCH_QUADS_MAX * 6]; // two triangles a quad, split as raylib splits

// Gathers textured quads on every renderer but SDL's software one.
static void choose_quad_drawing(SDL_Renderer* renderer, const SDL_RendererInfo& info) {
    batch.quads = 0;
    batching = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    batch_by_gl = batching && gl_quads_start(renderer, info);
    if (!batching || batch_indices[1] != 0) return;
    for (int i = 0; i < BATCH_QUADS_MAX; i++) {
        const int corner[6] = {0, 1, 2, 0, 2, 3}; // clockwise from top left, split along TL-BR
        for (int k = 0; k < 6; k++)
            batch_indices[i * 6 + k] = static_cast<Uint16>(i * 4 + corner[k]);
    }
}

// Hands the gathered quads over as one draw. Called before anything else is drawn or read, the
// target changes, or a texture is made or given back.
static void flush_quad_batch(void) {
    if (batch.quads == 0) return;
    SDL_Texture* texture = batch.texture;
    const int quads = batch.quads;
    batch.quads = 0;
    PLATFORM.last_draw_textured = true;
    const QuadBlend mode = batch.adding     ? QuadBlend::ADD_COLORS
                           : batch.replaces ? QuadBlend::NONE
                                            : QuadBlend::ALPHA;
    if (batch_by_gl &&
        gl_draw_quads(PLATFORM.renderer, texture, batch.vertices, quads, batch_indices, mode))
        return;
    // A texture without a transparent texel, drawn untinted by alpha, replaces what is under it.
    if (mode == QuadBlend::ADD_COLORS) {
        set_adding_blend(texture);
    } else if (mode == QuadBlend::NONE) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    SDL_RenderGeometryRaw(PLATFORM.renderer, texture, &batch.vertices[0].x, sizeof(QuadVertex),
                          &batch.vertices[0].color, sizeof(QuadVertex), &batch.vertices[0].u,
                          sizeof(QuadVertex), quads * 4, batch_indices, quads * 6, sizeof(Uint16));
    if (mode != QuadBlend::ALPHA) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

// Adds a textured quad to the batch, handing the batch over first when the quad cannot join it.
static void batch_quad(SDL_Texture* texture, const Vector2 q[4], const Vector2 uv[4], Color tint,
                       bool adding) {
    if (batch.quads > 0 &&
        (batch.texture != texture || batch.adding != adding || batch.quads == BATCH_QUADS_MAX))
        flush_quad_batch();
    const SDL_Color color{tint.r, tint.g, tint.b, tint.a};
    if (batch.quads == 0) {
        batch.texture = texture;
        batch.adding = adding;
        batch.replaces = !adding && texture_is_opaque(texture);
    }
    if (tint.a != 255) batch.replaces = false;
    QuadVertex* to = &batch.vertices[batch.quads * 4];
    for (int i = 0; i < 4; i++)
        to[i] = QuadVertex{q[i].x, q[i].y, color, uv[i].x, uv[i].y};
    batch.quads++;
}

// Draws one screen-space quad: gathered into the batch when textured on an accelerated
// renderer, else as a blit when it is axis-aligned, else as two triangles.
// NOTE: a blit's edges are moved to whole pixels by the pixel-centre rule (a pixel is covered
// when its centre is inside), which is what a GPU does; SDL's software renderer would otherwise
// truncate fractional positions and cover other pixels.
void render_quad(GpuTexture* gpu_texture, const Vector2 q[4], const Vector2 uv[4], Color tint,
                 bool adding) {
    SDL_Texture* texture = sdl(gpu_texture);
    if (batching && texture != nullptr) {
        batch_quad(texture, q, uv, tint, adding);
        return;
    }
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; i++) {
        vertices[i].position = SDL_FPoint{q[i].x, q[i].y};
        vertices[i].color = SDL_Color{tint.r, tint.g, tint.b, tint.a};
        vertices[i].tex_coord = SDL_FPoint{uv[i].x, uv[i].y};
    }
    flush_quad_batch();
    if (axis_aligned(vertices)) {
        for (SDL_Vertex& vertex : vertices) {
            vertex.position.x = ceilf(vertex.position.x - 0.5f);
            vertex.position.y = ceilf(vertex.position.y - 0.5f);
        }
        if (blit_aligned_quad(texture, vertices, tint, adding)) return;
    }
    static const int INDICES[6] = {0, 1, 2, 0, 2, 3};
    if (adding) set_adding_blend(texture);
    SDL_RenderGeometry(PLATFORM.renderer, texture, vertices, 4, INDICES, 6);
    PLATFORM.last_draw_textured = texture != nullptr;
    if (!adding) return;
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(PLATFORM.renderer, SDL_BLENDMODE_BLEND);
}
