// SPDX-License-Identifier: MIT
/*
 * stb_instrumented.c - the stb decoder the backend uses (stb_image), compiled
 * into the fuzz targets from the very headers the shipped libstb is built from.
 *
 * NOTES:
 *   The game links Debian's libstb, which carries neither coverage hooks nor sanitizers: a read
 *   past a buffer inside it would go unseen. Defined here, in the executable, these copies take
 *   precedence over the library's, so the fuzzer is guided by stb's own branches and every
 *   access stb makes is checked. Asserts stay on, as they are in libstb.
 */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
