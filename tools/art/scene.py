# SPDX-License-Identifier: MIT
"""Draws a small isometric scene from the sprite sheet the way the game draws its world.

Used for the pictures (a little diorama of the game) and for looking at the sprites in place.
A scene is written as rows of cells separated by spaces, each cell in the symbols of the one
legend of the game's text maps (data/legend.txt): first its tile symbol, e.g. '.' rock ground,
'"' grass ground, '%' sand wall, 'O' a hole, 'F' a hole full of eggs; then any feature symbols
(x m k f) and entity symbols (e p h b, and @ for the player, whose facing is given separately).
"""

import os
import sys

from canvas import canvas, over

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from data_tables import read_legend, read_sprite_sheet  # noqa: E402

SHEET = read_sprite_sheet()
LEGEND = {s.symbol: s for s in read_legend() if s.layer != "entity" or s.kind != "NONE"}
HOLE = next(s.symbol for s in LEGEND.values() if s.layer == "tile" and s.kind == "NONE")


def cell_sprite(sheet, source):
    x, y = source
    return sheet[y : y + SHEET.cell, x : x + SHEET.cell]


def draw(out, sheet, key, at, lift):
    """Draws the sprite (layer, name) with the cell's world point at `at`, the sprite's top-left
    corner 16 left of it and `lift` above it; a key without a sprite draws nothing."""
    if key in SHEET.corners:
        over(out, cell_sprite(sheet, SHEET[key]), at[0] - 16, at[1] - lift)


def parse(rows):
    cells = {}
    for y, row in enumerate(rows):
        for x, code in enumerate(row.split()):
            cells[(x, y)] = code
    return cells


def render(sheet, rows, facing="DOWN", width=None, height=None, origin=None, background=None):
    """Draws the scene; origin is where the world point (0, 0) lands in the picture."""
    cells = parse(rows)
    size_x = max(x for x, _ in cells) + 1
    size_y = max(y for _, y in cells) + 1
    if width is None:
        width = 16 * (size_x + size_y) + 2
        height = 8 * (size_x + size_y) + 40
    if origin is None:
        origin = (16 * size_y, 24)
    out = canvas(width, height, background or (0, 0, 0, 0))
    for y in range(size_y):
        for x in range(size_x):
            code = cells.get((x, y), HOLE)
            tile, things = LEGEND[code[0]], [LEGEND[t] for t in code[1:]]
            if tile.layer != "tile" or tile.kind == "NONE":
                continue
            at = (origin[0] + 16 * x - 16 * y, origin[1] + 8 * x + 8 * y)
            wall = tile.height == "WALL"
            if not wall:
                draw(out, sheet, ("tile", tile.kind), at, 8)
            for t in [tile] + things:
                if t.feature and t.feature != "NONE":
                    draw(out, sheet, ("feature", t.feature), at, 16)
            for t in things:
                if t.layer == "entity" and t.kind not in ("START", "NONE"):
                    draw(out, sheet, ("entity", t.kind), at, 16)
            if any(t.kind == "START" for t in things):
                draw(out, sheet, ("facing", facing), at, 16)
            if wall:
                draw(out, sheet, ("tile", tile.kind), at, 16)
                draw(out, sheet, ("overlay", "WALL"), at, 16)
    return out
