// SPDX-License-Identifier: MIT
// swap_counter.c - counts the frames any OpenGL program on X shows, for scripts/bench.sh: loaded
// with LD_PRELOAD, it stands in for glXSwapBuffers, however the program finds it (linked, by
// dlsym, or through glXGetProcAddress, as SDL and GLFW do), and appends "frame N <ns>" to the file
// BENCH_SWAP_LOG names once each swap has returned (CLOCK_REALTIME nanoseconds, the clock the
// script starts its programs by). So a program built on our backend and one built on raylib are
// counted by the same rule. Without BENCH_SWAP_LOG it only passes the calls on.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef void (*SwapFunction)(void* display, unsigned long drawable);
typedef void* (*ProcAddressFunction)(const unsigned char* name);
typedef void* (*DlsymFunction)(void* handle, const char* name);

static SwapFunction real_swap;
static ProcAddressFunction real_proc_address;
static ProcAddressFunction real_proc_address_arb;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static FILE* log_file;
static unsigned long frames;

// The C library's own dlsym, found by version so that this file's dlsym is not found again.
static DlsymFunction real_dlsym(void) {
    static DlsymFunction found;
    if (found == NULL) found = (DlsymFunction)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (found == NULL) found = (DlsymFunction)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    return found;
}

static void note_frame(void) {
    pthread_mutex_lock(&lock);
    if (log_file == NULL) {
        const char* path = getenv("BENCH_SWAP_LOG");
        if (path != NULL && path[0] != '\0') log_file = fopen(path, "a");
    }
    frames++;
    if (log_file != NULL) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        fprintf(log_file, "frame %lu %lld\n", frames,
                (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        fflush(log_file);
    }
    pthread_mutex_unlock(&lock);
}

static void counted_swap(void* display, unsigned long drawable) {
    if (real_swap == NULL) real_swap = (SwapFunction)real_dlsym()(RTLD_NEXT, "glXSwapBuffers");
    if (real_swap != NULL) real_swap(display, drawable);
    note_frame();
}

// For a program linked with libGL.
void glXSwapBuffers(void* display, unsigned long drawable) {
    counted_swap(display, drawable);
}

static void* counted_proc_address(const unsigned char* name, ProcAddressFunction real) {
    if (name != NULL && strcmp((const char*)name, "glXSwapBuffers") == 0) {
        if (real_swap == NULL && real != NULL) real_swap = (SwapFunction)real(name);
        return (void*)counted_swap;
    }
    return real != NULL ? real(name) : NULL;
}

static void* counted_get_proc_address(const unsigned char* name) {
    return counted_proc_address(name, real_proc_address);
}

static void* counted_get_proc_address_arb(const unsigned char* name) {
    return counted_proc_address(name, real_proc_address_arb);
}

void* dlsym(void* handle, const char* name) {
    void* found = real_dlsym()(handle, name);
    if (found == NULL || name == NULL) return found;
    if (strcmp(name, "glXSwapBuffers") == 0) {
        if (found != (void*)counted_swap && found != (void*)glXSwapBuffers)
            real_swap = (SwapFunction)found;
        return (void*)counted_swap;
    }
    if (strcmp(name, "glXGetProcAddress") == 0) {
        real_proc_address = (ProcAddressFunction)found;
        return (void*)counted_get_proc_address;
    }
    if (strcmp(name, "glXGetProcAddressARB") == 0) {
        real_proc_address_arb = (ProcAddressFunction)found;
        return (void*)counted_get_proc_address_arb;
    }
    return found;
}
