// SPDX-License-Identifier: MIT
// Fuzz target: PNG files decoded through the backend's image loader.
#include <cstddef>
#include <cstdint>

#include "raylib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    Image image = LoadImageFromMemory(".png", data, static_cast<int>(size));
    UnloadImage(image);
    return 0;
}
