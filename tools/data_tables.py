# SPDX-License-Identifier: MIT
"""Readers of the tables every tool shares with the game: the text-map legend
(data/legend.txt), the sprite sheet's layout (data/sprite_sheet.txt) and the step alphabet of the
level's solution (data/step_alphabet.txt). The files describe their own format; the game and its
tests read the same files through headers written at build time.
"""

import os

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
LEGEND_TEXT = os.path.join(REPO, "data", "legend.txt")
SPRITE_SHEET_TEXT = os.path.join(REPO, "data", "sprite_sheet.txt")
STEP_ALPHABET_TEXT = os.path.join(REPO, "data", "step_alphabet.txt")


class TableError(Exception):
    pass


def _rows(path):
    """(line number, words) of every line that is not blank or a comment."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith(";") or not line.strip():
                continue
            yield number, line.split()


def _colour(word):
    return None if word == "-" else tuple(int(word[i : i + 2], 16) for i in (0, 2, 4))


class Symbol:
    """One symbol of the legend: its layer, the game's names for what it stands for, the level
    images' colour (or None) and a name for people."""

    def __init__(self, layer, symbol, kind=None, height=None, feature=None, colour=None,
                 name=""):
        self.layer, self.symbol, self.kind = layer, symbol, kind
        self.height, self.feature, self.colour, self.name = height, feature, colour, name


# Words before the name, per layer.
_LEGEND_COLUMNS = {"tile": 6, "feature": 3, "entity": 4}


def read_legend(path=LEGEND_TEXT):
    """Every symbol of the legend in file order."""
    symbols, seen = [], set()
    for number, words in _rows(path):
        layer = words[0]
        if layer == "decoration":
            continue  # only the game decorates, when it loads the level's images
        count = _LEGEND_COLUMNS.get(layer)
        if count is None or len(words) <= count:
            raise TableError(f"{path}:{number}: not a legend line")
        symbol, name = words[1], " ".join(words[count:])
        if len(symbol) != 1:
            raise TableError(f"{path}:{number}: a symbol is one character")
        # The entity layer's '.' (nothing) shares its character with the rock ground of the
        # tile layer, which only a two-layer map can tell apart.
        if (symbol in seen) and not (layer == "entity" and words[2] == "NONE"):
            raise TableError(f"{path}:{number}: symbol {symbol!r} given twice")
        seen.add(symbol)
        if layer == "tile":
            symbols.append(Symbol(layer, symbol, words[2], words[3], words[4],
                                  _colour(words[5]), name))
        elif layer == "feature":
            symbols.append(Symbol(layer, symbol, feature=words[2], name=name))
        else:
            symbols.append(Symbol(layer, symbol, words[2], colour=_colour(words[3]), name=name))
    return symbols


class SpriteSheet:
    """The sheet's side and cell size, and the top-left corner of every sprite by
    (layer, name), e.g. ("tile", "ROCK")."""

    def __init__(self, size, cell, corners):
        self.size, self.cell, self.corners = size, cell, corners

    def __getitem__(self, key):
        return self.corners[key]


def read_sprite_sheet(path=SPRITE_SHEET_TEXT):
    sizes, corners = {}, {}
    for number, words in _rows(path):
        if len(words) == 2 and words[0] in ("sheet", "cell"):
            sizes[words[0]] = int(words[1])
        elif len(words) == 4:
            corners[(words[0], words[1])] = (int(words[2]), int(words[3]))
        else:
            raise TableError(f"{path}:{number}: not a sprite sheet line")
    if set(sizes) != {"sheet", "cell"}:
        raise TableError(f"{path}: the sheet and cell sizes are both needed")
    return SpriteSheet(sizes["sheet"], sizes["cell"], corners)


# Where each arrow key moves, (dx, dy): x to the right, y down (row 0 is the top).
_ARROWS = {"UP": (0, -1), "DOWN": (0, 1), "LEFT": (-1, 0), "RIGHT": (1, 0)}


def read_step_alphabet(path=STEP_ALPHABET_TEXT):
    """{character: (dx, dy)} of every step, in file order; a diagonal adds its two keys' moves."""
    steps = {}
    for number, words in _rows(path):
        keys = words[1:]
        good = len(words[0]) == 1 and words[0] not in steps and 1 <= len(keys) <= 2
        if not good or any(k not in _ARROWS for k in keys) or len(set(keys)) != len(keys):
            raise TableError(f"{path}:{number}: not a step line")
        steps[words[0]] = tuple(sum(_ARROWS[k][i] for k in keys) for i in (0, 1))
    return steps
