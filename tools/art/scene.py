# SPDX-License-Identifier: MIT
"""Draws a small isometric scene from the sprite sheet the way the game draws its world.

Used for the pictures (a little diorama of the game) and for looking at the sprites in place.
A scene is written as rows of cell codes, one string per cell separated by spaces:
  ground kind  r d g s        (rock, dirt, grass, sand), upper case for a wall of that kind
               . for a hole, F for a hole full of eggs, 1 2 3 for a hole with eggs, B ball tile
  then optionally one of     e p h b  (egg, push egg, hard egg, ball entity)
                             @ (the player; the facing is given separately)
                             x m k f  (broken egg, mushrooms, rocks, flowers)
"""

from canvas import canvas, over

GROUND = {"r": (32, 0), "d": (64, 0), "g": (96, 0), "s": (128, 0), "F": (0, 160),
          "3": (32, 160), "2": (64, 160), "1": (96, 160), "B": (32, 64)}
ENTITY = {"e": (0, 96), "p": (32, 96), "h": (64, 96), "b": (32, 64)}
FEATURE = {"x": (0, 128), "m": (32, 128), "k": (64, 128), "f": (96, 128)}
FACING = {"LEFT": (64, 32), "UP": (96, 32), "RIGHT": (32, 32), "DOWN": (0, 32)}
WALL_OVERLAY = (160, 0)


def cell_sprite(sheet, source):
    x, y = source
    return sheet[y : y + 32, x : x + 32]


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
            code = cells.get((x, y), ".")
            kind, things = code[0], code[1:]
            if kind == ".":
                continue
            px = origin[0] + 16 * x - 16 * y
            py = origin[1] + 8 * x + 8 * y
            wall = kind.isupper() and kind.lower() in GROUND
            if not wall:
                over(out, cell_sprite(sheet, GROUND[kind]), px - 16, py - 8)
            for t in things:
                if t in FEATURE:
                    over(out, cell_sprite(sheet, FEATURE[t]), px - 16, py - 16)
            for t in things:
                if t in ENTITY:
                    over(out, cell_sprite(sheet, ENTITY[t]), px - 16, py - 16)
            if "@" in things:
                over(out, cell_sprite(sheet, FACING[facing]), px - 16, py - 16)
            if wall:
                over(out, cell_sprite(sheet, GROUND[kind.lower()]), px - 16, py - 16)
                over(out, cell_sprite(sheet, WALL_OVERLAY), px - 16, py - 16)
    return out
