// SPDX-License-Identifier: MIT
/*
 * render_gl.cpp - the quad batch drawn with OpenGL itself, on SDL's "opengl" renderer.
 *
 * NOTES:
 *   SDL_RenderGeometry costs the main thread twice over: SDL copies every vertex into its own
 *   queue, once for each index (six vertices a quad, each with its colour), and the driver then
 *   transforms all six. raylib hands OpenGL four vertices a quad and an index list. So on SDL's
 *   OpenGL renderer run without shaders (its fixed pipeline, which this backend asks for), the
 *   batch is drawn here straight from its own arrays: four vertices a quad, the same two
 *   triangles in the same vertex order as SDL's, each vertex laid out as SDL lays out its own
 *   (so the same pixels, and the driver's code for that format is already made and kept).
 *
 *   SDL keeps a copy of OpenGL's state and sets only what it believes changed, so this file
 *   keeps SDL's contract: SDL's queued draws are run first (SDL_RenderFlush), the texture is
 *   bound through SDL (SDL_GL_BindTexture, which records the binding and texturing), blending
 *   and the vertex arrays are read first and put back as they were, and the viewport and the
 *   projection are left as SDL itself would set them for its current viewport (see the note in
 *   gl_draw_quads). Where anything is not as this file expects (SDL's shaders, a clip
 *   rectangle, a render scale, an empty viewport, a function missing), the batch goes to SDL's
 *   geometry instead.
 *
 * DEPENDENCIES: SDL2 (renderer, OpenGL functions), platform_sdl.h (the batch's types).
 */
#include <SDL2/SDL_opengl.h>

#include <cstring>

#include "platforms/platform_sdl.h"

