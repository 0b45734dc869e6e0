#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Designs a room for depth: design_room.py's hill climb, scored toward set targets of decision
points, moves and states, on cells of several rectangles, with cells held fixed and, if asked,
a mirror symmetry that keeps the arrangement orderly to look at.

design_room.py caps the decision points it scores at 8, which is where its rooms stood; the last
rooms of the level need 20 and more, on a longer shortest way, and one of them over a million
states. This tool scores each figure up to its target (--decisions, --way, --states), so the
climb keeps pushing until every target is met, and only then for more of everything.

--mirror X keeps the arrangement symmetric about column X (--mirror-row Y about row Y): a swap
of two cells is made on both sides at once (two cells of the axis swap alone), so the walls,
holes and eggs of the room stand as a mirrored figure. The start must be symmetric itself;
--mirror-start makes it so by copying the west (north) half onto the other and mending the
counts (pairs that hold too many of one content take one that is short, the axis takes what is
short by an odd number), and stops with a message when it cannot.

Like design_room.py it only swaps cells (every count of the level images stays), plays the
--prepare commands and walks to the entry, and with --write puts the best arrangement into
data/level/level.txt and prints the route lines of its shortest way.

Usage: /usr/bin/python3 tools/level/design_deep.py ROOM --area X0 Y0 X1 Y1 [--area ...]
       [--fixed X Y ...] [--mirror X | --mirror-row Y] [--decisions N] [--way N] [--states N]
       [--limit N]
       [--prepare "COMMAND" ...] [--entry X Y] [--tries N] [--jobs N] [--seed N] [--write]
