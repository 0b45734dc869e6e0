#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Designs a puzzle room by search: rearranges the walls, holes, ground and entities (push eggs,
balls, hard eggs, plain eggs) of an area of the map, keeping how many of each it holds (so every
figure of the level images stays), and keeps the arrangement the room search scores best.

A cell's content is its ground-layer character and what stands on it; a swap exchanges the whole
contents of two cells, so an entity takes its ground with it and every count stays. Cells named
with --keep never move (a gate, the cells that frame it); no entity is put in a rectangle named
with --no-entity (the level's figures keep every entity within rows 16-73 and name the last
one). --from-picture starts the climbs from a hand-drawn arrangement of the area instead of the
map's: one line per row, each character an entity's letter (p b h e, standing on ground) or a
ground-layer character; it must hold exactly what the area holds.

An arrangement is scored by the compiled room search (room_search.cpp, through dead_states.py)
from the state the committed solution reaches when the player enters the room: it must be
finishable; then more decision points on the shortest way through (up to --want), a greedy
player that does not finish, a longer shortest way and more reachable states (--states-weight
for each tenfold) score higher. The search is a hill climb from the map's arrangement (or the
picture): swap two cells, keep the swap when the score does not fall; several climbs run side by side (--jobs, at most 4), each printing its new bests as it goes.

With --write the best arrangement goes into data/level/level.txt, and the route lines that play
its shortest way through are printed ('reach' walks with diagonal steps), to replace the room's
lines in data/level/route.txt.

Usage: /usr/bin/python3 tools/level/design_room.py ROOM --area X0 Y0 X1 Y1
       [--prepare "COMMAND" ...] [--entry X Y] [--keep X Y ...] [--no-entity X0 Y0 X1 Y1 ...]
       [--from-picture FILE] [--want N] [--states-weight W] [--tries N] [--jobs N] [--seed N]
       [--limit N] [--margin N] [--write]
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
    """Each cell's content: (ground-layer character, entity character or the empty one)."""
    return [(tiles[y][x], entities[y][x]) for x, y in cells]


def symbol(content):
    """The character a picture shows for a content: the entity's, else the ground's."""
    tile, entity = content
    return tile if entity == lf.EMPTY_ENTITY else entity


def from_picture(path, cells, contents, area):
    """The area's contents laid out as the picture draws them; SystemExit when the picture does
    not hold exactly what the area holds."""
    x0, y0, x1, y1 = area
    with open(path, encoding="utf-8") as f:
        rows = [line.rstrip("\n") for line in f if not line.startswith(";")]
    rows = [r for r in rows if r]
    if len(rows) != y1 - y0 + 1 or any(len(r) != x1 - x0 + 1 for r in rows):
        raise SystemExit(f"{path}: the picture must be {y1 - y0 + 1} rows of {x1 - x0 + 1}")
    pool = {}
    for content in contents:
        pool.setdefault(symbol(content), []).append(content)
    out = []
    for x, y in cells:
        char = rows[y - y0][x - x0]
        if not pool.get(char):
            raise SystemExit(f"{path}: ({x}, {y}) '{char}': the area holds no more of it")
        out.append(pool[char].pop())
    return out


class Designer:
    def __init__(self, args):
        self.args = args
        self.tiles, self.entities = lf.read_map(lf.LEVEL_TEXT)
        self.cells = area_cells(args.area)
        self.start = read_contents(self.tiles, self.entities, self.cells)
        if args.from_picture:
            self.start = from_picture(args.from_picture, self.cells, self.start, args.area)
        kept = {tuple(c) for c in args.keep}
        self.movable = [i for i, c in enumerate(self.cells) if c not in kept]
        # Cells where no entity may start (the level's figures keep every entity within its rows
        # and name its last one).
        self.bare = {i for i, (x, y) in enumerate(self.cells)
                     if any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in args.no_entity)}
        if not self.allowed(self.start):
            raise SystemExit("the arrangement to start from has an entity where --no-entity "
                             "allows none")
        rect, self.section, entry, self.exit = ds.ROOMS[args.room]
        self.rect = rect
        self.entry = tuple(args.entry) if args.entry else entry
        self.base, _ = ds.world_and_steps(self.section)
        self.binary = ds.fast_engine(args.build)

    def allowed(self, contents):
        return all(contents[i][1] == lf.EMPTY_ENTITY for i in self.bare)

    def world_for(self, contents):
        w = self.base.copy()
        w.wall = list(w.wall)
        inside = set(self.cells)
        w.entities = [e for e in w.entities if (e[1], e[2]) not in inside or e[0] == rules.DEAD]
        for (x, y), (tile, entity) in zip(self.cells, contents):
            i = y * SIZE + x
            w.kind[i] = rules.GROUND_KIND.get(tile, rules.NONE)
            w.wall[i] = tile in lf.WALL_CHARS
            if entity in rules.ENTITY_KIND:
                w.entities.append([rules.ENTITY_KIND[entity], x, y])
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
        try:
            room = ds.open_room(w, self.rect, self.entry, self.exit, self.args.margin)
            report, figures = ds.fast_search(self.binary, room, self.args.limit)
        except (Exception, SystemExit):  # a room the engine refuses (too many open cells)
            return None, ""
        return figures, report

    def score(self, contents):
        figures, report = self.figures(contents)
        if not finishable(figures, report):
            return -1e9, figures
        value = 10.0 * min(figures["decisions"], self.args.want)
        value += 25.0 if figures["greedy"] != "finishes" else 0.0
        value += 0.5 * figures["way"]
        value += self.args.states_weight * math.log10(max(figures["states"], 1))
        return value, figures

    def climb(self, seed):
        def swap_two(trial, rng):
            a, b = rng.sample(self.movable, 2)
            trial[a], trial[b] = trial[b], trial[a]

        def announce(value, figures, _best):
            print(f"climb {seed}: score {value:.1f}, {figures.get('way')} moves, "
                  f"{figures.get('decisions')} decision points, {figures['states']:,} "
                  f"states, greedy {figures.get('greedy')}", file=sys.stderr, flush=True)

        return hill_climb(self, list(self.start), random.Random(seed), swap_two, self.allowed,
                          announce)


