# SPDX-License-Identifier: MIT
"""The two full-window pictures: the main menu and the end screen, 320 x 180 each.

The game shows them scaled up with nearest sampling, centred, filling the window's height. Both
use the sprite sheet for a small diorama of the game, so the pictures always match the world.
The end screen's counters panel covers the top centre (about 66 x 20 pixels here): nothing
important is drawn there.
"""

import numpy as np

import scene
from canvas import BACKDROP, PAL, canvas, draw_text, over, text_width

WIDTH, HEIGHT = 320, 180
# Where the end screen's counters panel lies, with a margin: kept free of content.
# At 640 x 360 the panel covers the top 34 rows of the picture: the title starts below it.
PANEL_AREA = (112, 0, 208, 36)  # x0, y0, x1, y1

# 4 x 4 ordered dither, for smooth bands with few colours.
BAYER = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0


def sky(colours, seed, keep_clear=None):
    """Flat bands of palette colours from top to bottom, dithered only where two bands meet,
    with a sprinkle of stars, none inside keep_clear (x0, y0, x1, y1) if given."""
    c = canvas(WIDTH, HEIGHT, BACKDROP)
    ys, xs = np.mgrid[0:HEIGHT, 0:WIDTH]
    t = ys / HEIGHT * len(colours) + (BAYER[ys % 4, xs % 4] - 0.5) * 0.3
    index = np.clip(t.astype(int), 0, len(colours) - 1)
    for i, colour in enumerate(colours):
        c[index == i] = colour
    rng = np.random.RandomState(seed)
    for _ in range(70):
        x, y = rng.randint(0, WIDTH), rng.randint(0, HEIGHT)
        if keep_clear and keep_clear[0] <= x < keep_clear[2] and keep_clear[1] <= y < keep_clear[3]:
            continue
        c[y, x] = PAL[["ice", "cyan", "white", "violet", "blue"][rng.randint(0, 5)]]
    return c


def centred_text(c, text, y, colour, scale=1, **style):
    x = (WIDTH - text_width(text, scale)) // 2
    draw_text(c, text, x, y, colour, scale, **style)
    return x


def diorama(sheet, rows, facing):
    return scene.render(sheet, rows, facing, width=200, height=150, origin=(100, 24))


def main_menu(sheet):
    # NOTE: a tall 9:16 window shows only the middle 101 columns, a 4:3 one the middle 240, so the
    # title and the tagline stay inside the middle 100. The game draws the controls and the egg
    # legend itself, over the dark band at the bottom and beside the diorama, sized and laid out
    # for the window (src/game/menu_help.cpp): so they are never cut off.
    c = sky([BACKDROP, PAL["night"]], seed=5)
    rows = [
        "% % % %",
        '% "@ "p O',
        '% "b "f 2',
        '% "h " "e',
    ]
    over(c, diorama(sheet, rows, "RIGHT"), 60, 43)

    x = (WIDTH - text_width("Vorrel", 3, bold=True)) // 2
    draw_text(c, "Vorrel", x, 10, egg_shade, scale=3, outline_color=PAL["night"], bold=True)
    centred_text(c, "Break every egg!", 40, PAL["yellow"], shadow=PAL["night"])

    c[124:180, :] = PAL["night"]
    c[124, :] = PAL["indigo"]
    return c


def egg_shade(row):
    """The title's colours for its smaller size: white at the top, then the egg's cream."""
    return PAL["white"] if row < 10 else PAL["sand"] if row < 17 else PAL["sand_dark"]


def confetti(c, seed, count=90):
    rng = np.random.RandomState(seed)
    colours = ["yellow", "rose", "sky", "lime", "white", "orange", "pink", "cyan"]
    x0, y0, x1, y1 = PANEL_AREA
    for _ in range(count):
        x, y = rng.randint(2, WIDTH - 3), rng.randint(2, 120)
        if x0 - 2 <= x < x1 + 2 and y < y1 + 2:
            continue
        colour = PAL[colours[rng.randint(0, len(colours))]]
        if rng.rand() < 0.5:
            c[y, x : x + 2] = colour
        else:
            c[y : y + 2, x] = colour


def end_screen(sheet):
    c = sky([BACKDROP, PAL["night"], PAL["plum"]], seed=9, keep_clear=PANEL_AREA)
    confetti(c, seed=3)
    rows = [
        "# # # #",
        '# "f Fx "',
        '# Fx "@ F',
        '# " F "f',
    ]
    over(c, diorama(sheet, rows, "DOWN"), 60, 62)

    # NOTE: as on the menu, the words stay inside the middle 100 columns that a 9:16 window
    # shows; the game writes the keys over the dark band at the bottom (src/game/menu_help.cpp).
    x = (WIDTH - text_width("Well done!", 2, bold=True)) // 2
    draw_text(c, "Well done!", x, 42, egg_shade, scale=2, outline_color=PAL["night"],
              bold=True)
    centred_text(c, "Every egg broken.", 66, PAL["white"], shadow=PAL["night"])

    c[152:180, :] = PAL["night"]
    c[152, :] = PAL["indigo"]
    return c
