# SPDX-License-Identifier: MIT
"""Pixel helpers shared by the art tools: the palette, RGBA canvases, shapes and pixel text.

A canvas is a numpy array of shape (height, width, 4), uint8 RGBA, indexed [y, x]. Shapes are
boolean masks of the same height and width. Nothing here knows about sprites or pictures.
"""

import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "font"))
import glyphs  # noqa: E402


def rgb(hex_code, alpha=255):
    hex_code = hex_code.lstrip("#")
    return tuple(int(hex_code[i : i + 2], 16) for i in (0, 2, 4)) + (alpha,)


# One 32-colour palette for everything; the level's own key colours come from it, so the world
# and the level images agree. Names say what the colour is used for most.
PAL = {
    "black": rgb("000000"),
    "night": rgb("222034"),  # outlines, deepest shade
    "plum": rgb("45283C"),
    "umber": rgb("663931"),
    "dirt": rgb("8F563B"),
    "orange": rgb("DF7126"),
    "sand_dark": rgb("D9A066"),
    "sand": rgb("EEC39A"),
    "yellow": rgb("FBF236"),
    "lime": rgb("99E550"),
    "grass": rgb("6ABE30"),
    "teal": rgb("37946E"),
    "moss": rgb("4B692F"),
    "olive_dark": rgb("524B24"),
    "slate_dark": rgb("323C39"),
    "indigo": rgb("3F3F74"),
    "sea": rgb("306082"),
    "blue": rgb("5B6EE1"),
    "sky": rgb("639BFF"),
    "cyan": rgb("5FCDE4"),
    "ice": rgb("CBDBFC"),
    "white": rgb("FFFFFF"),
    "steel": rgb("9BADB7"),
    "grey": rgb("847E87"),
    "stone": rgb("696A6A"),
    "stone_dark": rgb("595652"),
    "violet": rgb("76428A"),
    "red": rgb("AC3232"),
    "rose": rgb("D95763"),
    "pink": rgb("D77BBA"),
    "olive": rgb("8F974A"),
    "ochre": rgb("8A6F30"),
}
BACKDROP = rgb("181425")  # the playing screen's clear colour


def canvas(width, height, fill=(0, 0, 0, 0)):
    c = np.zeros((height, width, 4), np.uint8)
    c[:, :] = fill
    return c


def paint(c, mask, color):
    """Sets every pixel of the mask to an opaque or transparent colour (no blending)."""
    c[mask] = color


def blend(c, mask, color):
    """Draws a colour with its alpha over the pixels of the mask (straight alpha)."""
    a = color[3] / 255.0
    src = np.array(color[:3], float)
    dst = c[mask].astype(float)
    out_a = a + dst[:, 3:4] / 255.0 * (1 - a)
    rgb_out = (src * a + dst[:, :3] * (dst[:, 3:4] / 255.0) * (1 - a)) / np.maximum(out_a, 1e-6)
    c[mask] = np.concatenate([np.round(rgb_out), np.round(out_a * 255)], axis=1).astype(np.uint8)


def over(dst, src, x, y):
    """Composites src over dst with its top-left corner at (x, y), clipped to dst."""
    h, w = src.shape[:2]
    x0, y0 = max(x, 0), max(y, 0)
    x1, y1 = min(x + w, dst.shape[1]), min(y + h, dst.shape[0])
    if x0 >= x1 or y0 >= y1:
        return
    s = src[y0 - y : y1 - y, x0 - x : x1 - x].astype(float) / 255.0
    d = dst[y0:y1, x0:x1].astype(float) / 255.0
    sa, da = s[..., 3:4], d[..., 3:4]
    out_a = sa + da * (1 - sa)
    out_rgb = (s[..., :3] * sa + d[..., :3] * da * (1 - sa)) / np.maximum(out_a, 1e-6)
    out = np.concatenate([out_rgb, out_a], axis=2)
    dst[y0:y1, x0:x1] = np.round(out * 255).astype(np.uint8)


