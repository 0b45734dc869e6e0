#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Frames every gate of the level so that it reads as a gate and not as a pit.

A gate (a `gate X Y` row of data/level/rooms.txt) is a hole that must be filled to go on; a pit
is any other hole. A hole draws nothing, so what tells a gate apart is what stands around it:

- its thresholds, the ground cells beside it on the way through (its four side neighbours that
  are ground), are paved with one ground kind that appears nowhere else near the gate;
- its posts, the wall cells among its eight neighbours, are of one wall kind that appears nowhere
  else among the walls around them.

Pits stay as their surroundings are. Only kinds change: ground stays ground, a wall stays a wall
and a hole stays a hole, so nothing a player can do changes. Every colour's count stays as it
was: the ground kinds are chosen so that the thresholds' changes cancel out over all gates
(and, should no choice cancel them, cells on a seam between two floors far from every hole make
up the rest); the posts' changes are made up in reserve cells, wall cells on a seam between two
wall masses, the deepest first and at least RESERVE_DEPTH cells from everything a player could
ever stand on, so that the map never shows them and the view at most at the window's corners.

Every cell it changes is written down in data/level/gate_frames.txt with its kind before. Each
run first puts back the cells of the last run (those that still hold what it set), then frames
the gates afresh: running it twice changes nothing, and after rooms have moved the old frames go
and the new ones come.

With --check nothing is written: it fails when a gate is not framed, when a pit is, or when a
run would change the map.

Usage: /usr/bin/python3 tools/level/frame_gates.py [--check] [--map level.txt]
       [--rooms rooms.txt] [--record gate_frames.txt]
"""

import argparse
import collections
import itertools
import os
import sys

import level_format as lf

SIZE = lf.SIZE
ROOMS_TEXT = os.path.join(lf.LEVEL_DIR, "rooms.txt")
RECORD_TEXT = os.path.join(lf.LEVEL_DIR, "gate_frames.txt")

NEAR = 4  # "near a hole": within this many cells (a square), as much as the window shows around
# Posts need only stand out from the walls they rise among: a wall mass a few cells off belongs
# to another space (the comb's sand posts with the cavern's rock four rows below).
POST_NEAR = 2
# Reserve cells lie at least this many cells (in any direction) from every open cell and every
# room, the deepest taken first: the view draws 12 cells around the player at the most, and a cell
# 10 away only at the very corner of a wide window; the map shows only walls beside open cells.
RESERVE_DEPTH = 10
KEY_CORNER = (4, 10)  # the colour key's columns 0-4, rows 0-10, never changed

GROUND_OF = {".": "rock", ",": "sand", '"': "grass", ":": "dirt"}
WALL_OF = {"#": "rock", "%": "sand", "&": "grass", "=": "dirt"}
GROUND = {v: k for k, v in GROUND_OF.items()}
WALL = {v: k for k, v in WALL_OF.items()}

# Threshold kinds by the surroundings' ground, best first: a pale, plain sand path where it shows
# (sand grows no decoration), else the kind that stands out most against the floor.
THRESHOLD_CHOICES = {
    "grass": ("sand", "rock", "dirt"),
    "dirt": ("sand", "rock", "grass"),
    "sand": ("grass", "dirt", "rock"),
    "rock": ("sand", "dirt", "grass"),
}
# Post kinds by the surroundings' walls, best first: dark stone posts, or brown ones in rock.
POST_CHOICES = {
    "grass": ("rock", "dirt", "sand"),
    "dirt": ("rock", "sand", "grass"),
    "sand": ("rock", "dirt", "grass"),
    "rock": ("dirt", "sand", "grass"),
}

SIDES = ((1, 0), (-1, 0), (0, 1), (0, -1))
AROUND = tuple((dx, dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1) if (dx, dy) != (0, 0))


class FrameError(Exception):
    pass


def read_rooms(path=ROOMS_TEXT):
    """(room rectangles, gate cells) of the rooms table."""
    rects, gates = [], []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split()
            if not words or line.startswith(";"):
                continue
            if words[0] == "gate" and len(words) == 3:
                gates.append((int(words[1]), int(words[2])))
            elif words[0] == "room" and len(words) > 5:
                rects.append(tuple(int(w) for w in words[1:5]))
            else:
                raise FrameError(f"{path}:{number}: neither a room nor a gate line")
    return rects, gates


def read_record(path):
    """[(x, y, before, now)] of the last run; nothing when there was none."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return parse_record(f.read(), path)


