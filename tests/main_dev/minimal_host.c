/* SPDX-License-Identifier: MIT
 * minimal_host.c - the smallest host of the game module: it knows the eleven game_* functions and
 * nothing else (no execution context of its own, no hooks), loads libgame.so and drives it in the
 * calling order every host follows. Built as C and run by a test; docs/DEV_HOST.md shows it.
 *
 *   cc -o minimal_host minimal_host.c -Wl,--no-as-needed -lraylib -ldl
 *   ./minimal_host ./libgame.so        (from a folder with the game's assets/ in it)
 *
 * raylib is linked into the host, not the module: the module takes its raylib functions from
 * the process, so that the window and the loaded textures belong to the host and outlast any
 * module. --no-as-needed keeps libraylib loaded although the host itself calls none of it.
 * A second argument stops after that many frames. */
#include <dlfcn.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* Looks up one function; the POSIX way of turning dlsym's pointer into a function pointer. */
static void find(void* module, const char* name, void* out) {
    void* symbol = dlsym(module, name);
    if (symbol == NULL) {
        fprintf(stderr, "no %s: %s\n", name, dlerror());
        exit(1);
    }
    *(void**)out = symbol;
}

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "./libgame.so";
    long limit = argc > 2 ? atol(argv[2]) : -1;
    void* module = dlopen(path, RTLD_NOW);
    if (module == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    void (*init_window)(void), (*init)(void), (*update)(void), (*shutdown)(void);
    void (*shutdown_window)(void);
    bool (*should_run)(void);
    void* (*memory)(void);
    int64_t (*memory_size)(void);
    find(module, "game_init_window", &init_window);
    find(module, "game_init", &init);
    find(module, "game_update", &update);
    find(module, "game_should_run", &should_run);
    find(module, "game_shutdown", &shutdown);
    find(module, "game_shutdown_window", &shutdown_window);
    find(module, "game_memory", &memory);
    find(module, "game_memory_size", &memory_size);

    init_window();
    init();
    long frames = 0;
    while (should_run() && frames != limit) {
        update();
        ++frames;
    }
    printf("%ld frames, record of %lld bytes at %p\n", frames, (long long)memory_size(), memory());
    shutdown();
    shutdown_window();
    dlclose(module);
    return 0;
}
