// SPDX-License-Identifier: MIT
// screens.h - the three screens of the game (main menu, playing, end screen).
#pragma once

// One frame of the current screen: its input, its transitions and its drawing.
void update_screen();
