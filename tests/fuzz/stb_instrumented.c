// SPDX-License-Identifier: MIT
/*
 * stb_instrumented.c - the stb decoder the backend uses (stb_image), compiled
 * into the fuzz targets from the very header the backend compiles it from.
 *
 * NOTES:
 *   The backend builds stb_image itself (stb_image_decoder.cpp), without coverage hooks or
 *   sanitizers: a read past a buffer inside it would go unseen. Defined here, in the executable,
 *   these copies take precedence over the backend's, so the fuzzer is guided by stb's own
 *   branches and every access stb makes is checked. Asserts stay on.
 */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