def parse_record(text, path="record"):
    cells = []
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith(";") or not line.strip():
            continue
        words = line.split()
        if len(words) != 5 or words[0] not in ("frame", "reserve"):
            raise FrameError(f"{path}:{number}: not a record line")
        cells.append((int(words[1]), int(words[2]), words[3], words[4]))
    return cells


def format_record(changes):
    out = ["; Cells tools/level/frame_gates.py changed: what, x, y, the kind before, the kind now.",
           "; It puts them back (where they still hold the kind it set) before it frames again."]
    for what, (x, y), before, now in changes:
        out.append(f"{what} {x} {y} {before} {now}")
    return "\n".join(out) + "\n"


def on_grid(x, y):
    return 0 <= x < SIZE and 0 <= y < SIZE


def in_key(x, y):
    return x <= KEY_CORNER[0] and y <= KEY_CORNER[1]


def holes_of(tiles):
    return [(x, y) for y in range(SIZE) for x in range(SIZE)
            if tiles[y][x] in lf.HOLE_CHARS and not in_key(x, y)]


def thresholds(tiles, cell):
    x, y = cell
    return [(x + dx, y + dy) for dx, dy in SIDES
            if on_grid(x + dx, y + dy) and tiles[y + dy][x + dx] in lf.GROUND_CHARS]


def posts(tiles, cell):
    x, y = cell
    return [(x + dx, y + dy) for dx, dy in AROUND
            if on_grid(x + dx, y + dy) and tiles[y + dy][x + dx] in lf.WALL_CHARS
            and not in_key(x + dx, y + dy)]


def near_kinds(tiles, cell, table, leave_out):
    """Counter of the kinds (by `table`) of the cells near `cell`, those in `leave_out` and the
    cell's own eight neighbours aside; walls count within POST_NEAR, ground within NEAR."""
    x, y = cell
    near = POST_NEAR if table is WALL_OF else NEAR
    kinds = collections.Counter()
    for ny in range(y - near, y + near + 1):
        for nx in range(x - near, x + near + 1):
            if not on_grid(nx, ny) or max(abs(nx - x), abs(ny - y)) <= 1:
                continue
            if (nx, ny) in leave_out or tiles[ny][nx] not in table:
                continue
            kinds[table[tiles[ny][nx]]] += 1
    return kinds


def majority(counter, fallback):
    return max(sorted(counter), key=lambda k: counter[k]) if counter else fallback


class Plan:
    """The frame of one gate: its cells and the kinds they take."""

    def __init__(self, tiles, gate, pits):
        self.gate = gate
        self.posts = posts(tiles, gate)
        # A threshold that is the only ground beside a pit would frame that pit too.
        self.thresholds = [c for c in thresholds(tiles, gate)
                           if not any(len(thresholds(tiles, p)) == 1 and c in thresholds(tiles, p)
                                      for p in pits)]
        if not self.thresholds:
            raise FrameError(f"gate {gate}: no ground beside it to pave")
        ground = near_kinds(tiles, gate, GROUND_OF, set())
        walls = near_kinds(tiles, gate, WALL_OF, set())
        here = GROUND_OF[tiles[self.thresholds[0][1]][self.thresholds[0][0]]]
        liked = THRESHOLD_CHOICES[majority(ground, here)]
        self.ground_choices = [k for k in liked if ground[k] == 0]
        if not self.ground_choices:  # the check will say so; the rarest kind near is the best
            self.ground_choices = [min(liked, key=lambda k: ground[k])]
        wall_here = majority(walls, "rock")
        choices = [k for k in POST_CHOICES[wall_here] if walls[k] == 0]
        self.post_kind = choices[0] if choices else min(POST_CHOICES[wall_here],
                                                         key=lambda k: walls[k])


def choose_thresholds(tiles, plans, pits):
    """One ground kind for every gate's thresholds: the choice whose changes cancel out best, then
    the one with the best-liked kinds, a gate weighing more the more pits stand near it (where
    telling apart matters most), then the one that changes fewest cells."""
    weights = [1 + sum(1 for px, py in pits
                       if max(abs(px - p.gate[0]), abs(py - p.gate[1])) <= NEAR) for p in plans]
    best = None
    for choice in itertools.product(*(range(len(p.ground_choices)) for p in plans)):
        delta = collections.Counter()
        changed = 0
        for plan, i in zip(plans, choice):
            kind = plan.ground_choices[i]
            for x, y in plan.thresholds:
                was = GROUND_OF[tiles[y][x]]
                if was != kind:
                    delta[was] -= 1
                    delta[kind] += 1
                    changed += 1
        liked = sum(i * w for i, w in zip(choice, weights))
        score = (sum(abs(v) for v in delta.values()), liked, changed)
        if best is None or score < best[0]:
            best = (score, choice)
    return [p.ground_choices[i] for p, i in zip(plans, best[1])]


