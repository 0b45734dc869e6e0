// SPDX-License-Identifier: MIT
// display_check.h - for tests that open a window: our backend opens one without any display
// (SDL's dummy driver), raylib 5.5 itself ends the process when there is none. Against such a
// raylib, and with no display, these tests skip and say why.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#ifndef GAME_RAYLIB_HEADLESS
#define GAME_RAYLIB_HEADLESS 1
#endif

// Whether a display is named in the environment.
inline bool display_named() {
    const char* x = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x != nullptr && x[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

// Whether a window can be opened here.
inline bool window_possible() {
    return GAME_RAYLIB_HEADLESS || display_named();
}

#define SKIP_WITHOUT_DISPLAY()                                                                     \
    do {                                                                                           \
        if (!window_possible())                                                                    \
            GTEST_SKIP() << "needs a display: this raylib ends the process without one";           \
    } while (0)

// For the cases that run the game with no display on purpose.
#define SKIP_UNLESS_HEADLESS_RAYLIB()                                                              \
    do {                                                                                           \
        if (!GAME_RAYLIB_HEADLESS)                                                                 \
            GTEST_SKIP() << "runs the game without a display, where raylib 5.5 itself ends the "   \
                            "process (only our backend carries on)";                               \
    } while (0)
