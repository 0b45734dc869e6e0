// SPDX-License-Identifier: MIT
/*
 * stb_image_decoder.cpp - stb_image's PNG and BMP decoder, compiled into the backend.
 *
 * NOTES:
 *   Debian's libstb is built without optimisation for speed: decoding the game's art through it
 *   took most of a new run's time. Built here from the same header (Debian's libstb-dev) at the
 *   backend's highest optimisation, it decodes the same pixels in well under half the
 *   instructions, and the program loads one shared library fewer at start. Only the two
 *   formats LoadImage() accepts are compiled. The writer is a file of its own
 *   (stb_image_writer.cpp), so a program that brings its own decoder (the fuzz targets) links
 *   without a clash.
 */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#include <stb_image.h>