def open_distance(tiles, rects):
    """Steps (in eight directions) from every cell to the nearest cell a player could stand on
    some day: every cell that is no wall, and every cell of a room's rectangle."""
    far = SIZE * 2
    distance = [[far] * SIZE for _ in range(SIZE)]
    queue = collections.deque()
    for y in range(SIZE):
        for x in range(SIZE):
            inside = any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in rects)
            if (tiles[y][x] not in lf.WALL_CHARS and not in_key(x, y)) or inside:
                distance[y][x] = 0
                queue.append((x, y))
    while queue:
        x, y = queue.popleft()
        for dx, dy in AROUND:
            nx, ny = x + dx, y + dy
            if on_grid(nx, ny) and distance[ny][nx] > distance[y][x] + 1:
                distance[ny][nx] = distance[y][x] + 1
                queue.append((nx, ny))
    return distance


def make_up(tiles, delta, table, candidates, used):
    """Changes kinds in `candidates` (cells in order of preference) until `delta` (kind: count
    too many) is all zero. A cell changes only to a kind of one of its side neighbours, so seams
    between masses move and nothing appears in the middle of one; a kind with no such seam is
    reached through another kind. Returns [(cell, before, now)]."""
    changes = []
    kinds = sorted(set(table.values()))

    def seam_cell(a, b):
        for x, y in candidates:
            if (x, y) in used or table.get(tiles[y][x]) != a:
                continue
            if any(on_grid(x + dx, y + dy) and table.get(tiles[y + dy][x + dx]) == b
                   for dx, dy in SIDES):
                return (x, y)
        return None

    while any(delta.values()):
        source = next(k for k in kinds if delta[k] > 0)
        target = next(k for k in kinds if delta[k] < 0)
        # The shortest chain of seams from source to target.
        previous = {source: None}
        queue = collections.deque([source])
        while queue and target not in previous:
            a = queue.popleft()
            for b in kinds:
                if b not in previous and seam_cell(a, b):
                    previous[b] = a
                    queue.append(b)
        if target not in previous:
            raise FrameError(f"no reserve cells to turn {source} into {target}")
        chain = [target]
        while previous[chain[-1]] is not None:
            chain.append(previous[chain[-1]])
        chain.reverse()
        for a, b in zip(chain, chain[1:]):
            x, y = seam_cell(a, b)
            before = tiles[y][x]
            tiles[y][x] = {v: k for k, v in table.items()}[b]
            used.add((x, y))
            changes.append(((x, y), before, tiles[y][x]))
        delta[source] -= 1
        delta[target] += 1
    return changes


def frame(tiles, rects, gates):
    """Frames the gates of `tiles` (lists of characters, changed in place). Returns
    [(what, cell, before, now)]."""
    for gate in gates:
        if tiles[gate[1]][gate[0]] not in lf.HOLE_CHARS:
            raise FrameError(f"gate {gate} is not a hole")
    pits = [h for h in holes_of(tiles) if h not in gates]
    plans = [Plan(tiles, gate, pits) for gate in gates]
    frame_cells = {c for p in plans for c in p.thresholds + p.posts}
    changes = []
    ground_delta = collections.Counter()
    wall_delta = collections.Counter()
    for plan, kind in zip(plans, choose_thresholds(tiles, plans, pits)):
        for cells, new, table, delta in ((plan.thresholds, GROUND[kind], GROUND_OF, ground_delta),
                                         (plan.posts, WALL[plan.post_kind], WALL_OF, wall_delta)):
            for x, y in cells:
                before = tiles[y][x]
                if before == new:
                    continue
                tiles[y][x] = new
                delta[table[new]] += 1
                delta[table[before]] -= 1
                changes.append(("frame", (x, y), before, new))

    distance = open_distance(tiles, rects)
    used = set(frame_cells)
    # Walls: reserve cells deep inside the rock, the deepest first.
    hidden = sorted(((x, y) for y in range(SIZE) for x in range(SIZE)
                     if distance[y][x] >= RESERVE_DEPTH and tiles[y][x] in lf.WALL_CHARS
                     and not in_key(x - 1, y - 1)),
                    key=lambda c: (-distance[c[1]][c[0]], c[1], c[0]))
    for cell, before, now in make_up(tiles, wall_delta, WALL_OF, hidden, used):
        changes.append(("reserve", cell, before, now))
    # Ground, when the thresholds' kinds could not cancel out: floor cells far from every hole.
    if any(ground_delta.values()):
        holes = holes_of(tiles)
        floor = sorted(((x, y) for y in range(SIZE) for x in range(SIZE)
                        if tiles[y][x] in lf.GROUND_CHARS and not in_key(x, y)),
                       key=lambda c: (-min(max(abs(c[0] - h[0]), abs(c[1] - h[1]))
                                           for h in holes), c[1], c[0]))
        for cell, before, now in make_up(tiles, ground_delta, GROUND_OF, floor, used):
            print(f"floor cell {cell} turned from {GROUND_OF[before]} into {GROUND_OF[now]} "
                  f"to keep the ground counts", file=sys.stderr)
            changes.append(("reserve", cell, before, now))
    return changes


