// SPDX-License-Identifier: MIT
/*
 * png_rgba.h - a fast path for the one kind of PNG the game's art is: 8-bit RGBA, not
 * interlaced. Internal to the backend (defined in png_rgba.cpp, used by rtextures.cpp).
 *
 * NOTES:
 *   stb_image undoes the row filters byte by byte through a switch; here each filter has a loop
 *   of its own over whole pixels (SSE2) or sixteen bytes. That decodes the game's pictures in
 *   about half of stb's instructions. The pixels are the same as stb's: any other kind of PNG,
 *   and any fault at all, is left to stb_image, which then gives its own result or error.
 */
#ifndef PNG_RGBA_H
#define PNG_RGBA_H

#include "raylib.h"

// Decodes an 8-bit RGBA, non-interlaced PNG whose container has been checked
// (image_data_is_safe) into an RGBA image (MemFree its data); false, with nothing allocated,
// for any other kind of PNG or any fault.
bool png_decode_rgba8(const unsigned char* data, int size, Image* image);

#endif // PNG_RGBA_H
