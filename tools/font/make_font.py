#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Builds the game's pixel font, assets/fonts/AsepriteFont.ttf, from the glyphs in glyphs.py.

Every lit pixel of a glyph becomes a square of UNITS_PER_PIXEL font units; the squares of one
row are merged into runs, so the outlines are plain rectangles that never overlap.

The grid is chosen for how the game uses the font: it is rasterised at a pixel height of 48
(ascent minus descent maps to 48 pixels) and drawn at 24. Ascent plus descent is 12 glyph
rows, so one glyph pixel is exactly 4 raster pixels at 48 and 2 screen pixels at 24, and every
edge falls on a whole pixel: the text stays crisp. The em is set to the same 12 rows, so
renderers that size by the em (FreeType, PIL) see the same grid.

Usage: /usr/bin/python3 tools/font/make_font.py [output.ttf] [--preview preview.png]
"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyphs  # noqa: E402

UNITS_PER_PIXEL = 64
ASCENT = glyphs.ASCENT_ROWS * UNITS_PER_PIXEL
DESCENT = -glyphs.DESCENT_ROWS * UNITS_PER_PIXEL
UNITS_PER_EM = ASCENT - DESCENT
FIRST_CODEPOINT = 32
LAST_CODEPOINT = 281  # the game loads 250 codepoints from the space up
FAMILY = "Vorrel Pixel"
# A fixed date keeps the file byte-for-byte reproducible (seconds since 1904, 2024-01-01).
TIMESTAMP = 3786825600

REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def row_runs(pixels):
    """Merges lit pixels into horizontal runs (x_begin, x_end, row)."""
    runs = []
    for row in sorted({y for _, y in pixels}):
        xs = sorted(x for x, y in pixels if y == row)
        start = prev = xs[0]
        for x in xs[1:]:
            if x != prev + 1:
                runs.append((start, prev + 1, row))
                start = x
            prev = x
        runs.append((start, prev + 1, row))
    return runs


def outline(glyph):
    """The TrueType outline of a glyph: one clockwise rectangle per run."""
    pen = TTGlyphPen(None)
    u = UNITS_PER_PIXEL
    for x0, x1, row in row_runs(glyph.pixels):
        pen.moveTo((x0 * u, row * u))
        pen.lineTo((x0 * u, (row + 1) * u))
        pen.lineTo((x1 * u, (row + 1) * u))
        pen.lineTo((x1 * u, row * u))
        pen.closePath()
    return pen.glyph()


def notdef():
    """The missing-glyph box."""
    box = {(x, y) for x in range(5) for y in range(7) if x in (0, 4) or y in (0, 6)}
    return glyphs.Glyph(5, box)


def build(path):
    order = [".notdef"]
    cmap = {}
    shapes = {".notdef": notdef()}
    for cp in range(FIRST_CODEPOINT, LAST_CODEPOINT + 1):
        g = glyphs.glyph(cp)
        if g is None:
            continue
        name = "uni%04X" % cp
        order.append(name)
        cmap[cp] = name
        shapes[name] = g

    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({name: outline(g) for name, g in shapes.items()})
    metrics = {}
    for name, g in shapes.items():
        left = min((x for x, _ in g.pixels), default=0)
        metrics[name] = ((g.width + 1) * UNITS_PER_PIXEL, left * UNITS_PER_PIXEL)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT, lineGap=0)
    fb.setupNameTable(
        {
            "familyName": FAMILY,
            "styleName": "Regular",
            "uniqueFontIdentifier": FAMILY + " Regular",
            "fullName": FAMILY + " Regular",
            "psName": FAMILY.replace(" ", "") + "-Regular",
            "version": "Version 1.000",
        }
    )
    fb.setupOS2(
        sTypoAscender=ASCENT,
        sTypoDescender=DESCENT,
        sTypoLineGap=0,
        usWinAscent=ASCENT,
        usWinDescent=-DESCENT,
        sxHeight=5 * UNITS_PER_PIXEL,
        sCapHeight=7 * UNITS_PER_PIXEL,
        achVendID="VRRL",
        # Installable embedding (no restriction): the font is ours and MIT, free to embed.
        fsType=0,
    )
    fb.setupPost()
    fb.font["head"].created = TIMESTAMP
    fb.font["head"].modified = TIMESTAMP
    fb.font.recalcTimestamp = False
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    fb.save(path)
    return len(cmap)


def preview(font_path, png_path):
    """Renders every glyph at the game's raster height, for looking at."""
    from PIL import Image, ImageDraw, ImageFont

    font = ImageFont.truetype(font_path, 48)
    lines = ["12 EGGS DESTROYED", "131 EGGS LEFT", "57 total steps"]
    chars = [chr(cp) for cp in range(FIRST_CODEPOINT, LAST_CODEPOINT + 1) if glyphs.glyph(cp)]
    for i in range(0, len(chars), 32):
        lines.append("".join(chars[i : i + 32]))
    image = Image.new("L", (32 * 28, 52 * len(lines) + 8), 24)
    draw = ImageDraw.Draw(image)
    for i, line in enumerate(lines):
        draw.text((8, 8 + 52 * i), line, font=font, fill=245)
    image.save(png_path)


def main():
    args = sys.argv[1:]
    preview_path = None
    if "--preview" in args:
        i = args.index("--preview")
        preview_path = args[i + 1]
        del args[i : i + 2]
    path = args[0] if args else os.path.join(REPO, "assets", "fonts", "AsepriteFont.ttf")
    count = build(path)
    print("%s: %d codepoints" % (path, count))
    if preview_path:
        preview(path, preview_path)


if __name__ == "__main__":
    main()
