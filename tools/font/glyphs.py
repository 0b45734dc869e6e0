# SPDX-License-Identifier: MIT
"""The game's pixel glyphs: one bitmap per codepoint, shared by the font and the picture tools.

A glyph is drawn on a pixel grid whose row 0 sits on the baseline; rows grow upward, so capitals
and digits fill rows 0..6, lowercase letters rows 0..4, descenders rows -1 and -2, and accents
on capitals rows 8..9. Each base glyph below is written as 7 rows from row 6 down to row 0,
separated by spaces, optionally followed by descender rows. '#' is a lit pixel, '.' empty.

Accented letters are composed from a base letter and an accent mark, so every accent looks the
same on every letter.

Only this module knows the shapes; it has no dependencies, so the art tools import it too.
"""

CAP_ROWS = 7  # rows 0..6: capitals, digits, ascenders
ASCENT_ROWS = 10  # rows 0..9: room for accents over capitals
DESCENT_ROWS = 2  # rows -1 and -2
SPACE_WIDTH = 3  # the space advances by this plus the usual gap of one pixel

# fmt: off
BASE = {
    "A": ".###. #...# #...# ##### #...# #...# #...#",
    "B": "####. #...# #...# ####. #...# #...# ####.",
    "C": ".###. #...# #.... #.... #.... #...# .###.",
    "D": "####. #...# #...# #...# #...# #...# ####.",
    "E": "##### #.... #.... ####. #.... #.... #####",
    "F": "##### #.... #.... ####. #.... #.... #....",
    "G": ".###. #...# #.... #.### #...# #...# .####",
    "H": "#...# #...# #...# ##### #...# #...# #...#",
    "I": "### .#. .#. .#. .#. .#. ###",
    "J": "....# ....# ....# ....# #...# #...# .###.",
    "K": "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    "L": "#.... #.... #.... #.... #.... #.... #####",
    "M": "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    "N": "#...# #...# ##..# #.#.# #..## #...# #...#",
    "O": ".###. #...# #...# #...# #...# #...# .###.",
    "P": "####. #...# #...# ####. #.... #.... #....",
    "Q": ".###. #...# #...# #...# #.#.# #..#. .##.#",
    "R": "####. #...# #...# ####. #.#.. #..#. #...#",
    "S": ".###. #...# #.... .###. ....# #...# .###.",
    "T": "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    "U": "#...# #...# #...# #...# #...# #...# .###.",
    "V": "#...# #...# #...# #...# #...# .#.#. ..#..",
    "W": "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",
    "X": "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    "Y": "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    "Z": "##### ....# ...#. ..#.. .#... #.... #####",

    "a": "..... ..... .###. ....# .#### #...# .####",
    "b": "#.... #.... ####. #...# #...# #...# ####.",
    "c": "..... ..... .###. #...# #.... #...# .###.",
    "d": "....# ....# .#### #...# #...# #...# .####",
    "e": "..... ..... .###. #...# ##### #.... .###.",
    "f": "..## .#.. #### .#.. .#.. .#.. .#..",
    "g": "..... ..... .#### #...# #...# #...# .#### ....# .###.",
    "h": "#.... #.... ####. #...# #...# #...# #...#",
    "i": ".#. ... ##. .#. .#. .#. ###",
    "j": "...# .... ..## ...# ...# ...# ...# #..# .##.",
    "k": "#... #... #..# #.#. ##.. #.#. #..#",
    "l": "##. .#. .#. .#. .#. .#. ###",
    "m": "..... ..... ####. #.#.# #.#.# #.#.# #.#.#",
    "n": "..... ..... ####. #...# #...# #...# #...#",
    "o": "..... ..... .###. #...# #...# #...# .###.",
    "p": "..... ..... ####. #...# #...# #...# ####. #.... #....",
    "q": "..... ..... .#### #...# #...# #...# .#### ....# ....#",
    "r": "..... ..... #.##. ##..# #.... #.... #....",
    "s": "..... ..... .#### #.... .###. ....# ####.",
    "t": ".#.. .#.. #### .#.. .#.. .#.. ..##",
    "u": "..... ..... #...# #...# #...# #...# .####",
    "v": "..... ..... #...# #...# #...# .#.#. ..#..",
    "w": "..... ..... #...# #...# #.#.# #.#.# .#.#.",
    "x": "..... ..... #...# .#.#. ..#.. .#.#. #...#",
    "y": "..... ..... #...# #...# #...# #...# .#### ....# .###.",
    "z": "..... ..... ##### ...#. ..#.. .#... #####",

    "0": ".###. #...# #..## #.#.# ##..# #...# .###.",
    "1": "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    "2": ".###. #...# ....# ...#. ..#.. .#... #####",
    "3": ".###. #...# ....# ..##. ....# #...# .###.",
    "4": "...#. ..##. .#.#. #..#. ##### ...#. ...#.",
    "5": "##### #.... ####. ....# ....# #...# .###.",
    "6": "..##. .#... #.... ####. #...# #...# .###.",
    "7": "##### ....# ...#. ..#.. .#... .#... .#...",
    "8": ".###. #...# #...# .###. #...# #...# .###.",
    "9": ".###. #...# #...# .#### ....# ...#. .##..",

    "!": "# # # # # . #",
    '"': "#.# #.# ... ... ... ... ...",
    "#": ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",
    "$": "..#.. .#### #.#.. .###. ..#.# ####. ..#..",
    "%": "##..# ##..# ...#. ..#.. .#... #..## #..##",
    "&": ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",
    "'": "# # . . . . .",
    "(": "..# .#. #.. #.. #.. .#. ..#",
    ")": "#.. .#. ..# ..# ..# .#. #..",
    "*": "..... ..#.. #.#.# .###. #.#.# ..#.. .....",
    "+": "..... ..#.. ..#.. ##### ..#.. ..#.. .....",
    ",": ".. .. .. .. .. .# .# #.",
    "-": ".... .... .... #### .... .... ....",
    ".": ". . . . . . #",
    "/": "....# ....# ...#. ..#.. .#... #.... #....",
    ":": ". . # . . . #",
    ";": ".. .. .# .. .. .# .# #.",
    "<": "...# ..#. .#.. #... .#.. ..#. ...#",
    "=": ".... .... #### .... #### .... ....",
    ">": "#... .#.. ..#. ...# ..#. .#.. #...",
    "?": ".###. #...# ....# ...#. ..#.. ..... ..#..",
    "@": ".###. #...# #.### #.#.# #.### #.... .####",
    "[": "### #.. #.. #.. #.. #.. ###",
    "\\": "#.... #.... .#... ..#.. ...#. ....# ....#",
    "]": "### ..# ..# ..# ..# ..# ###",
    "^": "..#.. .#.#. #...# ..... ..... ..... .....",
    "_": "..... ..... ..... ..... ..... ..... ..... #####",
    "`": "#. .# .. .. .. .. ..",
    "{": "..## .#.. .#.. ##.. .#.. .#.. ..##",
    "|": "# # # # # # # #",
    "}": "##.. ..#. ..#. ..## ..#. ..#. ##..",
    "~": "..... ..... .#..# #.##. ..... ..... .....",

    "\u00a1": ". . # . # # # # #",
    "\u00a2": "..... ..#.. .#### #.#.. #.#.. .#### ..#..",
    "\u00a3": "..##. .#..# .#... ###.. .#... .#..# #####",
    "\u00a4": "..... #...# .###. .#.#. .###. #...# .....",
    "\u00a5": "#...# .#.#. ..#.. ##### ..#.. ##### ..#..",
    "\u00a6": "# # # . # # #",
    "\u00a7": ".#### #.... .###. #...# .###. ....# ####.",
    "\u00a8": "#.# ... ... ... ... ... ...",
    "\u00a9": ".#####. #.....# #..##.# #.#...# #..##.# #.....# .#####.",
    "\u00aa": ".## #.# .## ... ### ... ...",
    "\u00ab": "..... ..#.# .#.#. #.#.. .#.#. ..#.# .....",
    "\u00ac": "..... ..... ##### ....# ..... ..... .....",
    "\u00ad": ".... .... .... #### .... .... ....",
    "\u00ae": ".#####. #.....# #.##..# #.#.#.# #.##..# #.#.#.# .#####.",
    "\u00af": "##### ..... ..... ..... ..... ..... .....",
    "\u00b0": ".#. #.# .#. ... ... ... ...",
    "\u00b1": "..#.. ..#.. ##### ..#.. ..#.. ..... #####",
    "\u00b2": "##. ..# .#. ### ... ... ...",
    "\u00b3": "### .## ..# ### ... ... ...",
    "\u00b4": ".# #. .. .. .. .. ..",
    "\u00b5": "..... ..... #...# #...# #...# #...# ####. #.... #....",
    "\u00b6": ".#### ###.# ###.# .##.# ..#.# ..#.# ..#.#",
    "\u00b7": ". . . # . . .",
    "\u00b8": ".. .. .. .. .. .. .. .# #.",
    "\u00b9": ".# ## .# .# .. .. ..",
    "\u00ba": ".#. #.# .#. ... ### ... ...",
    "\u00bb": "..... #.#.. .#.#. ..#.# .#.#. #.#.. .....",
    "\u00bf": "..#.. ..... ..#.. .#... #.... #...# .###.",
    "\u00c6": ".#### #.#.. #.#.. ##### #.#.. #.#.. #.###",
    "\u00d0": "####. .#..# .#..# ###.# .#..# .#..# ####.",
    "\u00d7": "..... #...# .#.#. ..#.. .#.#. #...# .....",
    "\u00d8": ".#### #..## #.#.# #.#.# #.#.# ##..# ####.",
    "\u00de": "#.... ####. #...# #...# ####. #.... #....",
    "\u00df": ".##.. #..#. #..#. #.##. #...# #...# #.##.",
    "\u00e6": "....... ....... .##.##. ...#..# .###### #..#... .##.###",
    "\u00f0": ".#.#. ..#.. .#.#. .#### #...# #...# .###.",
    "\u00f7": "..... ..#.. ..... ##### ..... ..#.. .....",
    "\u00f8": "..... ..... .###. #..## #.#.# ##..# .###.",
    "\u00fe": "#.... #.... ####. #...# #...# #...# ####. #.... #....",
    "\u0111": "....#. ...### .####. #...#. #...#. #...#. .####.",
    "\u0131": "... ... ##. .#. .#. .#. ###",
}

