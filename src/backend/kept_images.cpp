// SPDX-License-Identifier: MIT
/*
 * kept_images.cpp - decoded images kept by the bytes they were decoded from (see kept_images.h).
 *
 * DEPENDENCIES: the utils module (memory).
 */
#include "kept_images.h"

#include <cstring>

#include "rutils_internal.h"

//----------------------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------------------

// How many images are kept: the game's three pictures and two level images, and some room.
constexpr int KEPT_IMAGES_MAX = 8;

// The largest image kept, in pixels (1024 x 1024: 4 MiB of RGBA); larger ones are decoded at
// every load, so that an unusual program cannot make the kept images take much memory.
constexpr long long KEPT_IMAGE_PIXELS_MAX = 1024LL * 1024LL;

//----------------------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------------------
static KeptImage kept[KEPT_IMAGES_MAX] = {};
static unsigned int use_counter = 0;

//----------------------------------------------------------------------------------------------
// Definitions
//----------------------------------------------------------------------------------------------

static size_t rgba_bytes(Image image) {
    return static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}

static void forget(KeptImage* entry) {
    MemFree(entry->file);
    MemFree(entry->image.data);
    *entry = KeptImage{};
}

const KeptImage* kept_image_find(const unsigned char* file, int file_size) {
    if (file == nullptr || file_size <= 0) return nullptr;
    for (KeptImage& entry : kept) {
        if (entry.file == nullptr || entry.file_size != file_size) continue;
        if (memcmp(entry.file, file, static_cast<size_t>(file_size)) != 0) continue;
        entry.used = ++use_counter;
        return &entry;
    }
    return nullptr;
}

void kept_image_store(const unsigned char* file, int file_size, Image image, bool opaque) {
    if (file == nullptr || file_size <= 0 || image.data == nullptr || image.width <= 0 ||
        image.height <= 0 || image.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8 ||
        static_cast<long long>(image.width) * image.height > KEPT_IMAGE_PIXELS_MAX)
        return;
    if (kept_image_find(file, file_size) != nullptr) return;
    KeptImage* slot = &kept[0];
    for (KeptImage& entry : kept) {
        if (entry.file == nullptr) {
            slot = &entry;
            break;
        }
        if (entry.used < slot->used) slot = &entry;
    }
    forget(slot);
    unsigned char* file_copy = static_cast<unsigned char*>(alloc_unzeroed(file_size));
    void* pixels = alloc_unzeroed(rgba_bytes(image));
    if (file_copy == nullptr || pixels == nullptr) {
        MemFree(file_copy);
        MemFree(pixels);
        return;
    }
    memcpy(file_copy, file, static_cast<size_t>(file_size));
    memcpy(pixels, image.data, rgba_bytes(image));
    Image copy = image;
    copy.data = pixels;
    *slot = KeptImage{file_copy, file_size, copy, opaque, ++use_counter};
}

void kept_images_clear(void) {
    for (KeptImage& entry : kept)
        forget(&entry);
}
