#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Searches each puzzle room of the level for dead states: positions reachable from the room's
start from which the room can no longer be finished, so the run is lost.

A room is a rectangle of the map, the step of the solution at which the player enters it, and
the cell it is left by. From the state the committed solution has reached at that step, every
sequence of steps inside the room is explored with the rules of rules.py (the same code the
solution checks use): a state is the player's walkable area (not the cell), the room's live
entities and the kinds of its holes. Finished means: no egg left in the room, and the exit in
the player's area. Dead means: reached, but no way on to a finished state. For each room the
search reports the states, the dead ones, and the shortest ways into them (the traps).

Inside a room nothing may leave it: a step that would put the player or an entity outside the
rectangle (other than at the exit) is left out, which can only hide a dead state reached
through another room, never invent one.

With --fast the same search runs in room_search.cpp (compiled on first use with the system's
C++ compiler into the directory given by --build, by default a cache under /tmp): the same rules
and the same state, plus two verdicts known without searching on (a push egg where no push can
bring it to a hole, a hard egg with no ball left). The rooms with many push eggs need it.

Usage: /usr/bin/python3 tools/level/dead_states.py [ROOM ...] [--limit N]
       [--fast [--build DIR] [--check]]
"""

import argparse
import collections
import hashlib
import os
import re
import subprocess
import sys
import tempfile

import level_format as lf
import rules

SIZE = lf.SIZE
EIGHT = tuple(rules.STEPS)

ROOMS_TEXT = os.path.join(lf.LEVEL_DIR, "rooms.txt")


def read_rooms(path=ROOMS_TEXT):
    """name: ((x0, y0, x1, y1), solution section, entry cell, exit cell), from the rooms table
    the game reads too (data/level/rooms.txt)."""
    rooms = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith(";") or not line.strip() or line.startswith("gate "):
                continue
            match = re.match(r"room((?: \d+){8}) ([^|]+?) \| (.+)$", " ".join(line.split()))
            if not match:
                raise SystemExit(f"{path}:{number}: not a room line")
            n = [int(v) for v in match[1].split()]
            rooms[match[2]] = (tuple(n[0:4]), match[3], tuple(n[4:6]), tuple(n[6:8]))
    return rooms


ROOMS = read_rooms()


class Room:
    """One room of a world, searched with the world's own rules."""

    def __init__(self, world, rect, entry, exit_cell, margin=0):
        self.world = world
        world.player = entry
        x0, y0, x1, y1 = rect
        x0, y0 = max(x0 - margin, 0), max(y0 - margin, 0)
        x1, y1 = min(x1 + margin, SIZE - 1), min(y1 + margin, SIZE - 1)
        self.rect = (x0, y0, x1, y1)
        self.exit = exit_cell
        self.cells = {(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}
        # Tile kinds that play can change: holes, and the cells a hard egg covers when smashed.
        tracked = set()
        for x, y in self.cells:
            if world.tile(x, y) in rules.HOLES:
                tracked.add((x, y))
        inner = {(x, y) for y in range(rect[1], rect[3] + 1) for x in range(rect[0], rect[2] + 1)}
        self.entity_list = [tuple(e) for e in world.entities
                            if e[0] != rules.DEAD and (e[1], e[2]) in inner]
        # What stands in the ring around the rectangle belongs to the areas beyond: it stays
        # where it is, as a wall would, and the room's finish does not wait for it.
        world.wall = list(world.wall)  # this room's own copy
        for e in world.entities:
            if e[0] != rules.DEAD and (e[1], e[2]) in self.cells and (e[1], e[2]) not in inner:
                world.wall[e[2] * SIZE + e[1]] = True
        for kind, x, y in self.entity_list:
            if kind == rules.HARD_EGG:
                tracked |= {(x, y), (x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)}
        self.tracked = sorted(tracked)
        # Walls never change: each cell's neighbours that are not walls, found once.
        self.neighbours = {}
        for x, y in self.cells:
            near = []
            for char in EIGHT:
                dx, dy = rules.STEPS[char]
                cell = (x + dx, y + dy)
                if cell in self.cells and not world.wall[cell[1] * SIZE + cell[0]]:
                    near.append(cell)
            self.neighbours[(x, y)] = near
        self.static_holes = {c for c in self.cells if c not in tracked and
                             world.tile(*c) in rules.HOLES}
        # Only the room's own entities take part.
        world.entities = []
        world.at = {}

    def start(self):
        return self.canonical(self.world.player, tuple(sorted(self.entity_list)),
                              tuple(self.world.tile(x, y) for x, y in self.tracked))

    def load(self, player, entities, kinds):
        w = self.world
        w.player = player
        w.entities = [list(e) for e in entities]
        w.at = {(e[1], e[2]): i for i, e in enumerate(w.entities)}
        for (x, y), kind in zip(self.tracked, kinds):
            w.kind[y * SIZE + x] = kind

    def area(self, player, entities, kinds):
        """The cells the player walks to without touching anything."""
        blocked = {(x, y) for _, x, y in entities}
        blocked.update(c for c, k in zip(self.tracked, kinds) if k in rules.HOLES)
        blocked |= self.static_holes
        seen = {player}
        queue = [player]
        while queue:
            for nxt in self.neighbours.get(queue.pop(), ()):
                if nxt not in seen and nxt not in blocked:
                    seen.add(nxt)
                    queue.append(nxt)
        return seen

    def canonical(self, player, entities, kinds):
        area = self.area(player, entities, kinds)
        return (min(area), entities, kinds)

    def moves(self, state):
        """(step description, next state) for every step that changes more than the player's
        cell: a push, a break, a drop."""
        player, entities, kinds = state
        area = self.area(player, entities, kinds)
        occupied = {(x, y) for _, x, y in entities}
        out = []
        for cell in sorted(area):
            for char in EIGHT:
                dx, dy = rules.STEPS[char]
                target = (cell[0] + dx, cell[1] + dy)
                if target in area or target not in occupied:
                    continue  # a walk, or a wall or hole where nothing happens
                self.load(cell, entities, kinds)
                w = self.world
                if w.occupant(*target) is None:
                    continue  # a wall or a hole: nothing happens
                if not w.move(None, dx, dy) and [tuple(e) for e in w.entities] == list(entities):
                    continue
                live = [tuple(e) for e in w.entities if e[0] != rules.DEAD]
                if w.player not in self.cells or any((x, y) not in self.cells for _, x, y in live):
                    continue
                nxt = self.canonical(w.player, tuple(sorted(live)),
                                     tuple(w.tile(x, y) for x, y in self.tracked))
                out.append((f"from {cell} step {char} onto {target}", nxt))
        return out

    def finished(self, state):
        player, entities, kinds = state
        if any(kind in rules.EGG_KINDS for kind, _, _ in entities):
            return False
        return self.exit in self.area(player, entities, kinds)


def search(room, limit):
    """Explores the room; returns (states, finished, dead, traps) with traps the shortest step
    sequences into dead states, one per dead state first reached, shortest first."""
    start = room.start()
    previous = {start: None}
    edges = collections.defaultdict(list)
    queue = collections.deque([start])
    while queue and len(previous) < limit:
        state = queue.popleft()
        for label, nxt in room.moves(state):
            edges[nxt].append(state)
            if nxt not in previous:
                previous[nxt] = (state, label)
                queue.append(nxt)
    truncated = bool(queue)
    finished = {s for s in previous if room.finished(s)}
    alive = set(finished)
    back = collections.deque(finished)
    while back:
        state = back.popleft()
        for before in edges[state]:
            if before not in alive:
                alive.add(before)
                back.append(before)
    dead = [s for s in previous if s not in alive]
    # A trap: a dead state whose predecessor on the search tree is still alive.
    traps = []
    for s in dead:
        if previous[s] is None:
            traps.append(["the room cannot be finished from its start"])
            continue
        before, _ = previous[s]
        if before in alive:
            path = []
            node = s
            while previous[node] is not None:
                node, step = previous[node]
                path.append(step)
            traps.append(list(reversed(path)))
    traps.sort(key=len)
    return len(previous), len(finished), dead, traps, truncated


ROOM_CHARS = {rules.NONE: "O", rules.EGG_1: "1", rules.EGG_2: "2", rules.EGG_3: "3",
              rules.BALL_TILE: "B", rules.EGG_FULL: "F"}
ENTITY_CHAR = {rules.EGG: "e", rules.PUSH_EGG: "p", rules.HARD_EGG: "h", rules.BALL: "b"}


def export(room, limit, steps=""):
    """The room as room_search.cpp reads it, with the solution's steps in it."""
    x0, y0, x1, y1 = room.rect
    w = room.world
    lines = [f"room {x0} {y0} {x1 - x0 + 1} {y1 - y0 + 1}"]
    for y in range(y0, y1 + 1):
        row = ""
        for x in range(x0, x1 + 1):
            i = y * SIZE + x
            row += "#" if w.wall[i] else ROOM_CHARS.get(w.kind[i], ".")
        lines.append(row)
    lines += [f"entity {ENTITY_CHAR[k]} {x} {y}" for k, x, y in room.entity_list]
    lines += [f"player {w.player[0]} {w.player[1]}", f"exit {room.exit[0]} {room.exit[1]}",
              f"limit {limit}"]
    if steps:
        lines.append(f"steps {steps}")
    return "\n".join(lines) + "\n"


def fast_engine(build):
    """The compiled search. Its binary is named for the source's contents, so checkouts with
    different engines sharing one build folder never run each other's, and a compile is written
    under a name of its own before it takes the binary's place."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "room_search.cpp")
    os.makedirs(build, exist_ok=True)
    with open(source, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    binary = os.path.join(build, "room_search-" + digest)
    if not os.path.exists(binary):
        partial = "%s.%d.partial" % (binary, os.getpid())
        subprocess.run(["c++", "-std=c++20", "-O2", "-Wall", "-Wextra", "-Werror", "-o", partial,
                        source], check=True)
        os.replace(partial, binary)
    return binary


FIGURES = re.compile(r"(\d+) states( \(search cut at the limit\))?, (\d+) finished, (\d+) dead "
                     r"\((\d+) known dead without search\), (\d+) ways in")
SOLUTION_LINE = re.compile(r"the solution passes (\d+) states; (\d+) single moves")
WAY_LINE = re.compile(r"shortest way through: (\d+) moves, (\d+) decision points; the greedy "
                      r"player (finishes|loses|is stuck)")
FIGURES_TEXT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "room_figures.txt")


def read_expected(path=FIGURES_TEXT):
    """name: (least decision points, the greedy player's end, widest ring), the figures a room
    must keep and the widest ring its search may take."""
    expected = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith(";") or not line.strip():
                continue
            name, decisions, greedy, ring = (part.strip() for part in line.split("|"))
            expected[name] = (int(decisions), greedy, int(ring))
    return expected


def fast_search(binary, room, limit, steps=""):
    """Runs room_search.cpp on the room; returns its report and its figures as a dict."""
    result = subprocess.run([binary], input=export(room, limit, steps), text=True,
                            capture_output=True, check=True)
    match = FIGURES.search(result.stdout)
    names = ("states", "cut", "finished", "dead", "known_dead", "ways_in")
    figures = {n: (int(v) if v and v.isdigit() else bool(v)) for n, v in zip(names, match.groups())}
    traps = re.findall(r"^    after (\d+) moves", result.stdout, re.M)
    figures["shortest"] = int(traps[0]) if traps else None
    way = WAY_LINE.search(result.stdout)
    if way:
        figures["way"], figures["decisions"], figures["greedy"] = int(way[1]), int(way[2]), way[3]
    solution = SOLUTION_LINE.search(result.stdout)
    if solution:
        figures["passed"], figures["losing"] = int(solution[1]), int(solution[2])
    return result.stdout, figures


def world_at(section):
    """The world after replaying the committed solution up to the given section heading."""
    return world_and_steps(section)[0]


def world_and_steps(section):
    """The world at the given section heading of the committed solution, and the section's
    steps."""
    world = rules.World(*lf.read_images())
    steps = None
    with open(lf.SOLUTION_TEXT, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("#"):
                if steps is not None and not line.startswith("#>"):
                    break
                if line.startswith(section):
                    steps = ""
                continue
            if steps is None:
                for char in rules.parse_steps(line):
                    world.step(char)
            else:
                steps += "".join(rules.parse_steps(line))
    if steps is None:
        raise SystemExit(f"no section {section!r} in the solution")
    return world, steps


def steps_from(world, steps, entry):
    """Plays the section's steps up to the player's first arrival on the room's entry cell (so
    that what the player did on the way, such as breaking the plain eggs of a hall, is done);
    returns the steps that follow."""
    for at, char in enumerate(steps):
        if world.player == entry:
            return steps[at:]
        world.step(char)
    return ""


MAX_OPEN_CELLS = 255  # the fast engine's limit


def open_room(world, rect, entry, exit_cell, margin):
    """The room with the cells around its rectangle, as wide a ring as the fast engine holds
    (at most `margin`): an opening in the rectangle's edge leads somewhere, so the search lets
    the player and the room's entities through it. The room's figures name the ring used."""
    for ring in range(margin, -1, -1):
        trial = Room(world.copy(), rect, entry, exit_cell, ring)
        if sum(1 for x, y in trial.cells if not world.wall[y * SIZE + x]) <= MAX_OPEN_CELLS:
            trial.ring = ring
            return trial
    raise SystemExit(f"room {rect} holds more than {MAX_OPEN_CELLS} open cells")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("rooms", nargs="*", default=list(ROOMS))
    parser.add_argument("--limit", type=int, default=300000)
    parser.add_argument("--margin", type=int, default=3,
                        help="cells around each room's rectangle the search may use")
    parser.add_argument("--fast", action="store_true", help="search in room_search.cpp")
    parser.add_argument("--build", default=os.path.join(tempfile.gettempdir(), "vorrel-level"))
    parser.add_argument("--table", action="store_true",
                        help="with --fast: print the rooms' figures as a Markdown table")
    parser.add_argument("--check", action="store_true",
                        help="with --fast: fail when a search is cut, when the solution does not "
                             "pass through a room, or when a room has fewer decision points or "
                             "another greedy end than tools/level/room_figures.txt records")
    args = parser.parse_args()
    failed = []
    rows = []
    expected = read_expected()
    binary = fast_engine(args.build) if args.fast else None
    for name in args.rooms:
        rect, section, entry, exit_cell = ROOMS[name]
        world, steps = world_and_steps(section)
        steps = steps_from(world, steps, entry)
        ring = min(args.margin, expected.get(name, (0, None, args.margin))[2])
        room = open_room(world, rect, entry, exit_cell, ring)
        if binary:
            report, figures = fast_search(binary, room, args.limit, steps)
            if not args.table:
                print(f"{name}: {report}", end="")
            if figures["cut"] or "losing" not in figures:
                failed.append(name)
            least, greedy, _ = expected.get(name, (0, None, 0))
            if figures.get("decisions", 0) < least or (greedy and figures.get("greedy") != greedy):
                print(f"{name}: {figures.get('decisions')} decision points (at least {least}), "
                      f"greedy player {figures.get('greedy')} (recorded: {greedy})",
                      file=sys.stderr)
                failed.append(name)
            rows.append((name, room.ring, figures))
            continue
        states, finished, dead, traps, truncated = search(room, args.limit)
        more = " (search cut at the limit)" if truncated else ""
        print(f"{name}: {states} states{more}, {finished} finished, {len(dead)} dead, "
              f"{len(traps)} ways in")
        for path in traps[:3]:
            print(f"    after {len(path)} moves: {path[-1]}")
    if args.table:
        print("| room | ring | reachable states | dead states | shortest way (moves) | "
              "decision points | greedy player |")
        print("|---|---|---|---|---|---|---|")
        for name, ring, f in rows:
            cut = " (cut)" if f["cut"] else ""
            print(f"| {name} | {ring} | {f['states']:,}{cut} | {f['dead']:,} | "
                  f"{f.get('way', '-')} | {f.get('decisions', '-')} | {f.get('greedy', '-')} |")
    if args.check and failed:
        print(f"rooms that fail the check: {', '.join(failed)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