# Accent marks, top row first, and where they go: ABOVE sits one empty row over the letter,
# BELOW hangs under the baseline at the letter's right-hand side (ogonek) or middle (cedilla).
ACCENTS = {
    "grave": ("#. .#", "above"),
    "acute": (".# #.", "above"),
    "circumflex": (".#. #.#", "above"),
    "tilde": (".#.# #.#.", "above"),
    "diaeresis": ("#.#", "above"),
    "ring": (".#. #.# .#.", "ring"),
    "macron": ("###", "above"),
    "breve": ("#.# .#.", "above"),
    "dot": ("#", "above"),
    "caron": ("#.# .#.", "above"),
    "ogonek": ("#. .#", "ogonek"),
    "cedilla": (".# #.", "cedilla"),
}
# fmt: on

# Composed letters: codepoint -> (base character, accent).
_LATIN1_ACCENTS = "grave acute circumflex tilde diaeresis".split()
COMPOSED = {}


def _compose_series(first, base, accents):
    for i, accent in enumerate(accents):
        COMPOSED[first + i] = (base, accent)


_compose_series(0xC0, "A", _LATIN1_ACCENTS + ["ring"])
_compose_series(0xC7, "C", ["cedilla"])
_compose_series(0xC8, "E", ["grave", "acute", "circumflex", "diaeresis"])
_compose_series(0xCC, "I", ["grave", "acute", "circumflex", "diaeresis"])
_compose_series(0xD1, "N", ["tilde"])
_compose_series(0xD2, "O", _LATIN1_ACCENTS)
_compose_series(0xD9, "U", ["grave", "acute", "circumflex", "diaeresis"])
_compose_series(0xDD, "Y", ["acute"])
_compose_series(0xE0, "a", _LATIN1_ACCENTS + ["ring"])
_compose_series(0xE7, "c", ["cedilla"])
_compose_series(0xE8, "e", ["grave", "acute", "circumflex", "diaeresis"])
_compose_series(0xEC, "\u0131", ["grave", "acute", "circumflex", "diaeresis"])
_compose_series(0xF1, "n", ["tilde"])
_compose_series(0xF2, "o", _LATIN1_ACCENTS)
_compose_series(0xF9, "u", ["grave", "acute", "circumflex", "diaeresis"])
_compose_series(0xFD, "y", ["acute"])
_compose_series(0xFF, "y", ["diaeresis"])
# Latin Extended-A from U+0100: pairs of capital and small letter.
for _i, (_base, _accent) in enumerate(
    [
        ("A", "macron"),
        ("A", "breve"),
        ("A", "ogonek"),
        ("C", "acute"),
        ("C", "circumflex"),
        ("C", "dot"),
        ("C", "caron"),
        ("D", "caron"),
        (None, None),  # U+0110/0111, D with stroke: drawn, not composed
        ("E", "macron"),
        ("E", "breve"),
        ("E", "dot"),
        ("E", "ogonek"),
    ]
):
    if _base is not None:
        COMPOSED[0x100 + 2 * _i] = (_base, _accent)
        COMPOSED[0x101 + 2 * _i] = (_base.lower(), _accent)

