// SPDX-License-Identifier: MIT
// level.h - decoding the level images into tiles, entities, the start cell and the egg count.
#pragma once

// Builds the level from two PNG files in memory into the fresh record g points at.
// Images that are not 128 x 128 RGBA build nothing (the record keeps its empty arrays).
void level_build(const unsigned char* tiles_png, int tiles_size, const unsigned char* entities_png,
                 int entities_size);

// Builds the level that ships with the game.
void level_build_builtin();
