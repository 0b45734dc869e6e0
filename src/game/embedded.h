// SPDX-License-Identifier: MIT
// embedded.h - the files compiled into the program: the level images and the egg sounds.
#pragma once

extern const unsigned char embed_level_tiles_png[];
extern const int embed_level_tiles_png_size;
extern const unsigned char embed_level_entities_png[];
extern const int embed_level_entities_png_size;
extern const unsigned char embed_sound_0_wav[];
extern const int embed_sound_0_wav_size;
extern const unsigned char embed_sound_1_wav[];
extern const int embed_sound_1_wav_size;
extern const unsigned char embed_sound_2_wav[];
extern const int embed_sound_2_wav_size;