namespace {

// The OpenGL 1.x functions used, found through SDL (the program links no OpenGL library).
struct GlFunctions {
    void(APIENTRY* GetIntegerv)(GLenum, GLint*);
    void(APIENTRY* GetFloatv)(GLenum, GLfloat*);
    GLboolean(APIENTRY* IsEnabled)(GLenum);
    void(APIENTRY* Enable)(GLenum);
    void(APIENTRY* Disable)(GLenum);
    void(APIENTRY* EnableClientState)(GLenum);
    void(APIENTRY* DisableClientState)(GLenum);
    void(APIENTRY* BlendFuncSeparate)(GLenum, GLenum, GLenum, GLenum);
    void(APIENTRY* BlendEquation)(GLenum);
    void(APIENTRY* VertexPointer)(GLint, GLenum, GLsizei, const void*);
    void(APIENTRY* TexCoordPointer)(GLint, GLenum, GLsizei, const void*);
    void(APIENTRY* ColorPointer)(GLint, GLenum, GLsizei, const void*);
    void(APIENTRY* DrawElements)(GLenum, GLsizei, GLenum, const void*);
    void(APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei);
    void(APIENTRY* MatrixMode)(GLenum);
    void(APIENTRY* LoadIdentity)(void);
    void(APIENTRY* Ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
};

GlFunctions gl;
bool gl_ready = false;

template <typename F> bool find(F& function, const char* name) {
    function = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

bool find_functions(void) {
    return find(gl.GetIntegerv, "glGetIntegerv") && find(gl.GetFloatv, "glGetFloatv") &&
           find(gl.IsEnabled, "glIsEnabled") && find(gl.Enable, "glEnable") &&
           find(gl.Disable, "glDisable") && find(gl.EnableClientState, "glEnableClientState") &&
           find(gl.DisableClientState, "glDisableClientState") &&
           find(gl.BlendFuncSeparate, "glBlendFuncSeparate") &&
           find(gl.BlendEquation, "glBlendEquation") && find(gl.VertexPointer, "glVertexPointer") &&
           find(gl.TexCoordPointer, "glTexCoordPointer") &&
           find(gl.ColorPointer, "glColorPointer") && find(gl.DrawElements, "glDrawElements") &&
           find(gl.Viewport, "glViewport") && find(gl.MatrixMode, "glMatrixMode") &&
           find(gl.LoadIdentity, "glLoadIdentity") && find(gl.Ortho, "glOrtho");
}

// Blending as OpenGL holds it: on or off, the four factors and the equation.
struct Blending {
    GLint on, src_rgb, dst_rgb, src_alpha, dst_alpha, equation;
    bool operator==(const Blending&) const = default;
};

Blending read_blending(void) {
    Blending b{};
    b.on = gl.IsEnabled(GL_BLEND);
    gl.GetIntegerv(GL_BLEND_SRC_RGB, &b.src_rgb);
    gl.GetIntegerv(GL_BLEND_DST_RGB, &b.dst_rgb);
    gl.GetIntegerv(GL_BLEND_SRC_ALPHA, &b.src_alpha);
    gl.GetIntegerv(GL_BLEND_DST_ALPHA, &b.dst_alpha);
    gl.GetIntegerv(GL_BLEND_EQUATION_RGB, &b.equation);
    return b;
}

void write_blending(const Blending& b) {
    if (!b.on) {
        gl.Disable(GL_BLEND);
        return;
    }
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(static_cast<GLenum>(b.src_rgb), static_cast<GLenum>(b.dst_rgb),
                         static_cast<GLenum>(b.src_alpha), static_cast<GLenum>(b.dst_alpha));
    gl.BlendEquation(static_cast<GLenum>(b.equation));
}

// The blending SDL would set for the batch's mode (SDL_BLENDMODE_BLEND, none, or the custom
// mode that adds source and destination in every channel).
Blending wanted_blending(QuadBlend mode, const Blending& now) {
    switch (mode) {
    case QuadBlend::NONE: {
        Blending off = now; // the factors do not matter while blending is off
        off.on = GL_FALSE;
        return off;
    }
    case QuadBlend::ADD_COLORS:
        return Blending{GL_TRUE, GL_ONE, GL_ONE, GL_ONE, GL_ONE, GL_FUNC_ADD};
    case QuadBlend::ALPHA:
        break;
    }
    return Blending{GL_TRUE, GL_SRC_ALPHA,           GL_ONE_MINUS_SRC_ALPHA,
                    GL_ONE,  GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD};
}

// Switches a client array on or off; tells whether it was on.
bool set_array(GLenum array, bool on) {
    const bool was = gl.IsEnabled(array) != GL_FALSE;
    if (was != on) {
        if (on) {
            gl.EnableClientState(array);
        } else {
            gl.DisableClientState(array);
        }
    }
    return was;
}

void put_array_back(GLenum array, bool was, bool now) {
    if (was == now) return;
    if (was) {
        gl.EnableClientState(array);
    } else {
        gl.DisableClientState(array);
    }
}

// A viewport with the projection OpenGL made for it (read back once made, so that a later
// comparison is with OpenGL's own numbers).
struct Projection {
    GLint viewport[4];
    bool into_texture; // rows top down (a render target) rather than bottom up
    GLfloat matrix[16];
};

constexpr int KNOWN_PROJECTIONS_MAX = 8;
Projection known_projections[KNOWN_PROJECTIONS_MAX];
int known_projection_count = 0;

bool same_viewport(const Projection& a, const Projection& b) {
    return a.viewport[0] == b.viewport[0] && a.viewport[1] == b.viewport[1] &&
           a.viewport[2] == b.viewport[2] && a.viewport[3] == b.viewport[3];
}

Projection* known_projection(const Projection& wanted) {
    for (int i = 0; i < known_projection_count; i++) {
        Projection& p = known_projections[i];
        if (same_viewport(p, wanted) && p.into_texture == wanted.into_texture) return &p;
    }
    return nullptr;
}

// Keeps the projection just made for `wanted` (the oldest goes when all places are taken).
void remember_projection(const Projection& wanted) {
    if (known_projection_count == KNOWN_PROJECTIONS_MAX) {
        memmove(&known_projections[0], &known_projections[1],
                sizeof(Projection) * (KNOWN_PROJECTIONS_MAX - 1));
        known_projection_count--;
    }
    Projection& p = known_projections[known_projection_count++];
    p = wanted;
    gl.GetFloatv(GL_PROJECTION_MATRIX, p.matrix);
}

} // namespace

// OpenGL draws the batch where the renderer is SDL's "opengl" one without its shaders.
bool gl_quads_start(SDL_Renderer* renderer, const SDL_RendererInfo& info) {
    gl_ready = false;
    known_projection_count = 0;
    if (renderer == nullptr || strcmp(info.name, "opengl") != 0) return false;
    // SDL's OpenGL renderer uses shaders unless told not to (this backend tells it not to; the
    // environment may say otherwise): with them, its drawing needs its own programs.
    if (SDL_GetHintBoolean(SDL_HINT_RENDER_OPENGL_SHADERS, SDL_TRUE)) return false;
    gl_ready = find_functions();
    return gl_ready;
}

void gl_quads_stop(void) {
    gl_ready = false;
    known_projection_count = 0;
}

// Draws `quads` quads of the batch (four vertices each, split by `indices`) with OpenGL; false,
// drawing nothing, where OpenGL's state is not what this file knows how to keep.
bool gl_draw_quads(SDL_Renderer* renderer, SDL_Texture* texture, QuadVertex* vertices, int quads,
                   const Uint16* indices, QuadBlend mode) {
    if (!gl_ready || SDL_RenderIsClipEnabled(renderer)) return false;
    float scale_x = 1.0f, scale_y = 1.0f;
    SDL_RenderGetScale(renderer, &scale_x, &scale_y);
    if (scale_x != 1.0f || scale_y != 1.0f) return false;
    if (SDL_RenderFlush(renderer) != 0) return false; // SDL's queued draws come first
    float texture_w = 1.0f, texture_h = 1.0f;
    if (SDL_GL_BindTexture(texture, &texture_w, &texture_h) != 0) return false;
    GLint program = 0;
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0) return false;
    // Viewport and projection as SDL sets them for its viewport (rows bottom up in a window).
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer, &view);
    if (view.w <= 0 || view.h <= 0) return false;
    const bool into_texture = SDL_GetRenderTarget(renderer) != nullptr;
    int output_w = 0, output_h = 0;
    SDL_GetRendererOutputSize(renderer, &output_w, &output_h);
    Projection wanted{};
    wanted.into_texture = into_texture;
    wanted.viewport[0] = view.x;
    wanted.viewport[1] = into_texture ? view.y : output_h - view.y - view.h;
    wanted.viewport[2] = view.w;
    wanted.viewport[3] = view.h;
    Projection before{};
    gl.GetIntegerv(GL_VIEWPORT, before.viewport);
    gl.GetFloatv(GL_PROJECTION_MATRIX, before.matrix);
    Projection* known = known_projection(wanted);
    // NOTE: these are not put back. SDL sets its viewport and projection at its first draw after
    // a change of target, viewport or window size (until then it knows OpenGL's to be stale), and
    // otherwise believes OpenGL holds the ones of its current viewport: the very ones set here.
    // So only a batch drawn before SDL's first draw into a target sets them; the batches after it
    // find them set (each change makes the driver prepare its next draw anew).
    const bool set = known == nullptr || !same_viewport(before, wanted) ||
                     memcmp(before.matrix, known->matrix, sizeof before.matrix) != 0;
    if (set) {
        GLint matrix_mode = GL_MODELVIEW;
        gl.GetIntegerv(GL_MATRIX_MODE, &matrix_mode);
        gl.Viewport(wanted.viewport[0], wanted.viewport[1], wanted.viewport[2], wanted.viewport[3]);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
        gl.Ortho(0.0, static_cast<GLdouble>(view.w),
                 into_texture ? 0.0 : static_cast<GLdouble>(view.h),
                 into_texture ? static_cast<GLdouble>(view.h) : 0.0, 0.0, 1.0);
        if (known == nullptr) remember_projection(wanted);
        gl.MatrixMode(static_cast<GLenum>(matrix_mode));
    }

