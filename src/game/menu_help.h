// SPDX-License-Identifier: MIT
// menu_help.h - the main menu's controls and egg legend, drawn over its picture for the window.
#pragma once

// Under the screen camera, after the menu's picture: the controls over the picture's dark band
// at the bottom, and the four eggs' legend beside the diorama where the window leaves room for
// it (else in the band too). Continuing is named only while a run can be continued.
void draw_menu_help();
