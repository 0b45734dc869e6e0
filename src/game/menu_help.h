// SPDX-License-Identifier: MIT
// menu_help.h - the main menu's controls and egg legend, drawn over its picture for the window.
#pragma once

#include "raylib.h"

constexpr int MAX_MENU_LINES = 9; // the controls' five lines and the legend's four

// Where the menu's words land in a window of w x h pixels.
struct MenuHelpLayout {
    Rectangle shown;                 // the part of the window the picture covers
    float legend_size;               // text size of the legend beside the diorama; 0: in the band
    Rectangle legend[4];             // each legend entry beside the diorama, sprite and words
    int line_count;                  // lines in the band
    Rectangle lines[MAX_MENU_LINES]; // each line's extent
    float line_size;                 // their text size
};

MenuHelpLayout menu_help_layout(int w, int h, bool can_continue);

// Under the screen camera, after the menu's picture: the controls over the picture's dark band
// at the bottom, and the four eggs' legend beside the diorama where the window leaves room for
// it (else in the band too). Continuing is named only while a run can be continued.
void draw_menu_help();

// The end screen's keys over the dark band at the bottom of its picture, sized for the window;
// under the screen camera, after the picture.
void draw_end_help();

// Where those land (the lines only; no legend).
MenuHelpLayout end_help_layout(int w, int h);
