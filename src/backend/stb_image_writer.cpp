// SPDX-License-Identifier: MIT
/*
 * stb_image_writer.cpp - stb_image_write's PNG writer (screenshots, ExportImage), compiled into
 * the backend from Debian's libstb-dev header, as the decoder is (stb_image_decoder.cpp).
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
