#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks on the sprite sheet that a player relies on at a glance.

Usage: /usr/bin/python3 tools/art/test_art.py
"""

import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sprites  # noqa: E402
from canvas import canvas, over  # noqa: E402

GROUND_CELLS = {kind.lower(): sprites.LAYOUT["tile", kind]
                for kind in ("ROCK", "DIRT", "GRASS", "SAND")}
STANDING = {f"{layer} {name}": at for (layer, name), at in sprites.LAYOUT.corners.items()
            if layer in ("facing", "entity")}


def cell(sheet, at):
    x, y = at
    return sheet[y : y + 32, x : x + 32]


def luminance(pixels):
    return pixels[..., :3].astype(float) @ np.array([0.299, 0.587, 0.114])


class SheetTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sheet = sprites.build_sheet()

    def test_wall_tops_are_unlike_floor_in_every_ground(self):
        overlay = cell(self.sheet, sprites.LAYOUT["overlay", "WALL"])
        top = sprites.SHOWN_TOP
        for kind, at in GROUND_CELLS.items():
            with self.subTest(kind):
                floor = cell(self.sheet, at).copy()
                wall = floor.copy()
                over(wall, overlay, 0, 0)
                floor_l, wall_l = luminance(floor)[top], luminance(wall)[top]
                # A clearly darker tone over the whole top...
                self.assertLess(wall_l.mean(), 0.72 * floor_l.mean())
                # ...and a pattern of its own: the cap varies where the floor is plain.
                plain = np.abs(floor_l - np.median(floor_l)) < 8
                self.assertGreater(wall_l[plain].std(), 6.0)

    def test_standing_things_keep_their_feet_on_the_cells_middle(self):
        # A wall in front covers a standing sprite from about row 16 down; what stands there
        # must be mostly above that line to stay recognisable.
        for name, at in STANDING.items():
            with self.subTest(name):
                opaque = cell(self.sheet, at)[..., 3] == 255
                rows = np.nonzero(opaque.any(axis=1))[0]
                above = opaque[:16].sum() / opaque.sum()
                self.assertLessEqual(rows.max(), 19)
                self.assertGreater(above, 0.75)

    def test_an_open_hole_darkens_with_depth(self):
        # The faces a hole shows are the side faces of its neighbours: deeper is darker.
        for kind, at in GROUND_CELLS.items():
            with self.subTest(kind):
                l = luminance(cell(self.sheet, at))
                shallow = l[sprites.SIDES & (sprites.DEPTH <= 2)].mean()
                deep = l[sprites.SIDES & (sprites.DEPTH >= 12)].mean()
                self.assertLess(deep, 0.6 * shallow)


if __name__ == "__main__":
    unittest.main()
