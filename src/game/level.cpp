// SPDX-License-Identifier: MIT
// level.cpp - decoding the two level images into the record: the tiles image gives the ground of
// every cell, the entities image the eggs, the balls and the player's start.
//
// Both images are looked up pixel by pixel through the colour keys of data/legend.txt, compiled
// in (level_colour_keys.h is written from it at build time). The random source is reset
// before the scan and every cell takes exactly one draw, whatever its colours, so the decorations
// scattered over rock, grass and dirt ground come out the same in every build, and changing one
// cell of the map never moves the decorations of another.
#include "level.h"

#include <cstddef>
#include <cstdint>

#include "context.h"
#include "embedded.h"
#include "game_state.h"
#include "grid.h"
#include "level_colour_keys.h"

namespace {

constexpr int PIXEL_BYTES = 4; // red, green, blue, alpha
constexpr uint8_t OPAQUE = 255;

// A decorated ground gets its feature when the cell's draw is above this.
constexpr float FEATURE_THRESHOLD = 0.85f;

// Any other colour is a hole.
constexpr Tile HOLE{TileKind::NONE, TileHeight::GROUND, TileFeature::NONE};

// The colour of a pixel as 0xRRGGBB, or NO_KEY when it is not fully opaque: a key matches only
// an opaque pixel.
constexpr uint32_t NO_KEY = 0xFFFFFFFFu;

uint32_t pixel_key(const uint8_t* pixel) {
    if (pixel[3] != OPAQUE) return NO_KEY;
    return static_cast<uint32_t>(pixel[0]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 |
           static_cast<uint32_t>(pixel[2]);
}

Tile decode_tile(uint32_t key, float draw) {
    for (const LevelTileColour& entry : LEVEL_TILE_COLOURS) {
        if (entry.rgb != key) continue;
        Tile tile = entry.tile;
        if (entry.decorated && draw <= FEATURE_THRESHOLD) tile.feature = TileFeature::NONE;
        return tile;
    }
    return HOLE;
}

void decode_entity(uint32_t key, IVec2 cell) {
    if (key == LEVEL_START_COLOUR) {
        g->player.pos = cell;
        return;
    }
    for (const LevelEntityColour& entry : LEVEL_ENTITY_COLOURS) {
        if (entry.rgb != key) continue;
        if (is_egg(entry.kind)) g->eggs_total += 1;
        g->entities.push_back(Entity{entry.kind, cell});
        return;
    }
}

// NOTE: the scan reads exactly 128 rows of 128 four-byte pixels, so anything else (another size,
// another pixel format, a failed decode) must be turned away before it starts.
bool is_level_image(const Image& image) {
    return image.data != nullptr && image.width == GRID_SIZE && image.height == GRID_SIZE &&
           image.format == PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
}

void decode_level(const uint8_t* tiles, const uint8_t* entities) {
    random_seed(42);
    g->tiles.reserve(GRID_CELLS);
    for (int y = 0; y < GRID_SIZE; ++y) {
        for (int x = 0; x < GRID_SIZE; ++x) {
            // Drawn before any colour is looked at: one draw per cell, always.
            const float draw = random_fraction();
            const size_t at = static_cast<size_t>((y * GRID_SIZE + x) * PIXEL_BYTES);
            g->tiles.push_back(decode_tile(pixel_key(tiles + at), draw));
            decode_entity(pixel_key(entities + at), IVec2{x, y});
        }
    }
}

} // namespace

void level_build(const unsigned char* tiles_png, int tiles_size, const unsigned char* entities_png,
                 int entities_size) {
    Image tiles = LoadImageFromMemory(".png", tiles_png, tiles_size);
    Image entities = LoadImageFromMemory(".png", entities_png, entities_size);
    if (is_level_image(tiles) && is_level_image(entities)) {
        decode_level(static_cast<const uint8_t*>(tiles.data),
                     static_cast<const uint8_t*>(entities.data));
    }
    // Nothing reads the pixels after the scan; keeping them would leak two images per run.
    UnloadImage(tiles);
    UnloadImage(entities);
}

void level_build_builtin() {
    level_build(embed_level_tiles_png, embed_level_tiles_png_size, embed_level_entities_png,
                embed_level_entities_png_size);
}