"""

import argparse
import collections
import math
import random
import sys

import design_room as dr

ENTITIES = dr.rules.ENTITY_KIND  # e p h b: what may stand on a cell of the area


def mirror_pairs(cells, axis, rows=False):
    """(i, j) for every cell i of the list and its mirror j about column `axis` (about row
    `axis` with `rows`; i == j on the axis itself), each pair once."""
    index = {c: i for i, c in enumerate(cells)}
    pairs = []
    for i, (x, y) in enumerate(cells):
        j = index.get((x, 2 * axis - y) if rows else (2 * axis - x, y))
        if j is None:
            raise SystemExit(f"({x}, {y}) has no mirror cell in the area")
        if i <= j:
            pairs.append((i, j))
    return pairs


def mirror_swap(trial, pairs, rng):
    """Swaps two cells and their mirrors, so a symmetric arrangement stays symmetric and every
    count stays; a cell of the column swaps only with another of the column."""
    (a, ma), (b, mb) = rng.sample(pairs, 2)
    if (a == ma) != (b == mb):
        return
    trial[a], trial[b] = trial[b], trial[a]
    if a != ma:
        trial[ma], trial[mb] = trial[mb], trial[ma]


def mirrored(start, cells, pairs, axis, rng, rows=False):
    """The west half (the north half, with `rows`) copied onto the other, then the counts
    mended: a pair of cells (or a cell of the axis) holding too many of one content takes one
    that is short."""
    out = list(start)
    for i, j in pairs:
        west, east = (i, j) if cells[i][1 if rows else 0] <= axis else (j, i)
        out[east] = out[west]
    want = collections.Counter(start)
    for _ in range(4 * len(cells) + 4):
        have = collections.Counter(out)
        over = [c for c in have if have[c] > want[c]]
        under = [c for c in want if want[c] > have[c]]
        if not over:
            return out
        # A count short by an odd number can only be mended on the column: a column cell of a
        # content there is too much of, else of any other content (whose count is mended next).
        odd = [c for c in under if (want[c] - have[c]) % 2]
        axis_cells = [i for i, j in pairs if i == j]
        column = [(i, u) for u in odd for i in axis_cells if out[i] in over]
        column = column or [(i, u) for u in odd for i in axis_cells if out[i] != u]
        if column:
            i, u = rng.choice(column)
            out[i] = u
            continue
        short = [c for c in under if want[c] - have[c] >= 2]
        pairs_over = [(i, j) for i, j in pairs if i != j and have[out[i]] - want[out[i]] >= 2]
        if not short or not pairs_over:
            raise SystemExit("cannot mend the mirrored start's counts")
        i, j = rng.choice(pairs_over)
        out[i] = out[j] = rng.choice(short)
    raise SystemExit("cannot mend the mirrored start's counts")


class DeepDesigner(dr.Designer):
    def __init__(self, args):
        args.area = args.area[0]  # design_room.py's own area: the first rectangle
        super().__init__(args)
        cells = []
        for rect in args.areas:
            for cell in dr.area_cells(rect):
                if cell not in cells and cell not in args.fixed_cells:
                    cells.append(cell)
        self.cells = cells
        self.start = [self.entities[y][x] if self.entities[y][x] in ENTITIES else self.tiles[y][x]
                      for x, y in self.cells]
        self.index = {c: i for i, c in enumerate(self.cells)}
        # The ground an entity stands on, wherever the climb moves it: the first entity's own.
        grounds = [self.tiles[y][x] for (x, y), c in zip(self.cells, self.start) if c in ENTITIES]
        self.ground = grounds[0] if grounds else "."
        self.rows = args.mirror_row is not None
        self.axis = args.mirror_row if self.rows else args.mirror
        self.pairs = (None if self.axis is None
                      else mirror_pairs(self.cells, self.axis, self.rows))

    def world_for(self, contents):
        """design_room.py's world, with plain eggs (and any other entity) kept as well as push
        eggs: a plain egg is a move the player must make and a stop for a pushed egg."""
        w = self.base.copy()
        w.wall = list(w.wall)
        inside = set(self.cells)
        w.entities = [e for e in w.entities if (e[1], e[2]) not in inside or e[0] == dr.rules.DEAD]
        for (x, y), c in zip(self.cells, contents):
            i = y * dr.SIZE + x
            tile = self.ground if c in ENTITIES else c
            w.kind[i] = dr.rules.GROUND_KIND.get(tile, dr.rules.NONE)
            w.wall[i] = tile in dr.lf.WALL_CHARS
            if c in ENTITIES:
                w.entities.append([ENTITIES[c], x, y])
        w.entities.sort(key=lambda e: (e[2], e[1]) if e[0] != dr.rules.DEAD else (-1, -1))
        w.at = {(e[1], e[2]): i for i, e in enumerate(w.entities) if e[0] != dr.rules.DEAD}
        return w

    def symmetric(self, contents):
        return all(contents[i] == contents[j] for i, j in self.pairs)

    def score(self, contents):
        figures, report = self.figures(contents)
        if not dr.finishable(figures, report):
            return -1e9, figures
        a = self.args
        value = 10.0 * min(figures["decisions"], a.decisions) + 1.0 * figures["decisions"]
        value += 25.0 if figures["greedy"] != "finishes" else 0.0
        value += 4.0 * min(figures["way"], a.way) + 0.5 * figures["way"]
        states = max(figures["states"], 1)
        value += 10.0 * min(math.log10(states), math.log10(a.states))
        value += 2.0 * math.log10(states)
        if figures["states"] > a.states:
            value += 20.0
        return value, figures

    def swap(self, trial, rng):
        if self.pairs is None:
            a, b = rng.sample(range(len(trial)), 2)
            trial[a], trial[b] = trial[b], trial[a]
        else:
            mirror_swap(trial, self.pairs, rng)

    def climb(self, seed):
        rng = random.Random(seed)
        current = (mirrored(self.start, self.cells, self.pairs, self.axis, rng, self.rows)
                   if self.args.mirror_start else list(self.start))
        if self.pairs is not None and not self.symmetric(current):
            raise SystemExit("the start is not symmetric (try --mirror-start)")

        def announce(value, figures, best):
            print(f"  seed {seed}: {value:.1f} {figures}\n{picture(self, best)}", flush=True)

        return dr.hill_climb(self, current, rng, self.swap, lambda _trial: True, announce)


def write(designer, contents):
    """The arrangement into the text map, its comment lines kept."""
    tiles = [list(r) for r in designer.tiles]
    entities = [list(r) for r in designer.entities]
    for (x, y), c in zip(designer.cells, contents):
        tiles[y][x] = designer.ground if c in ENTITIES else c
        entities[y][x] = c if c in ENTITIES else dr.lf.EMPTY_ENTITY
    with open(dr.lf.LEVEL_TEXT, encoding="utf-8") as f:
        header = []
        for line in f:
            if not line.startswith(";"):
                break
            header.append(line.rstrip("\n")[1:])
    text = dr.lf.format_map(["".join(r) for r in tiles], ["".join(r) for r in entities], header)
    with open(dr.lf.LEVEL_TEXT, "w", encoding="utf-8") as f:
        f.write(text)


def picture(designer, contents):
    xs = [x for x, _ in designer.cells]
    ys = [y for _, y in designer.cells]
    rows = []
    for y in range(min(ys), max(ys) + 1):
        row = ""
        for x in range(min(xs), max(xs) + 1):
            i = designer.index.get((x, y))
            row += contents[i] if i is not None else designer.tiles[y][x]
        rows.append(f"{y:3} {row}")
    return "\n".join(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("room")
    parser.add_argument("--area", type=int, nargs=4, action="append", required=True)
    parser.add_argument("--fixed", type=int, nargs=2, action="append", default=[])
    parser.add_argument("--mirror", type=int, help="keep the arrangement symmetric about column X")
    parser.add_argument("--mirror-row", type=int, help="keep it symmetric about row Y")
    parser.add_argument("--mirror-start", action="store_true")
    parser.add_argument("--decisions", type=int, default=20)
    parser.add_argument("--way", type=int, default=20)
    parser.add_argument("--states", type=int, default=100000)
    parser.add_argument("--prepare", action="append", default=[])
    parser.add_argument("--entry", type=int, nargs=2)
    dr.add_climb_options(parser, tries=200, jobs=3)
    # design_room.py's own options, which this tool does not offer
    parser.set_defaults(from_picture=None, keep=[], no_entity=[], want=8, states_weight=2)
    args = parser.parse_args()
    args.areas = [tuple(a) for a in args.area]
    args.fixed_cells = {tuple(c) for c in args.fixed}
    args.jobs = max(1, min(args.jobs, 4))
    designer = DeepDesigner(args)
    return dr.run_climbs(designer, args, lambda best: picture(designer, best), write)


if __name__ == "__main__":
    sys.exit(main())
