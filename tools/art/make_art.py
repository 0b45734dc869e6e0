#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Generates the game's art: assets/spritesheet.png, assets/main_menu_bg.png and
assets/end_screen_bg.png. Deterministic: the same sources give the same files.

Usage: /usr/bin/python3 tools/art/make_art.py [output_dir]   (default: the repository's assets)
"""

import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pictures  # noqa: E402
import sprites  # noqa: E402

REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def save(pixels, path, mode):
    image = Image.fromarray(pixels, "RGBA")
    if mode == "RGB":
        image = image.convert("RGB")
    # No metadata chunks, so the bytes depend on the pixels alone.
    image.save(path, optimize=True)
    print("%s: %d x %d" % (path, image.width, image.height))


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "assets")
    os.makedirs(out_dir, exist_ok=True)
    sheet = sprites.build_sheet()
    save(sheet, os.path.join(out_dir, "spritesheet.png"), "RGBA")
    save(pictures.main_menu(sheet), os.path.join(out_dir, "main_menu_bg.png"), "RGBA")
    save(pictures.end_screen(sheet), os.path.join(out_dir, "end_screen_bg.png"), "RGBA")


if __name__ == "__main__":
    main()