def grid(width, height):
    """Pixel-centre coordinates (xs, ys) of a width x height area."""
    ys, xs = np.mgrid[0:height, 0:width]
    return xs + 0.5, ys + 0.5


def ellipse(width, height, cx, cy, rx, ry):
    xs, ys = grid(width, height)
    return ((xs - cx) / rx) ** 2 + ((ys - cy) / ry) ** 2 <= 1.0


def egg(width, height, cx, bottom, rx, ry):
    """An egg standing upright: an ellipse whose upper half is narrower than its lower half."""
    xs, ys = grid(width, height)
    cy = bottom - ry
    t = (ys - cy) / ry  # -1 at the top, +1 at the bottom
    rx_at = rx * (1.0 + 0.12 * t)  # narrower towards the top
    return ((xs - cx) / rx_at) ** 2 + t**2 <= 1.0


def outline(mask):
    """The pixels just outside a mask, 4-connected."""
    grown = mask.copy()
    grown[1:, :] |= mask[:-1, :]
    grown[:-1, :] |= mask[1:, :]
    grown[:, 1:] |= mask[:, :-1]
    grown[:, :-1] |= mask[:, 1:]
    return grown & ~mask


def shift(mask, dx, dy):
    """The mask moved by (dx, dy), with what leaves the area dropped."""
    out = np.zeros_like(mask)
    h, w = mask.shape
    src = mask[max(-dy, 0) : h - max(dy, 0), max(-dx, 0) : w - max(dx, 0)]
    out[max(dy, 0) : max(dy, 0) + src.shape[0], max(dx, 0) : max(dx, 0) + src.shape[1]] = src
    return out


def text_mask(text, scale=1, bold=False):
    """The mask of one line of pixel text, glyph rows 9 (accents) to -2 (descenders). Bold
    widens every vertical stroke by one picture pixel, for titles drawn at scale 3 or more."""
    pixels, width = glyphs.text_pixels(text)
    top = glyphs.ASCENT_ROWS - 1
    height = glyphs.ASCENT_ROWS + glyphs.DESCENT_ROWS
    mask = np.zeros((height * scale, max(width, 1) * scale), bool)
    for x, row in pixels:
        y = top - row
        mask[y * scale : (y + 1) * scale, x * scale : (x + 1) * scale] = True
    if bold:
        mask = np.concatenate([mask, np.zeros((mask.shape[0], 1), bool)], axis=1)
        mask |= shift(mask, 1, 0)
    return mask


def draw_text(c, text, x, y, color, scale=1, shadow=None, outline_color=None, bold=False):
    """Draws text with its cap top at (x, y); returns the text width in pixels. color may also
    be a function of the row inside the text (0 at the cap top), for shaded titles."""
    mask = text_mask(text, scale, bold)
    cap_offset = (glyphs.ASCENT_ROWS - glyphs.CAP_ROWS) * scale
    layers = []
    if outline_color is not None:
        ring = outline(mask)
        ring |= shift(ring, 1, 1) & ~mask  # a heavier lower-right edge
        layers.append((ring, outline_color))
    if shadow is not None:
        layers.append((shift(mask, scale, scale) & ~mask, shadow))
    layers.append((mask, color))
    h, w = mask.shape
    for layer, color_ in layers:
        ys, xs = np.nonzero(layer)
        rows = ys - cap_offset
        ys = ys + y - cap_offset
        xs = xs + x
        ok = (ys >= 0) & (ys < c.shape[0]) & (xs >= 0) & (xs < c.shape[1])
        if callable(color_):
            for yy, xx, row in zip(ys[ok], xs[ok], rows[ok]):
                c[yy, xx] = color_(row)
        else:
            c[ys[ok], xs[ok]] = color_
    return w


def text_width(text, scale=1, bold=False):
    return glyphs.text_pixels(text)[1] * scale + (1 if bold else 0)
