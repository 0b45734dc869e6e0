// SPDX-License-Identifier: MIT
/*
 * input_checks.h - checks on untrusted file data before stb decodes it. Internal to the backend.
 *
 * NOTES:
 *   stb's decoders trust much of what a file says about itself. Each check walks what the
 *   decoder will read, with every read bounded, and returns false (after a WARNING line that
 *   names the fault) when the decoder could read outside the data, trip one of its asserts,
 *   recurse without end or allocate without bound. The loader then gives an empty result.
 */
#ifndef INPUT_CHECKS_H
#define INPUT_CHECKS_H

// True when the data is a PNG (".png") or BMP (".bmp") container stb_image may decode: the
// right signature, and for PNG every chunk up to IEND inside the data (image_check.cpp).
bool image_data_is_safe(const char* fileType, const unsigned char* data, int dataSize);

#endif // INPUT_CHECKS_H
