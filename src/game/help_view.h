// SPDX-License-Identifier: MIT
// help_view.h - the controls shown over the playing screen (F1, or the pad's left trigger).
#pragma once

#include "text_panel.h"

constexpr int HELP_LABELS = 8; // one label for each step direction

// Where the help's panels land in a window of w x h pixels, and their style.
struct HelpLayout {
    Panel style;
    Rectangle labels[HELP_LABELS]; // the directions, in window pixels
    Rectangle list;                // the other controls
};

HelpLayout help_layout(int w, int h);

// Once per playing frame while the map is closed: F1 or the pad's help button shows or hides
// the help. The help holds no input: the player walks on with it shown.
void update_help_input();

// The eight step directions drawn from the player, each with its keys, keypad key and pad
// direction, and a panel of the other controls; under the screen camera.
void draw_help();
