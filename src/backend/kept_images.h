// SPDX-License-Identifier: MIT
/*
 * kept_images.h - decoded images kept by the bytes they were decoded from. Internal to the
 * backend (defined in kept_images.cpp, used by rtextures.cpp).
 *
 * NOTES:
 *   A game that loads the same image files at every new run (this one does, as its design asks)
 *   decodes the same bytes again each time. The decoder's result depends on the bytes alone, so
 *   it is kept, with a copy of the bytes, and a later load of equal bytes gets a copy of the
 *   pixels without decoding: the same image, at the cost of a comparison and a copy. A file
 *   changed on disk has other bytes and is decoded anew. Only small images are kept, and only
 *   the most recent few.
 */
#ifndef KEPT_IMAGES_H
#define KEPT_IMAGES_H

#include "raylib.h"

// An image decoded from file bytes, RGBA, with whether every texel is opaque.
struct KeptImage {
    unsigned char* file; // a copy of the bytes it was decoded from
    int file_size;
    Image image; // owned by the entry
    bool opaque;
    unsigned int used; // when it was last stored or found (a counter), for choosing the oldest
};

// The image kept for these bytes, or null.
const KeptImage* kept_image_find(const unsigned char* file, int file_size);

// Keeps a copy of the bytes and of the RGBA image decoded from them (opaque: every alpha is
// 255), in place of the oldest entry when all are taken. Does nothing for large images or when
// memory runs short.
void kept_image_store(const unsigned char* file, int file_size, Image image, bool opaque);

// Forgets every kept image and frees its memory.
void kept_images_clear(void);

#endif // KEPT_IMAGES_H
