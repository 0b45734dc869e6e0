// SPDX-License-Identifier: MIT
// panel_scale.h - the size of the game's own panels (continue, lost run, map, help) for the
// window they are drawn in. The two counters panels keep their fixed size.
#pragma once

#include "text_panel.h"

// Text size for a window: 24 at 1280 x 720, 1280 x 800 and 1024 x 768, 18 at 800 x 600 and
// 720 x 1280, 12 at 640 x 360, 36 at 1920 x 1080 and 2560 x 1080; always a multiple of 6, and
// at least 12.
float panel_font_size(int screen_w, int screen_h);

// The counters' style with the text size, padding and outline grown or shrunk to the window's
// text size (the same proportions: the outline and the padding each a sixth of the text size).
Panel scaled_panel_style();

// The same for a window of the size given.
Panel panel_style_for(int screen_w, int screen_h);
