// SPDX-License-Identifier: MIT
// assets.h - loading the art, the font and the built-in sounds into the record.
#pragma once

// File paths, relative to the working directory (the executable's directory).
constexpr const char* SPRITESHEET_PATH = "assets/spritesheet.png";
constexpr const char* MAIN_MENU_BG_PATH = "assets/main_menu_bg.png";
constexpr const char* END_SCREEN_BG_PATH = "assets/end_screen_bg.png";
constexpr const char* FONT_PATH = "assets/fonts/AsepriteFont.ttf";
constexpr int FONT_LOAD_SIZE = 48;
constexpr int FONT_GLYPH_COUNT = 250;

// Creates the record and fills it: textures, font, defaults, sounds, level.
void game_init_record();