def unframe(tiles, record):
    """Puts back the cells of the last run that still hold the kind it set."""
    for x, y, before, now in record:
        if tiles[y][x] == now:
            tiles[y][x] = before


def framed(tiles, cell, table, cells, leave_out):
    """Whether `cells` (beside `cell`) are all of one kind that appears nowhere near `cell`,
    `leave_out` aside."""
    if not cells:
        return False
    kinds = {table[tiles[y][x]] for x, y in cells}
    return len(kinds) == 1 and near_kinds(tiles, cell, table, leave_out)[kinds.pop()] == 0


def problems_of(tiles, gates):
    """What keeps the gates from reading as gates: a gate without its frame, a pit with one."""
    problems = []
    frames = set()
    for gate in gates:
        frames.update(thresholds(tiles, gate) + posts(tiles, gate))
    for gate in gates:
        if not framed(tiles, gate, GROUND_OF, thresholds(tiles, gate), frames):
            problems.append(f"gate {gate}: its thresholds are not of one kind found nowhere near")
        wall_posts = posts(tiles, gate)
        if wall_posts and not framed(tiles, gate, WALL_OF, wall_posts, frames):
            problems.append(f"gate {gate}: its posts are not of one kind found nowhere near")
    for pit in holes_of(tiles):
        if pit in gates or not framed(tiles, pit, GROUND_OF, thresholds(tiles, pit), frames):
            continue
        walls = posts(tiles, pit)
        if not walls or framed(tiles, pit, WALL_OF, walls, frames):
            problems.append(f"pit {pit}: framed like a gate")
    return problems


def count(tiles):
    return collections.Counter("".join("".join(row) for row in tiles))


def run(text, rooms_path, record):
    """(new map text, new record text, changes) for the map `text`."""
    rects, gates = read_rooms(rooms_path)
    lines = text.split("\n")
    start = next(i for i, line in enumerate(lines) if line.strip() == "tiles")
    rows = [i for i in range(start + 1, len(lines)) if not lines[i].startswith(";")][:SIZE]
    tiles = [list(lines[i]) for i in rows]
    # Counted once the old frames are gone: a merge may have kept only part of them.
    unframe(tiles, record)
    before = count(tiles)
    changes = frame(tiles, rects, gates)
    if count(tiles) != before:
        raise FrameError("the counts of the kinds changed")  # make_up failed to make up
    for i, row in zip(rows, tiles):
        lines[i] = "".join(row)
    return "\n".join(lines), format_record(changes), changes, tiles, gates


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="check instead of writing")
    parser.add_argument("--map", default=lf.LEVEL_TEXT)
    parser.add_argument("--rooms", default=ROOMS_TEXT)
    parser.add_argument("--record", default=RECORD_TEXT)
    args = parser.parse_args()
    try:
        with open(args.map, encoding="utf-8") as f:
            text = f.read()
        lf.parse_map(text)
        record = read_record(args.record)
        new_text, new_record, changes, tiles, gates = run(text, args.rooms, record)
    except (FrameError, lf.MapError, OSError) as error:
        print(f"frame_gates: {error}", file=sys.stderr)
        return 1
    if args.check:
        problems = problems_of(tiles, gates)
        old_record = open(args.record, encoding="utf-8").read() if os.path.exists(
            args.record) else ""
        if new_text != text or new_record != old_record:
            problems.append("the map's gate frames are not what frame_gates.py makes: run it")
        for problem in problems:
            print(problem, file=sys.stderr)
        if not problems:
            print(f"{len(gates)} gates framed, no pit framed")
        return 1 if problems else 0
    with open(args.map, "w", encoding="utf-8") as f:
        f.write(new_text)
    with open(args.record, "w", encoding="utf-8") as f:
        f.write(new_record)
    frames = sum(1 for c in changes if c[0] == "frame")
    print(f"{len(gates)} gates framed: {frames} frame cells and {len(changes) - frames} "
          f"reserve cells in {args.record}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
