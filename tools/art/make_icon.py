#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Generates the desktop icon: a blue push egg standing on a grass slab, drawn from the game's own
sprites. Writes vorrel-16.png ... vorrel-256.png and a scalable vorrel.svg. Deterministic.

Usage: /usr/bin/python3 tools/art/make_icon.py [output_dir]   (default: packaging/icons)

The art is 32 x 32 pixels. Sizes that are whole multiples of it are scaled by repeating pixels,
so the pixel art stays sharp; the smaller and odd sizes are filtered down from a larger multiple.
The SVG draws every run of same-coloured pixels as one rectangle with crisp edges.
"""

import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sprites  # noqa: E402
from canvas import canvas, over  # noqa: E402

REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SIZES = (16, 24, 32, 48, 64, 128, 256)
SLAB_DEPTH = 6  # rows of side face kept under the top face


def grass_slab():
    """The grass block with its side faces cut short; its bottom rim moves up to close them."""
    block = sprites.grass_block(13)
    slab = canvas(32, 32)
    keep = sprites.TOP | (sprites.SIDES & (sprites.DEPTH < SLAB_DEPTH))
    slab[keep] = block[keep]
    # The last two rows of the full block (its shaded bottom edge) close the slab.
    for depth in (14, 15):
        src = sprites.SIDES & (sprites.DEPTH == depth)
        dst = np.roll(src, -(14 - SLAB_DEPTH), axis=0)
        slab[dst] = block[src]
    return slab


def icon_art():
    """32 x 32 RGBA: the slab at the bottom, the egg standing on the middle of its top face."""
    art = canvas(32, 32)
    # Ground sprites have their top face's centre at (16, 8), standing sprites at (16, 16): the
    # egg goes 8 rows above the slab so both share one centre.
    slab_y = 32 - (16 + SLAB_DEPTH + 2)
    over(art, grass_slab(), 0, slab_y)
    over(art, sprites.push_egg(), 0, slab_y - 8)
    return art


def scaled(art, size):
    image = Image.fromarray(art, "RGBA")
    if size % 32 == 0:
        return image.resize((size, size), Image.NEAREST)
    big = image.resize((256, 256), Image.NEAREST)
    return big.resize((size, size), Image.BOX)


def svg(art):
    """One <rect> per horizontal run of equal opaque-or-translucent pixels."""
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32"'
        ' shape-rendering="crispEdges">',
    ]
    for y in range(32):
        x = 0
        while x < 32:
            pixel = tuple(int(v) for v in art[y, x])
            end = x + 1
            while end < 32 and tuple(int(v) for v in art[y, end]) == pixel:
                end += 1
            if pixel[3] > 0:
                fill = "#%02x%02x%02x" % pixel[:3]
                opacity = "" if pixel[3] == 255 else ' fill-opacity="%.3f"' % (pixel[3] / 255)
                lines.append(
                    '<rect x="%d" y="%d" width="%d" height="1" fill="%s"%s/>'
                    % (x, y, end - x, fill, opacity)
                )
            x = end
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "packaging", "icons")
    os.makedirs(out_dir, exist_ok=True)
    art = icon_art()
    for size in SIZES:
        path = os.path.join(out_dir, "vorrel-%d.png" % size)
        scaled(art, size).save(path, optimize=True)
        print("%s: %d x %d" % (path, size, size))
    path = os.path.join(out_dir, "vorrel.svg")
    with open(path, "w", encoding="ascii") as f:
        f.write(svg(art))
    print(path)


if __name__ == "__main__":
    main()
