#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the small generated seeds of the fuzz corpora and copies our own data files beside
them. Run with Debian's python (PIL, fontTools): /usr/bin/python3 tests/fuzz/make_corpus.py

The crash_* and oom_* files in the corpora are not written here: they are inputs fuzzing found
that crashed or exhausted the decoders before their fixes, kept so every run replays them.

Each seed is a valid file that takes the decoder down a different path: PNG colour types, bit
depths, palettes and interlacing; WAV sample formats and extra chunks; TrueType cmap formats,
curves, composite glyphs and both loca formats.
"""
import io
import math
import os
import shutil
import struct

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables._g_l_y_f import GlyphComponent
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
CORPUS = os.path.join(HERE, "corpus")


def write(kind, name, data):
    with open(os.path.join(CORPUS, kind, name), "wb") as f:
        f.write(data)


def copy(kind, name, source):
    shutil.copyfile(os.path.join(REPO, source), os.path.join(CORPUS, kind, name))


# ---- PNG ------------------------------------------------------------------------------------

def gradient(mode, size):
    image = Image.new("RGBA", size)
    for y in range(size[1]):
        for x in range(size[0]):
            image.putpixel((x, y), (x * 16 % 256, y * 16 % 256, (x + y) * 8 % 256, 255 - x * 8))
    return image.convert(mode) if mode != "RGBA" else image


def png_bytes(image, **options):
    out = io.BytesIO()
    image.save(out, "PNG", **options)
    return out.getvalue()


def make_pngs():
    copy("png", "level_tiles.png", "data/level/tiles.png")
    copy("png", "level_entities.png", "data/level/entities.png")
    copy("png", "spritesheet.png", "assets/spritesheet.png")
    write("png", "rgba8.png", png_bytes(gradient("RGBA", (16, 12))))
    write("png", "rgb8_interlaced.png", png_bytes(gradient("RGB", (13, 9)), interlace=1))
    write("png", "gray8.png", png_bytes(gradient("L", (9, 7))))
    write("png", "gray_alpha.png", png_bytes(gradient("LA", (8, 8))))
    write("png", "gray16.png", png_bytes(gradient("L", (6, 5)).convert("I;16")))
    write("png", "gray1.png", png_bytes(gradient("1", (17, 3))))
    palette = gradient("RGB", (10, 10)).quantize(colors=13)
    write("png", "palette4.png", png_bytes(palette, bits=4))
    write("png", "palette_trns.png", png_bytes(palette, transparency=3))


# ---- WAV ------------------------------------------------------------------------------------

def chunk(tag, body):
    return tag + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def wav(format_tag, channels, rate, bits, samples, extensible=False, extra=b""):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 0xFFFE if extensible else format_tag, channels, rate,
                      rate * block, block, bits)
    if extensible:
        fmt += struct.pack("<HHI", 22, bits, 3) + struct.pack("<H", format_tag) + bytes(14)
    body = b"WAVE" + chunk(b"fmt ", fmt) + extra + chunk(b"data", samples)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tone(count, channels, pack):
    return b"".join(pack(math.sin(i * 0.3 + c)) for i in range(count) for c in range(channels))


def make_wavs():
    s16 = lambda v: struct.pack("<h", int(v * 32000))
    write("wav", "pcm16_stereo.wav", wav(1, 2, 44100, 16, tone(40, 2, s16)))
    write("wav", "pcm8_mono.wav", wav(1, 1, 22050, 8, tone(50, 1, lambda v: bytes([int(128 + v * 100)]))))
    write("wav", "pcm24_stereo.wav", wav(1, 2, 48000, 24, tone(20, 2, lambda v: struct.pack("<i", int(v * 8e6))[:3])))
    write("wav", "pcm32_mono.wav", wav(1, 1, 8000, 32, tone(20, 1, lambda v: struct.pack("<i", int(v * 2e9)))))
    write("wav", "float_stereo.wav", wav(3, 2, 44100, 32, tone(16, 2, lambda v: struct.pack("<f", v))))
    write("wav", "extensible_6ch.wav", wav(1, 6, 96000, 16, tone(8, 6, s16), extensible=True))
    write("wav", "list_chunk_odd.wav", wav(1, 2, 11025, 16, tone(10, 2, s16), extra=chunk(b"LIST", b"INFOabc")))


# ---- TrueType -------------------------------------------------------------------------------

def box(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def ring(pen, cx, cy, r):
    # Quadratic curves with implied on-curve points, as most TrueType outlines are drawn.
    pen.moveTo((cx + r, cy))
    pen.qCurveTo((cx + r, cy + r), (cx - r, cy + r), (cx - r, cy - r), (cx + r, cy - r),
                 (cx + r, cy))
    pen.closePath()


def font_bytes(cmap_format, long_loca=False, composite=False):
    fb = FontBuilder(1000, isTTF=True)
    order = [".notdef", "space", "A", "O", "question", "E"]
    fb.setupGlyphOrder(order)
    glyphs = {}
    for name in order:
        pen = TTGlyphPen(None)
        if name == "A":
            box(pen, 50, 0, 450, 700)
        elif name == "O":
            ring(pen, 300, 350, 250)
        elif name == "question":
            box(pen, 100, 0, 300, 200)
            ring(pen, 200, 500, 150)
        elif name == ".notdef":
            box(pen, 0, 0, 400, 600)
        glyphs[name] = pen.glyph()
    if composite:
        # "E" is the box of "A" beside the ring of "O", moved and scaled.
        e = glyphs["E"]
        first, second = GlyphComponent(), GlyphComponent()
        first.glyphName, first.x, first.y, first.flags = "A", 0, 0, 0x4
        second.glyphName, second.x, second.y, second.flags = "O", 400, 100, 0x4
        second.transform = [[0.5, 0], [0, 0.5]]
        e.components = [first, second]
        e.numberOfContours = -1
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (600, 0) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    mapping = {0x20: "space", 0x41: "A", 0x4F: "O", 0x3F: "question", 0x45: "E", 0x118: "O"}
    fb.setupCharacterMap(mapping)
    font = fb.font
    if cmap_format != 4:
        subtable = CmapSubtable.newSubtable(cmap_format)
        subtable.platformID, subtable.platEncID, subtable.language = 3, 10, 0
        if cmap_format in (0, 6):
            subtable.platformID, subtable.platEncID = 3, 1
            mapping = {cp: name for cp, name in mapping.items() if cp < 256}
        subtable.cmap = mapping
        font["cmap"].tables = [subtable]
    fb.setupNameTable({"familyName": "VorrelFuzzSeed", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.updateHead(created=0, modified=0)
    out = io.BytesIO()
    font.save(out, reorderTables=True)
    data = out.getvalue()
    return with_long_loca(data) if long_loca else data


def with_long_loca(data):
    """The same font with 32-bit loca offsets, which fontTools only writes for large fonts."""
    count = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = bytearray(data[offset:offset + length])
    short = struct.unpack(">%dH" % (len(tables[b"loca"]) // 2), tables[b"loca"])
    tables[b"loca"] = bytearray(struct.pack(">%dI" % len(short), *(2 * v for v in short)))
    tables[b"head"][50:52] = struct.pack(">H", 1)
    header = data[:12]
    directory, body = b"", b""
    offset = 12 + 16 * count
    for tag in sorted(tables):
        table = bytes(tables[tag])
        directory += struct.pack(">4sIII", tag, 0, offset + len(body), len(table))
        body += table + bytes(-len(table) % 4)
    return header + directory + body


def make_fonts():
    copy("font", "game_font.ttf", "assets/fonts/AsepriteFont.ttf")
    copy("font", "test_boxes.ttf", "tests/backend/fixtures/test_font.ttf")
    write("font", "cmap4_curves.ttf", font_bytes(4))
    write("font", "cmap12_composite.ttf", font_bytes(12, composite=True))
    write("font", "cmap6.ttf", font_bytes(6))
    write("font", "cmap0.ttf", font_bytes(0))
    write("font", "cmap13.ttf", font_bytes(13))
    write("font", "long_loca.ttf", font_bytes(4, long_loca=True, composite=True))


def main():
    for kind in ("png", "wav", "font"):
        os.makedirs(os.path.join(CORPUS, kind), exist_ok=True)
    make_pngs()
    make_wavs()
    make_fonts()


if __name__ == "__main__":
    main()
