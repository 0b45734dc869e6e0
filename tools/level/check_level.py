#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks the committed level images against the level's fixed figures.

Checked: the count of every ground colour and of both hole colours, the entity counts and the
egg total, the start marker, the first and last entity in scan order, every entity and the
start on ground, every other entity pixel fully transparent, the colour key in the top-left
corner, and that the key lies outside everything the player could ever reach (walking in all
eight directions over ground and holes alike, as holes may be filled).

Usage: /usr/bin/python3 tools/level/check_level.py [--tiles tiles.png] [--entities entities.png]
"""

import argparse
import collections
import sys

import level_format as lf

SIZE = lf.SIZE

TILE_COUNTS = {
    (0x22, 0x20, 0x34): 627,
    (0x00, 0x00, 0x00): 5049,
    (0xEE, 0xC3, 0x9A): 420,
    (0xD9, 0xA0, 0x66): 6363,
    (0x6A, 0xBE, 0x30): 267,
    (0x4B, 0x69, 0x2F): 1083,
    (0x8F, 0x56, 0x3B): 234,
    (0x45, 0x28, 0x3C): 2176,
    (0xD7, 0x7B, 0xBA): 157,
    (0xFF, 0xFF, 0xFF): 8,
}
ENTITY_COUNTS = {"e": 85, "p": 49, "h": 9, "b": 5, "@": 1}
START = (9, 46)
FIRST = ("e", (64, 16))
LAST = ("p", (113, 73))
ENTITY_ROWS = (16, 73)

# The colour key: columns 0-4, rows 0-10.
KEY_ROWS = ["****O", "****O", "..##O", "..##O", ",,%%O", ",,%%O", '""&&O', '""&&O',
            "::==O", "::==O", "OOOOO"]


def count_colours(pixels):
    counts = collections.Counter()
    for p in pixels:
        counts[p[:3] if p[3] == 255 else p] += 1
    return counts


def reachable_area(tiles, start):
    """Every non-wall cell linked to the start by steps in the eight directions."""
    seen = {start}
    queue = collections.deque([start])
    while queue:
        x, y = queue.popleft()
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                nx, ny = x + dx, y + dy
                if (nx, ny) in seen or not (0 <= nx < SIZE and 0 <= ny < SIZE):
                    continue
                if tiles[ny][nx] in lf.WALL_CHARS:
                    continue
                seen.add((nx, ny))
                queue.append((nx, ny))
    return seen


def check(tiles_path, entities_path):
    problems = []
    tile_pixels, _ = lf.image_pixels(tiles_path)
    entity_pixels, _ = lf.image_pixels(entities_path)
    tiles, entities = lf.read_images(tiles_path, entities_path)

    counts = count_colours(tile_pixels)
    for rgb, expected in TILE_COUNTS.items():
        if counts[rgb] != expected:
            problems.append(f"tile colour #{bytes(rgb).hex().upper()}: {counts[rgb]}, "
                            f"expected {expected}")
    extra = set(counts) - set(TILE_COUNTS)
    if extra:
        problems.append(f"tile colours outside the map's legend: {sorted(extra)}")

    found = [(entities[y][x], (x, y)) for y in range(SIZE) for x in range(SIZE)
             if entities[y][x] != lf.EMPTY_ENTITY]
    entity_counts = collections.Counter(char for char, _ in found)
    for char, expected in ENTITY_COUNTS.items():
        if entity_counts[char] != expected:
            problems.append(f"{lf.ENTITY_CHARS[char][1]}: {entity_counts[char]}, "
                            f"expected {expected}")
    others = [p for i, p in enumerate(entity_pixels)
              if entities[i // SIZE][i % SIZE] == lf.EMPTY_ENTITY and p[3] != 0]
    if others:
        problems.append(f"{len(others)} entity pixels outside the key are not transparent")

    listed = [(char, cell) for char, cell in found if char != "@"]
    if listed and listed[0] != FIRST:
        problems.append(f"first entity {listed[0]}, expected {FIRST}")
    if listed and listed[-1] != LAST:
        problems.append(f"last entity {listed[-1]}, expected {LAST}")
    starts = [cell for char, cell in found if char == "@"]
    if starts != [START]:
        problems.append(f"start markers at {starts}, expected only {START}")
    elif tiles[START[1]][START[0]] != '"':
        problems.append("the start is not on grass ground")
    for char, (x, y) in found:
        if tiles[y][x] not in lf.GROUND_CHARS:
            problems.append(f"{lf.ENTITY_CHARS[char][1]} at ({x}, {y}) not on ground")
        if char != "@" and not ENTITY_ROWS[0] <= y <= ENTITY_ROWS[1]:
            problems.append(f"{lf.ENTITY_CHARS[char][1]} at ({x}, {y}) outside rows 16-73")

    for y, row in enumerate(KEY_ROWS):
        if tiles[y][:5] != row:
            problems.append(f"colour key row {y}: {tiles[y][:5]!r}, expected {row!r}")

    area = reachable_area(tiles, START)
    if any(x <= 4 and y <= 10 for x, y in area):
        problems.append("the colour key can be reached from the start")
    stranded = [cell for char, cell in found if cell not in area]
    if stranded:
        problems.append(f"entities cut off from the start: {stranded[:6]}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tiles", default=lf.TILES_PNG)
    parser.add_argument("--entities", default=lf.ENTITIES_PNG)
    args = parser.parse_args()
    problems = check(args.tiles, args.entities)
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print("level figures hold")
        tiles, _ = lf.read_images(args.tiles, args.entities)
        area = reachable_area(tiles, START)
        ground = sum(1 for x, y in area if tiles[y][x] in lf.GROUND_CHARS)
        print(f"{ground} ground cells linked to the start")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
