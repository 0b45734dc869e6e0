# SPDX-License-Identifier: MIT
"""The level's two representations and the colour keys that join them.

The editable map, data/level/level.txt, holds two layers of 128 lines of 128 characters: the
ground ("tiles") and what stands on it ("entities"). The game reads the two PNG images made
from it; every character stands for one pixel colour.

Text map layout: lines starting with ';' are comments and are ignored anywhere. A line "tiles"
starts the ground layer and a line "entities" the entity layer; each is followed by exactly 128
lines of exactly 128 characters.
"""

import os
import sys

SIZE = 128

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LEVEL_DIR = os.path.join(REPO, "data", "level")
LEVEL_TEXT = os.path.join(LEVEL_DIR, "level.txt")
TILES_PNG = os.path.join(LEVEL_DIR, "tiles.png")
ENTITIES_PNG = os.path.join(LEVEL_DIR, "entities.png")
SOLUTION_TEXT = os.path.join(LEVEL_DIR, "solution.txt")
ROUTE_TEXT = os.path.join(LEVEL_DIR, "route.txt")

# The level's symbols and their colours come from the legend every text map shares: the ground
# layer's symbols are the tile symbols with a colour, the entity layer's the entity symbols with
# one, and '.' there is an empty cell. The game decodes every colour outside the eight ground
# colours as a hole; the map uses two hole colours, pink for the world and white for the top row
# of the colour key.
sys.path.insert(0, os.path.join(REPO, "tools"))
from data_tables import read_legend  # noqa: E402

_LEVEL_TILES = [s for s in read_legend() if s.layer == "tile" and s.colour]
_LEVEL_ENTITIES = [s for s in read_legend() if s.layer == "entity"]
TILE_CHARS = {s.symbol: (s.colour, s.name) for s in _LEVEL_TILES}
GROUND_CHARS = {s.symbol for s in _LEVEL_TILES if s.height == "GROUND" and s.kind != "NONE"}
WALL_CHARS = {s.symbol for s in _LEVEL_TILES if s.height == "WALL"}
HOLE_CHARS = {s.symbol for s in _LEVEL_TILES if s.kind == "NONE"}
ENTITY_CHARS = {s.symbol: (s.colour, s.name) for s in _LEVEL_ENTITIES if s.colour}
EMPTY_ENTITY = next(s.symbol for s in _LEVEL_ENTITIES if s.kind == "NONE")
TRANSPARENT = (0, 0, 0, 0)


class MapError(Exception):
    pass


def parse_map(text):
    """Returns (tiles, entities), each a list of 128 strings of 128 characters."""
    layers = {}
    current = None
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith(";"):
            continue
        word = line.strip()
        if word in ("tiles", "entities"):
            if word in layers:
                raise MapError(f"line {number}: layer '{word}' given twice")
            current = layers[word] = []
            continue
        if current is None:
            if word:
                raise MapError(f"line {number}: text before the first layer")
            continue
        if len(current) == SIZE:
            if word:
                raise MapError(f"line {number}: more than {SIZE} rows in a layer")
            continue
        if len(line) != SIZE:
            raise MapError(f"line {number}: {len(line)} characters, expected {SIZE}")
        current.append(line)
    for name in ("tiles", "entities"):
        if len(layers.get(name, [])) != SIZE:
            raise MapError(f"layer '{name}' needs {SIZE} rows")
    tiles, entities = layers["tiles"], layers["entities"]
    for y in range(SIZE):
        for x in range(SIZE):
            t, e = tiles[y][x], entities[y][x]
            if t not in TILE_CHARS:
                raise MapError(f"tiles ({x}, {y}): unknown character {t!r}")
            if e != EMPTY_ENTITY and e not in ENTITY_CHARS:
                raise MapError(f"entities ({x}, {y}): unknown character {e!r}")
            if e != EMPTY_ENTITY and t not in GROUND_CHARS:
                raise MapError(f"entities ({x}, {y}): {ENTITY_CHARS[e][1]} not on ground")
    return tiles, entities


def read_map(path=LEVEL_TEXT):
    with open(path, encoding="utf-8") as f:
        return parse_map(f.read())


def format_map(tiles, entities, header):
    """The text map for two layers; header is a list of comment lines without the ';'."""
    out = [";" + line if line else ";" for line in header]
    out.append("tiles")
    out.extend(tiles)
    out.append("entities")
    out.extend(entities)
    return "\n".join(out) + "\n"


def map_pixels(tiles, entities):
    """RGBA pixel lists (row-major) of the tiles image and the entities image."""
    tile_pixels = []
    entity_pixels = []
    for y in range(SIZE):
        for x in range(SIZE):
            tile_pixels.append(TILE_CHARS[tiles[y][x]][0] + (255,))
            e = entities[y][x]
            entity_pixels.append(ENTITY_CHARS[e][0] + (255,) if e != EMPTY_ENTITY else TRANSPARENT)
    return tile_pixels, entity_pixels


def image_pixels(path):
    """The RGBA pixels of a PNG, row-major, and its size."""
    from PIL import Image

    with Image.open(path) as image:
        rgba = image.convert("RGBA")
        return list(rgba.getdata()), rgba.size


def _key_char(table, pixel):
    if pixel[3] != 255:
        return None
    for char, (rgb, _) in table.items():
        if rgb == pixel[:3]:
            return char
    return None


def read_images(tiles_path=TILES_PNG, entities_path=ENTITIES_PNG):
    """Decodes the two images the way the game does, back into two layers of characters.

    A tiles pixel outside the eight ground colours becomes 'O' (a hole), an entities pixel
    outside the key '.'; the entity keys are tested in the game's order.
    """
    tile_pixels, tile_size = image_pixels(tiles_path)
    entity_pixels, entity_size = image_pixels(entities_path)
    if tile_size != (SIZE, SIZE) or entity_size != (SIZE, SIZE):
        raise MapError("level images must be 128 x 128")
    ground = {c: v for c, v in TILE_CHARS.items() if c not in HOLE_CHARS}
    tiles, entities = [], []
    for y in range(SIZE):
        trow, erow = [], []
        for x in range(SIZE):
            p = tile_pixels[y * SIZE + x]
            trow.append(_key_char(ground, p) or ("*" if p == (255, 255, 255, 255) else "O"))
            erow.append(_key_char(ENTITY_CHARS, entity_pixels[y * SIZE + x]) or EMPTY_ENTITY)
        tiles.append("".join(trow))
        entities.append("".join(erow))
    return tiles, entities