def hill_climb(designer, current, rng, mutate, allowed, announce):
    """designer.args.tries trials of one to three mutations each from the arrangement reached;
    a trial that `allowed` accepts and that scores no worse is kept, and every new best is
    announced. Returns the best score, its arrangement and its figures."""
    best_score, best_figures = designer.score(current)
    best = list(current)
    score_now = best_score
    for _ in range(designer.args.tries):
        trial = list(current)
        for _ in range(rng.choice((1, 1, 2, 3))):
            mutate(trial, rng)
        if trial == current or not allowed(trial):
            continue
        value, figures = designer.score(trial)
        if value >= score_now:
            current, score_now = trial, value
            if value > best_score:
                best, best_score, best_figures = list(trial), value, figures
                announce(value, figures, best)
    return best_score, best, best_figures


def finishable(figures, report):
    """Whether the search was whole and found a way through: only then is an arrangement scored."""
    return (bool(figures) and "way" in figures and not figures["cut"]
            and "cannot be finished from its start" not in report)


def climb(job):
    designer, seed = job
    return designer.climb(seed)


def picture(cells, contents, area):
    x0, y0, x1, y1 = area
    rows = []
    for y in range(y0, y1 + 1):
        rows.append("".join(symbol(contents[cells.index((x, y))]) for x in range(x0, x1 + 1)))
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
    for (x, y), (tile, entity) in zip(designer.cells, contents):
        tiles[y][x], entities[y][x] = tile, entity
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
    parser.add_argument("--keep", type=int, nargs=2, action="append", default=[],
                        metavar=("X", "Y"), help="a cell of the area that never moves")
    parser.add_argument("--no-entity", type=int, nargs=4, action="append", default=[],
                        metavar=("X0", "Y0", "X1", "Y1"),
                        help="a rectangle of the area where no entity may start")
    parser.add_argument("--from-picture", help="a hand-drawn arrangement of the area to start from")
    parser.add_argument("--want", type=int, default=8,
                        help="decision points beyond which more no longer score")
    parser.add_argument("--states-weight", type=float, default=2.0,
                        help="score for each tenfold of reachable states")
    add_climb_options(parser, tries=300, jobs=4)
    args = parser.parse_args()
    args.jobs = max(1, min(args.jobs, 4))
    designer = Designer(args)
    return run_climbs(designer, args, lambda best: picture(designer.cells, best, args.area), write)


def add_climb_options(parser, tries, jobs):
    """The options of the climbs and the search that both designers take."""
    parser.add_argument("--tries", type=int, default=tries)
    parser.add_argument("--jobs", type=int, default=jobs)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--limit", type=int, default=400000)
    parser.add_argument("--margin", type=int, default=3)
    parser.add_argument("--build", default=os.path.join(tempfile.gettempdir(), "vorrel-level"))
    parser.add_argument("--write", action="store_true")


def run_climbs(designer, args, show, write_to_map):
    """Climbs from args.jobs seeds on as many cores, prints the best arrangement (through `show`)
    and the route lines of its shortest way, and with --write puts it into the map."""
    now, figures = designer.score(designer.start)
    print(f"as it is: score {now:.1f}, {figures}", flush=True)
    jobs = [(designer, args.seed * 100 + i) for i in range(args.jobs)]
    with multiprocessing.Pool(args.jobs) as pool:
        results = pool.map(climb, jobs)
    best_score, best, best_figures = max(results, key=lambda r: r[0])
    print(f"best: score {best_score:.1f}, {best_figures}")
    print(show(best))
    _, report = designer.figures(best)
    for line in route_lines(report):
        print(line)
    if args.write:
        write_to_map(designer, best)
        print(f"wrote {lf.LEVEL_TEXT}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
