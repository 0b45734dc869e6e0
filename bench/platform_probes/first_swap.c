// SPDX-License-Identifier: MIT
// first_swap.c - the least a platform must do before a player sees a frame, on one of three
// stacks, for scripts/bench_platforms.sh: open a 1280 x 720 window with an OpenGL context, clear
// it (and with PROBE_DRAW draw one textured, blended quad, as any real first frame does) and swap
// once; then append "frame <CLOCK_REALTIME ns> <VmRSS KiB>" to the file PROBE_OUT names and exit.
// Built three ways:
//   PROBE_SDL   SDL 2 as the backend starts it (platform_sdl.cpp): the same hints, the C locale and
//               an empty compose table around the video start, an OpenGL window, SDL's "opengl"
//               renderer, clear, present.
//   PROBE_GLFW  GLFW 3: an OpenGL 2.1 context (PROBE_EGL: through EGL), the same locale setting
//               around glfwInit, which otherwise parses the locale's compose table.
//   PROBE_XLIB  Xlib and GLX directly: one glXChooseFBConfig call, one context of its own.
// Measuring only: not part of the game or the backend.
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#if defined(PROBE_SDL)
#include <SDL2/SDL.h>
#elif defined(PROBE_GLFW)
#include <GLFW/glfw3.h>
#elif defined(PROBE_XLIB)
#include <GL/glx.h>
#include <X11/Xlib.h>
#endif
#include <GL/gl.h>

static long resident_kib(void) {
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    long kib = -1;
    while (status != NULL && fgets(line, sizeof line, status) != NULL) {
        if (strncmp(line, "VmRSS:", 6) == 0) kib = atol(line + 6);
    }
    if (status != NULL) fclose(status);
    return kib;
}

static void note_first_swap(void) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = getenv("PROBE_OUT");
    FILE* out = path != NULL ? fopen(path, "a") : stdout;
    if (out == NULL) return;
    fprintf(out, "frame %lld %ld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
            resident_kib());
    if (out != stdout) fclose(out);
}

#if !defined(PROBE_SDL)
// One 64 x 64 texture drawn as a quad with OpenGL's fixed pipeline, nearest and blended.
static void draw_textured_quad(void) {
#if defined(PROBE_DRAW)
    static unsigned char texels[64 * 64 * 4];
    for (int i = 0; i < 64 * 64 * 4; i++)
        texels[i] = (unsigned char)(i * 7);
    glViewport(0, 0, 1280, 720);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1280, 720, 0, 0, 1);
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    glColor4ub(255, 255, 255, 255);
    glTexCoord2f(0, 0);
    glVertex2f(10, 10);
    glTexCoord2f(1, 0);
    glVertex2f(500, 10);
    glTexCoord2f(1, 1);
    glVertex2f(500, 500);
    glTexCoord2f(0, 1);
    glVertex2f(10, 500);
    glEnd();
#endif
}
#endif

int main(void) {
#if defined(PROBE_SDL)
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
    setenv("LC_ALL", "C", 1);
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    unsetenv("LC_ALL");
    unsetenv("XCOMPOSEFILE");
    SDL_Window* window =
        SDL_CreateWindow("probe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
    if (window == NULL) return 2;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer == NULL) return 3;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
#if defined(PROBE_DRAW)
    static unsigned char texels[64 * 64 * 4];
    for (int i = 0; i < 64 * 64 * 4; i++)
        texels[i] = (unsigned char)(i * 7);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
    SDL_UpdateTexture(texture, NULL, texels, 64 * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_Rect quad = {10, 10, 490, 490};
    SDL_RenderCopy(renderer, texture, NULL, &quad);
#endif
    SDL_RenderPresent(renderer);
#elif defined(PROBE_GLFW)
    setenv("LC_ALL", "C", 1);
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    if (!glfwInit()) return 1;
    unsetenv("LC_ALL");
    unsetenv("XCOMPOSEFILE");
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
#if defined(PROBE_EGL)
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
#endif
    GLFWwindow* window = glfwCreateWindow(1280, 720, "probe", NULL, NULL);
    if (window == NULL) return 2;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_textured_quad();
    glfwSwapBuffers(window);
#elif defined(PROBE_XLIB)
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) return 1;
    int wanted[] = {GLX_X_RENDERABLE,
                    True,
                    GLX_DRAWABLE_TYPE,
                    GLX_WINDOW_BIT,
                    GLX_RENDER_TYPE,
                    GLX_RGBA_BIT,
                    GLX_RED_SIZE,
                    8,
                    GLX_GREEN_SIZE,
                    8,
                    GLX_BLUE_SIZE,
                    8,
                    GLX_ALPHA_SIZE,
                    8,
                    GLX_DOUBLEBUFFER,
                    True,
                    None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
    if (configs == NULL || count == 0) return 2;
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[0]);
    Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes attributes = {0};
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask;
    Window window = XCreateWindow(display, root, 0, 0, 1280, 720, 0, visual->depth, InputOutput,
                                  visual->visual, CWColormap | CWEventMask, &attributes);
    XStoreName(display, window, "probe");
    XMapWindow(display, window);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, NULL, True);
    glXMakeCurrent(display, window, context);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_textured_quad();
    glXSwapBuffers(display, window);
#endif
    note_first_swap();
    return 0;
}
