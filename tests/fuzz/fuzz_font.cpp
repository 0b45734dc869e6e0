// SPDX-License-Identifier: MIT
// Fuzz target: TrueType fonts loaded as the game loads its font (48 pixels, 250 glyphs from the
// space up), then measured and released. Without a window no atlas texture is made, but the
// glyphs are still rasterised and packed. FreeType is Debian's library, without coverage hooks or
// sanitizers: the fuzzer is guided by, and checks, our code around it and what it hands back.
#include <cstddef>
#include <cstdint>

#include "raylib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    Font font = LoadFontFromMemory(".ttf", data, static_cast<int>(size), 48, nullptr, 250);
    Vector2 measured = MeasureTextEx(font, "Eggs left: 12\nSteps: 345 ?", 24.0f, 1.0f);
    (void)measured;
    UnloadFont(font);
    return 0;
}