    const int count = quads * 4;
    if (texture_w != 1.0f || texture_h != 1.0f) { // a rectangle texture: SDL scales the same way
        for (int i = 0; i < count; i++) {
            vertices[i].u *= texture_w;
            vertices[i].v *= texture_h;
        }
    }

    const Blending blending_before = read_blending();
    const Blending blending = wanted_blending(mode, blending_before);
    if (!(blending == blending_before)) write_blending(blending);

    const bool vertex_was = set_array(GL_VERTEX_ARRAY, true);
    const bool uv_was = set_array(GL_TEXTURE_COORD_ARRAY, true);
    const bool color_was = set_array(GL_COLOR_ARRAY, true);
    gl.VertexPointer(2, GL_FLOAT, sizeof(QuadVertex), &vertices[0].x);
    gl.TexCoordPointer(2, GL_FLOAT, sizeof(QuadVertex), &vertices[0].u);
    gl.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(QuadVertex), &vertices[0].color);
    gl.DrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, indices);

    put_array_back(GL_VERTEX_ARRAY, vertex_was, true);
    put_array_back(GL_TEXTURE_COORD_ARRAY, uv_was, true);
    put_array_back(GL_COLOR_ARRAY, color_was, true);
    if (!(blending == blending_before)) write_blending(blending_before);
    return true;
}