# Codepoints drawn like another one.
ALIASES = {0xA0: " ", 0x110: "\u00d0"}


class Glyph:
    """A glyph: its width in pixels and its lit pixels as (x, row) with row 0 on the baseline."""

    def __init__(self, width, pixels):
        self.width = width
        self.pixels = set(pixels)

    def top(self):
        return max((y for _, y in self.pixels), default=-1)


def _parse(text, top_row):
    rows = text.split()
    width = len(rows[0])
    assert all(len(r) == width for r in rows), text
    pixels = []
    for i, row in enumerate(rows):
        for x, c in enumerate(row):
            if c == "#":
                pixels.append((x, top_row - i))
    return Glyph(width, pixels)


def _base_glyph(char):
    return _parse(BASE[char], CAP_ROWS - 1)


def _compose(base_char, accent):
    base = _base_glyph(base_char)
    text, place = ACCENTS[accent]
    mark = _parse(text, 0)  # rows 0, -1, ... from its top row
    height = len(text.split())
    pixels = set(base.pixels)
    if place in ("above", "ring"):
        gap = 1 if place == "above" else 0
        # Over the letter's highest row; 'i' is composed from the dotless 'ı' so it gets no dot.
        top = base.top() + gap + height
        dx = (base.width - mark.width + 1) // 2
        pixels |= {(x + dx, y + top) for x, y in mark.pixels}
    elif place == "ogonek":
        dx = base.width - mark.width
        pixels |= {(x + dx, y - 1) for x, y in mark.pixels}
    else:  # cedilla
        dx = (base.width - mark.width + 1) // 2
        pixels |= {(x + dx, y - 1) for x, y in mark.pixels}
    return Glyph(base.width, pixels)


