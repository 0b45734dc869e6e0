#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the level images data/level/tiles.png and data/level/entities.png from the text map.

Both are 128 x 128 RGBA PNGs (colour type 6, 8 bits a channel, not interlaced). With --check
nothing is written: the images are made in memory from the text map and compared pixel for
pixel with the committed ones, so the map and the images cannot drift apart unnoticed.

Usage: /usr/bin/python3 tools/level/write_images.py [--check] [--map level.txt]
       [--tiles tiles.png] [--entities entities.png]
"""

import argparse
import sys

from PIL import Image

import level_format as lf


def make_image(pixels):
    image = Image.new("RGBA", (lf.SIZE, lf.SIZE))
    image.putdata(pixels)
    return image


def first_difference(expected, actual):
    for i, (a, b) in enumerate(zip(expected, actual)):
        if a != b:
            return f"first difference at ({i % lf.SIZE}, {i // lf.SIZE}): map {a}, image {b}"
    return None


def check(pixels, path):
    actual, size = lf.image_pixels(path)
    if size != (lf.SIZE, lf.SIZE):
        return f"{path}: size {size}, expected 128 x 128"
    with Image.open(path) as image:
        if image.mode != "RGBA" or image.info.get("interlace"):
            return f"{path}: not a non-interlaced RGBA image"
    difference = first_difference(pixels, actual)
    return f"{path}: {difference}" if difference else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--map", default=lf.LEVEL_TEXT)
    parser.add_argument("--tiles", default=lf.TILES_PNG)
    parser.add_argument("--entities", default=lf.ENTITIES_PNG)
    args = parser.parse_args()

    try:
        tiles, entities = lf.read_map(args.map)
    except lf.MapError as error:
        print(f"{args.map}: {error}", file=sys.stderr)
        return 1
    tile_pixels, entity_pixels = lf.map_pixels(tiles, entities)
    outputs = ((tile_pixels, args.tiles), (entity_pixels, args.entities))

    if args.check:
        problems = [p for p in (check(pixels, path) for pixels, path in outputs) if p]
        for problem in problems:
            print(problem, file=sys.stderr)
        if not problems:
            print("level images match the text map")
        return 1 if problems else 0

    for pixels, path in outputs:
        make_image(pixels).save(path, format="PNG", optimize=True)
        print(f"wrote {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
