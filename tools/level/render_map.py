#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Draws the whole level, seen from above, from the two level images.

Every cell is a square in its ground colour; walls are drawn darker at their edges so rooms
stand out, holes in their own colour. Eggs, push eggs, hard eggs and balls are discs in their
key colours, each kind with its own rim (push eggs blue, hard eggs black and thick); the start
is a red diamond. Thin lines every 16 cells help to find coordinates.

Usage: /usr/bin/python3 tools/level/render_map.py [output.png] [--scale 8]
       [--tiles tiles.png] [--entities entities.png]
"""

import argparse
import sys

from PIL import Image, ImageDraw

import level_format as lf

GRID_LINE = (120, 120, 120)
RIM = (30, 20, 30)
# Rim colour and width by entity character, so kinds of similar colour tell apart.
RIMS = {"e": ((90, 80, 70), 1), "p": ((40, 90, 230), 2), "h": ((0, 0, 0), 3),
        "b": ((230, 230, 255), 1), "@": (RIM, 1)}


def render(tiles, entities, scale):
    size = lf.SIZE * scale
    image = Image.new("RGB", (size, size))
    draw = ImageDraw.Draw(image)
    for y in range(lf.SIZE):
        for x in range(lf.SIZE):
            char = tiles[y][x]
            rgb = lf.TILE_CHARS[char][0]
            box = (x * scale, y * scale, (x + 1) * scale - 1, (y + 1) * scale - 1)
            if char in lf.WALL_CHARS:
                shade = tuple(int(c * 0.6) for c in rgb)
                draw.rectangle(box, fill=shade)
                draw.rectangle((box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1), fill=rgb)
            else:
                draw.rectangle(box, fill=rgb)
    for i in range(0, lf.SIZE + 1, 16):
        draw.line((i * scale, 0, i * scale, size), fill=GRID_LINE)
        draw.line((0, i * scale, size, i * scale), fill=GRID_LINE)
    inset = max(1, scale // 8)
    for y in range(lf.SIZE):
        for x in range(lf.SIZE):
            char = entities[y][x]
            if char == lf.EMPTY_ENTITY:
                continue
            rgb = lf.ENTITY_CHARS[char][0]
            rim, width = RIMS[char]
            x0, y0 = x * scale + inset, y * scale + inset
            x1, y1 = (x + 1) * scale - 1 - inset, (y + 1) * scale - 1 - inset
            if char == "@":
                mx, my = (x0 + x1) / 2, (y0 + y1) / 2
                draw.polygon([(mx, y0), (x1, my), (mx, y1), (x0, my)], fill=rgb, outline=rim)
            else:
                draw.ellipse((x0, y0, x1, y1), fill=rgb, outline=rim, width=min(width, scale // 4 or 1))
    return image


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", nargs="?", default="level_map.png")
    parser.add_argument("--scale", type=int, default=8)
    parser.add_argument("--tiles", default=lf.TILES_PNG)
    parser.add_argument("--entities", default=lf.ENTITIES_PNG)
    args = parser.parse_args()
    tiles, entities = lf.read_images(args.tiles, args.entities)
    render(tiles, entities, args.scale).save(args.output)
    print(f"wrote {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
