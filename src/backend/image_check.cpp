// SPDX-License-Identifier: MIT
/*
 * image_check.cpp - the container check run on image files before stb_image decodes them.
 *
 * NOTES:
 *   stb_image picks its decoder from the content, not from the file type, so without this a
 *   ".png" file could reach any of its decoders. A PNG must start with the PNG signature and a
 *   BMP with the header stb's BMP test accepts, so the decoder is the one the type names.
 *   stb grows its PNG data buffer to the length an IDAT chunk declares before it reads the
 *   chunk: a damaged length makes it allocate gigabytes for a file of a few bytes. Requiring
 *   every chunk up to IEND to lie inside the data bounds that buffer by the file's size.
 *
 * DEPENDENCIES: the utils module (trace log).
 */
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "input_checks.h"
#include "raylib.h"
#include "rutils_internal.h"

//----------------------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------------------
#define PNG_SIGNATURE_SIZE 8
#define PNG_CHUNK_OVERHEAD 12 // length, type and CRC around each chunk's data
#define BMP_HEADER_SIZE 18    // file header and the info header's size field

//----------------------------------------------------------------------------------------------
// Definitions
//----------------------------------------------------------------------------------------------

// The reason a PNG container is unusable, or null when it is sound.
static const char* png_fault(const unsigned char* data, uint32_t size) {
    static const unsigned char signature[PNG_SIGNATURE_SIZE] = {0x89, 'P',  'N',  'G',
                                                                '\r', '\n', 0x1A, '\n'};
    if (size < PNG_SIGNATURE_SIZE || memcmp(data, signature, PNG_SIGNATURE_SIZE) != 0)
        return "no PNG signature";
    for (uint32_t at = PNG_SIGNATURE_SIZE; size - at >= PNG_CHUNK_OVERHEAD;) {
        uint32_t length = read_u32be(data + at);
        if (length > size - at - PNG_CHUNK_OVERHEAD) return "chunk runs past the end of the data";
        if (memcmp(data + at + 4, "IEND", 4) == 0) return nullptr;
        at += PNG_CHUNK_OVERHEAD + length;
    }
    return "data ends before the IEND chunk";
}

// The reason a BMP container is unusable, or null when stb's BMP decoder will take it.
static const char* bmp_fault(const unsigned char* data, uint32_t size) {
    if (size < BMP_HEADER_SIZE || data[0] != 'B' || data[1] != 'M') return "no BMP signature";
    uint32_t infoSize = read_u32le(data + 14);
    bool known =
        infoSize == 12 || infoSize == 40 || infoSize == 56 || infoSize == 108 || infoSize == 124;
    return known ? nullptr : "unknown BMP header size";
}

// Refuses, with a warning naming the fault, a container stb_image could misread.
bool image_data_is_safe(const char* fileType, const unsigned char* data, int dataSize) {
    if (fileType == nullptr || data == nullptr || dataSize <= 0) {
        TraceLog(LOG_WARNING, "IMAGE: Failed to load image data: no data");
        return false;
    }
    bool png = strcasecmp(fileType, ".png") == 0;
    const char* fault = png ? png_fault(data, static_cast<uint32_t>(dataSize))
                            : bmp_fault(data, static_cast<uint32_t>(dataSize));
    if (fault == nullptr) return true;
    TraceLog(LOG_WARNING, "IMAGE: Failed to load image data: %s", fault);
    return false;
}
