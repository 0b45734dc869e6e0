#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Designs a puzzle room by search: rearranges the walls, holes and push eggs of an area of the
map, keeping how many of each it holds (so every figure of the level images stays), and keeps
the arrangement the room search scores best.

An arrangement is scored by the compiled room search (room_search.cpp, through dead_states.py)
from the state the committed solution reaches when the player enters the room: it must be
finishable; then more decision points on the shortest way through, a greedy player that does
not finish, a longer shortest way and more reachable states score higher. The search is a hill
climb from random arrangements: swap two cells, keep the swap when the score does not fall;
several climbs run side by side (--jobs, at most 4).

With --write the best arrangement goes into data/level/level.txt, and the route lines that play
its shortest way through are printed ('reach' walks with diagonal steps), to replace the room's lines in data/level/route.txt.

Usage: /usr/bin/python3 tools/level/design_room.py ROOM --area X0 Y0 X1 Y1
       [--prepare "COMMAND" ...] [--entry X Y] [--tries N] [--jobs N] [--seed N] [--write]
"""

import argparse
import math
import multiprocessing
import os
import random
import re
import sys
import tempfile

import dead_states as ds
import level_format as lf
import rules
import solve

SIZE = lf.SIZE
WAY = re.compile(r"from \((\d+), (\d+)\) step (\S)")


def area_cells(area):
    x0, y0, x1, y1 = area
    return [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]


def read_contents(tiles, entities, cells):
    """Each cell's content: its ground-layer character, or 'p' for a push egg on ground."""
    out = []
    for x, y in cells:
        out.append("p" if entities[y][x] == "p" else tiles[y][x])
    return out


class Designer:
    def __init__(self, args):
        self.args = args
        self.tiles, self.entities = lf.read_map(lf.LEVEL_TEXT)
        self.cells = area_cells(args.area)
        self.start = read_contents(self.tiles, self.entities, self.cells)
        grounds = [self.tiles[y][x] for (x, y), c in zip(self.cells, self.start) if c == "p"]
        self.ground = grounds[0] if grounds else "."
        rect, self.section, entry, self.exit = ds.ROOMS[args.room]
        self.rect = rect
        self.entry = tuple(args.entry) if args.entry else entry
        self.base, _ = ds.world_and_steps(self.section)
        self.binary = ds.fast_engine(args.build)

    def world_for(self, contents):
        w = self.base.copy()
        w.wall = list(w.wall)
        inside = set(self.cells)
        w.entities = [e for e in w.entities if (e[1], e[2]) not in inside or e[0] == rules.DEAD]
        for (x, y), c in zip(self.cells, contents):
            i = y * SIZE + x
            tile = self.ground if c == "p" else c
            w.kind[i] = rules.GROUND_KIND.get(tile, rules.NONE)
            w.wall[i] = tile in lf.WALL_CHARS
            if c == "p":
                w.entities.append([rules.PUSH_EGG, x, y])
        w.entities.sort(key=lambda e: (e[2], e[1]) if e[0] != rules.DEAD else (-1, -1))
        w.at = {(e[1], e[2]): i for i, e in enumerate(w.entities) if e[0] != rules.DEAD}
        return w

    def prepared(self, contents):
        """The world at the room's entry with this arrangement, or None when it is not reached."""
        w = self.world_for(contents)
        try:
            for command in self.args.prepare:
                solve.run_command(w, command.split())
            path = solve.walk_path(w, {self.entry})
        except (solve.RouteError, KeyError, ValueError):
            return None
        if path is None:
            return None
        solve.run_steps(w, path)
        return w

    def figures(self, contents):
        w = self.prepared(contents)
        if w is None:
            return None, ""
        room = ds.open_room(w, self.rect, self.entry, self.exit, self.args.margin)
        try:
            report, figures = ds.fast_search(self.binary, room, self.args.limit)
        except Exception:  # a room the engine refuses (too many open cells)
            return None, ""
        return figures, report

    def score(self, contents):
        figures, _ = self.figures(contents)
        if not figures or "way" not in figures or figures["cut"]:
            return -1e9, figures
        if "cannot be finished from its start" in _:
            return -1e9, figures
        value = 10.0 * min(figures["decisions"], 8)
        value += 25.0 if figures["greedy"] != "finishes" else 0.0
        value += 0.5 * figures["way"] + 2.0 * math.log10(max(figures["states"], 1))
        return value, figures

    def climb(self, seed):
        rng = random.Random(seed)
        current = list(self.start)
        best_score, best_figures = self.score(current)
        best = list(current)
        score_now = best_score
        for _ in range(self.args.tries):
            trial = list(current)
            for _ in range(rng.choice((1, 1, 2, 3))):
                a, b = rng.sample(range(len(trial)), 2)
                trial[a], trial[b] = trial[b], trial[a]
            value, figures = self.score(trial)
            if value >= score_now:
                current, score_now = trial, value
                if value > best_score:
                    best, best_score, best_figures = list(trial), value, figures
        return best_score, best, best_figures


def climb(job):
    designer, seed = job
    return designer.climb(seed)


def picture(cells, contents, area):
    x0, y0, x1, y1 = area
    rows = []
    for y in range(y0, y1 + 1):
        rows.append("".join(contents[cells.index((x, y))] for x in range(x0, x1 + 1)))
    return "\n".join(rows)


def route_lines(report):
    """'reach X Y' and 'moves D' for every move of the shortest way through."""
    line = next((l for l in report.splitlines() if "the way:" in l), "")
    out = []
    for x, y, step in WAY.findall(line):
        out += [f"reach {x} {y}", f"moves {step}"]
    return out


def write(designer, contents):
    """The arrangement into the text map, its comment lines kept."""
    tiles = [list(r) for r in designer.tiles]
    entities = [list(r) for r in designer.entities]
    for (x, y), c in zip(designer.cells, contents):
        tiles[y][x] = designer.ground if c == "p" else c
        entities[y][x] = "p" if c == "p" else lf.EMPTY_ENTITY
    with open(lf.LEVEL_TEXT, encoding="utf-8") as f:
        header = []
        for line in f:
            if not line.startswith(";"):
                break
            header.append(line.rstrip("\n")[1:])
    text = lf.format_map(["".join(r) for r in tiles], ["".join(r) for r in entities], header)
    with open(lf.LEVEL_TEXT, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("room")
    parser.add_argument("--area", type=int, nargs=4, required=True)
    parser.add_argument("--prepare", action="append", default=[],
                        help="a route command to run before entering (e.g. 'breakall 34 50 56 64')")
    parser.add_argument("--entry", type=int, nargs=2)
    parser.add_argument("--tries", type=int, default=300)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--limit", type=int, default=400000)
    parser.add_argument("--margin", type=int, default=3)
    parser.add_argument("--build", default=os.path.join(tempfile.gettempdir(), "vorrel-level"))
    parser.add_argument("--write", action="store_true")
    args = parser.parse_args()
    args.jobs = max(1, min(args.jobs, 4))
    designer = Designer(args)
    now, figures = designer.score(designer.start)
    print(f"as it is: score {now:.1f}, {figures}")
    jobs = [(designer, args.seed * 100 + i) for i in range(args.jobs)]
    with multiprocessing.Pool(args.jobs) as pool:
        results = pool.map(climb, jobs)
    best_score, best, best_figures = max(results, key=lambda r: r[0])
    print(f"best: score {best_score:.1f}, {best_figures}")
    print(picture(designer.cells, best, args.area))
    _, report = designer.figures(best)
    for line in route_lines(report):
        print(line)
    if args.write:
        write(designer, best)
        print(f"wrote {lf.LEVEL_TEXT}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
