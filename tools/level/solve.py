#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Turns the level's route into the committed solution, and checks that the solution finishes.

The route, data/level/route.txt, says what to do in the order a player meets the level, one
command a line; the walking in between is found by breadth-first search on the rules of
rules.py. Commands (cells as x y; '#' lines become section headings of the solution, ';' lines
are comments):

    walk X Y            walk to the cell, around every entity
    reach X Y           the same walk, diagonal steps allowed
    break X Y           walk next to the plain egg on the cell and step into it
    breakall X0 Y0 X1 Y1  break every plain egg in the rectangle, nearest first
    push X Y TX TY      push the entity on (X, Y) alone to (TX, TY), which may be a hole
    moves STEPS ...     steps as they stand: U D L R, diagonals 7 9 1 3 (as on a keypad);
                        a step and a count, as in R*4, repeat it
    expect eggs N       stop with an error unless N eggs have been destroyed by now

The solution, data/level/solution.txt, is the list of step requests of a whole run, one
character a step in the same alphabet; '#' starts a comment. After each section a checkpoint
line, '#> eggs N player X Y', records the state the run has reached, so that a replay by other
code (the game's own rules, in the C++ test) is compared with this simulation all along.

Usage: /usr/bin/python3 tools/level/solve.py [--check] [--route route.txt]
       [--solution solution.txt] [--tiles tiles.png] [--entities entities.png]
  without --check: compile the route into the solution (verified as it goes)
  with --check:    replay the solution from the level images and report
"""

import argparse
import collections
import sys

import level_format as lf
import rules

ORTHOGONAL = ("U", "D", "L", "R")


class RouteError(Exception):
    pass


def trace_path(previous, node):
    """The step characters that led a breadth-first search from its start to `node`."""
    path = []
    while previous[node] is not None:
        node, char = previous[node]
        path.append(char)
    return "".join(reversed(path))


def free(world, x, y):
    return world.walkable(x, y) and world.occupant(x, y) is None


def walk_path(world, goals, steps=None):
    """Shortest walk from the player to any goal cell, around every entity: orthogonal steps,
    or the given ones."""
    start = world.player
    if start in goals:
        return ""
    previous = {start: None}
    queue = collections.deque([start])
    while queue:
        cell = queue.popleft()
        for char in steps or ORTHOGONAL:
            dx, dy = rules.STEPS[char]
            nxt = (cell[0] + dx, cell[1] + dy)
            if nxt in previous or not free(world, *nxt):
                continue
            previous[nxt] = (cell, char)
            if nxt in goals:
                return trace_path(previous, nxt)
            queue.append(nxt)
    return None


def push_path(world, box, target):
    """Shortest orthogonal walk-and-push moving the entity on `box` alone onto `target`.

    The entity may not touch another entity or a hole on the way; only `target` may be a hole,
    into which it then drops.
    """
    index = world.occupant(*box)
    if index is None:
        raise RouteError(f"no entity on {box}")
    start = (box, world.player)
    previous = {start: None}
    queue = collections.deque([start])

    def open_cell(x, y):
        # The pushed entity's first cell is empty once it has left.
        return world.walkable(x, y) and world.occupant(x, y) in (None, index)

    def box_can_enter(x, y):
        if (x, y) == target:
            return world.occupant(x, y) in (None, index) and not world.wall[y * rules.SIZE + x]
        return open_cell(x, y)

    while queue:
        state = queue.popleft()
        (bx, by), (px, py) = state
        for char in ORTHOGONAL:
            dx, dy = rules.STEPS[char]
            nx, ny = px + dx, py + dy
            if (nx, ny) == (bx, by):
                if not box_can_enter(bx + dx, by + dy):
                    continue
                nxt = ((bx + dx, by + dy), (nx, ny))
            else:
                if not open_cell(nx, ny):
                    continue
                nxt = ((bx, by), (nx, ny))
            if nxt in previous:
                continue
            previous[nxt] = (state, char)
            if nxt[0] == target:
                return trace_path(previous, nxt)
            queue.append(nxt)
    return None


def run_steps(world, steps):
    for char in steps:
        world.step(char)


def live_eggs_in(world, x0, y0, x1, y1):
    return {(x, y) for kind, x, y in world.entities
            if kind == rules.EGG and x0 <= x <= x1 and y0 <= y <= y1}


def break_egg(world, cell):
    index = world.occupant(*cell)
    if index is None or world.entities[index][0] != rules.EGG:
        raise RouteError(f"no plain egg on {cell}")
    beside = {}
    for char in ORTHOGONAL:
        dx, dy = rules.STEPS[char]
        beside[(cell[0] - dx, cell[1] - dy)] = char
    path = walk_path(world, set(beside))
    if path is None:
        raise RouteError(f"cannot reach the egg on {cell}")
    run_steps(world, path)
    last = beside[world.player]
    run_steps(world, last)
    return path + last


def break_all(world, area):
    steps = ""
    while True:
        eggs = live_eggs_in(world, *area)
        if not eggs:
            return steps
        nearest = None
        for egg in eggs:
            probe = world.copy()
            try:
                path = break_egg(probe, egg)
            except RouteError:
                continue
            if nearest is None or len(path) < len(nearest[1]):
                nearest = (egg, path)
        if nearest is None:
            raise RouteError(f"eggs out of reach: {sorted(eggs)}")
        run_steps(world, nearest[1])
        steps += nearest[1]


def cell(args, at):
    return (int(args[at]), int(args[at + 1]))


def expand(word):
    """'R*4' stands for 'RRRR'."""
    if "*" in word:
        char, count = word.split("*")
        return char * int(count)
    return word


def run_command(world, words):
    name, args = words[0], words[1:]
    if name == "walk":
        path = walk_path(world, {cell(args, 0)})
        if path is None:
            raise RouteError(f"cannot walk to {cell(args, 0)}")
        run_steps(world, path)
        return path
    if name == "reach":  # a walk that may take diagonal steps
        path = walk_path(world, {cell(args, 0)}, tuple(rules.STEPS))
        if path is None:
            raise RouteError(f"cannot reach {cell(args, 0)}")
        run_steps(world, path)
        return path
    if name == "break":
        return break_egg(world, cell(args, 0))
    if name == "breakall":
        return break_all(world, tuple(int(a) for a in args[:4]))
    if name == "push":
        path = push_path(world, cell(args, 0), cell(args, 2))
        if path is None:
            raise RouteError(f"cannot push {cell(args, 0)} to {cell(args, 2)}")
        run_steps(world, path)
        return path
    if name == "moves":
        steps = "".join(expand(word) for word in args)
        for char in steps:
            if char not in rules.STEPS:
                raise RouteError(f"unknown step {char!r}")
        run_steps(world, steps)
        return steps
    if name == "expect" and args[0] == "eggs":
        if world.eggs_destroyed != int(args[1]):
            raise RouteError(f"expected {args[1]} eggs destroyed, have {world.eggs_destroyed}")
        return ""
    raise RouteError(f"unknown command {name!r}")


def wrap(steps, width=96):
    return [steps[i:i + width] for i in range(0, len(steps), width)]


def checkpoint(world):
    """A line stating the state a replay must have reached at this point of the solution."""
    x, y = world.player
    return f"#> eggs {world.eggs_destroyed} player {x} {y}"


def compile_route(world, route_text):
    """Runs the route on `world`; returns the solution's lines, each section closed by a
    checkpoint."""
    lines = []
    pending = ""
    started = False
    for number, raw in enumerate(route_text.splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("#"):
            lines.extend(wrap(pending))
            if started:
                lines.append(checkpoint(world))
            pending = ""
            started = True
            lines.append(line)
            continue
        try:
            pending += run_command(world, line.split())
        except (RouteError, IndexError, ValueError) as error:
            raise RouteError(f"route line {number} ({line}): {error}") from None
    lines.extend(wrap(pending))
    lines.append(checkpoint(world))
    return lines


def replay(world, text):
    """Plays a solution; returns the checkpoints that the replay did not meet."""
    missed = []
    for line in text.splitlines():
        if line.startswith("#>"):
            words = line.split()
            expected = (int(words[2]), (int(words[4]), int(words[5])))
            if (world.eggs_destroyed, world.player) != expected:
                missed.append(f"{line.strip()}: have eggs {world.eggs_destroyed} "
                              f"player {world.player}")
            continue
        run_steps(world, rules.parse_steps(line))
    return missed


def report(world):
    left = [(x, y, kind) for kind, x, y in world.entities if kind in rules.EGG_KINDS]
    print(f"{world.steps} steps, eggs {world.eggs_destroyed} of {world.eggs_total}, "
          f"player at {world.player}")
    if left:
        print(f"{len(left)} eggs left, first: {left[:8]}")
    return not left and world.eggs_destroyed == world.eggs_total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--route", default=lf.ROUTE_TEXT)
    parser.add_argument("--solution", default=lf.SOLUTION_TEXT)
    parser.add_argument("--tiles", default=lf.TILES_PNG)
    parser.add_argument("--entities", default=lf.ENTITIES_PNG)
    args = parser.parse_args()
    world = rules.World(*lf.read_images(args.tiles, args.entities))

    if args.check:
        with open(args.solution, encoding="utf-8") as f:
            missed = replay(world, f.read())
        for line in missed:
            print(f"checkpoint missed: {line}", file=sys.stderr)
        return 0 if report(world) and not missed else 1

    with open(args.route, encoding="utf-8") as f:
        route = f.read()
    try:
        lines = compile_route(world, route)
    except RouteError as error:
        print(error, file=sys.stderr)
        report(world)
        return 1
    header = [
        "# The level's solution: every step request of one run from the start to the last egg.",
        "# U D L R are the arrow keys (U is up in the level image, toward row 0); 7 9 1 3 are",
        "# the diagonals, two keys at once, laid out as on a keypad (9 is up and right).",
        "# Made from data/level/route.txt by tools/level/solve.py. A line '#> eggs N player X Y'",
        "# states how many eggs a replay has destroyed and where the player stands by then.",
    ]
    with open(args.solution, "w", encoding="utf-8") as f:
        f.write("\n".join(header + lines) + "\n")
    finished = report(world)
    print(f"wrote {args.solution}")
    return 0 if finished else 1


if __name__ == "__main__":
    sys.exit(main())