def glyph(codepoint):
    """The glyph of a codepoint, or None when the font has none (control characters)."""
    if codepoint in ALIASES:
        return glyph(ord(ALIASES[codepoint]))
    char = chr(codepoint)
    if char == " ":
        return Glyph(SPACE_WIDTH, [])
    if char in BASE:
        return _base_glyph(char)
    if codepoint in COMPOSED:
        return _compose(*COMPOSED[codepoint])
    if codepoint in (0xBC, 0xBD, 0xBE):
        return _fraction({0xBC: "14", 0xBD: "12", 0xBE: "34"}[codepoint])
    if codepoint == 0x10F:  # d with caron: a raised comma after the stem
        base = _base_glyph("d")
        return Glyph(base.width + 2, base.pixels | {(6, 6), (6, 5)})
    return None


# Tiny 3 x 3 digits for the vulgar fractions.
_SMALL_DIGITS = {"1": "##. .#. ###", "2": "##. .#. .##", "3": "### .## ###", "4": "#.# ### ..#"}


def _fraction(digits):
    top = _parse(_SMALL_DIGITS[digits[0]], 6)
    bottom = _parse(_SMALL_DIGITS[digits[1]], 2)
    pixels = set(top.pixels) | {(x + 5, y) for x, y in bottom.pixels}
    pixels |= {(row + 1, row) for row in range(1, 6)}  # the slash, kept clear of the digits
    return Glyph(8, pixels)


def text_pixels(text, gap=1):
    """Lays out one line of text: the lit pixels as (x, row) and the line's width in pixels.
    gap is the space between two glyphs."""
    pixels = []
    x = 0
    for char in text:
        g = glyph(ord(char))
        if g is None:
            continue
        pixels.extend((x + gx, gy) for gx, gy in g.pixels)
        x += g.width + gap
    return pixels, max(x - gap, 0)
