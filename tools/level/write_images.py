#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the level images data/level/tiles.png and data/level/entities.png from the text map.

Both are 128 x 128 RGBA PNGs (colour type 6, 8 bits a channel, not interlaced). With --check
nothing is written: the images are made in memory from the text map and compared pixel for
pixel with the committed ones, so the map and the images cannot drift apart unnoticed.

The shipped images have fixed lengths in bytes (FILE_LENGTHS): the compressed image is padded up
to its length with one private ancillary chunk, which every decoder skips. A map that compresses
to more than its length is refused; compress harder or simplify the map.

Usage: /usr/bin/python3 tools/level/write_images.py [--check] [--map level.txt]
       [--tiles tiles.png] [--entities entities.png]
"""

import argparse
import io
import os
import struct
import sys
import zlib

from PIL import Image

import level_format as lf


def make_image(pixels):
    image = Image.new("RGBA", (lf.SIZE, lf.SIZE))
    image.putdata(pixels)
    return image


# Byte lengths of the shipped images, by file name; the game loads them with these counts.
FILE_LENGTHS = {"tiles.png": 2525, "entities.png": 524}
# Private (second letter lower), ancillary (first lower), safe to copy (last lower).
PAD_CHUNK = b"vpAd"
CHUNK_OVERHEAD = 12  # length, type and CRC around a chunk's data


def png_bytes(image):
    out = io.BytesIO()
    image.save(out, format="PNG", optimize=True)
    return out.getvalue()


def padded(data, length):
    """The PNG data with a padding chunk before IEND, making it exactly length bytes."""
    pad = length - len(data) - CHUNK_OVERHEAD
    if pad < 0:
        raise ValueError(f"image is {len(data)} bytes, more than {length - CHUNK_OVERHEAD}")
    body = b"\0" * pad
    chunk = struct.pack(">I", pad) + PAD_CHUNK + body
    chunk += struct.pack(">I", zlib.crc32(PAD_CHUNK + body) & 0xFFFFFFFF)
    iend = data.rindex(b"IEND") - 4
    return data[:iend] + chunk + data[iend:]


def file_bytes(pixels, path):
    data = png_bytes(make_image(pixels))
    length = FILE_LENGTHS.get(os.path.basename(path))
    return padded(data, length) if length else data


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
    if difference:
        return f"{path}: {difference}"
    length = FILE_LENGTHS.get(os.path.basename(path))
    size = os.path.getsize(path)
    if length and size != length:
        return f"{path}: {size} bytes, expected {length}"
    return None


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
        try:
            data = file_bytes(pixels, path)
        except ValueError as error:
            print(f"{path}: {error}", file=sys.stderr)
            return 1
        with open(path, "wb") as out:
            out.write(data)
        print(f"wrote {path} ({len(data)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
