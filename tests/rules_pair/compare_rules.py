#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Holds the game's rules (src/game/movement.cpp, played by the replay_steps program) and the
level tools' copy of them (tools/level/rules.py) side by side: both play the same steps from the
start of the shipped level and must leave the same world after every step, on the committed
solution and on seeded random play. Random play walks in runs of one to six steps one way, so it
pushes chains further than single random steps; it starts from the start and, so that it meets
more of the level than the first room, also after a random part of the solution. The shipped
level never offers some meetings (a ball pushed at a ball's hole, say), so random play also
runs on seeded random worlds crowded with every kind of ground, hole and entity, which the game
reads from their level images as it reads its own.

Usage: /usr/bin/python3 tests/rules_pair/compare_rules.py <replay_steps program>
"""

import os
import random
import subprocess
import sys
import tempfile

from PIL import Image

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tools", "level"))
import level_format as lf  # noqa: E402
import rules  # noqa: E402

RANDOM_SEEDS = (1, 2, 3, 4, 5, 6)
RANDOM_WORLD_SEEDS = (1, 2, 3, 4)
RANDOM_STEPS = 3000
# A random world's ground: mostly plain ground, with walls and holes between.
WORLD_TILES = [".", ",", '"', ":"] * 6 + ["#", "%", "&", "="] + ["O"] * 4
WORLD_ENTITIES = ["e", "p", "p", "p", "h", "b", "b"]


def state_line(world, number, tiles_changed, entities_changed):
    """The line replay_steps prints, from the tools' world."""
    words = [str(number), "player", str(world.player[0]), str(world.player[1]),
             "eggs", str(world.eggs_destroyed), "steps", str(world.steps), "tiles"]
    for i in tiles_changed:
        words.append(f"{i % rules.SIZE},{i // rules.SIZE},{world.kind[i]},{int(world.wall[i])}")
    words.append("entities")
    for i in entities_changed:
        kind, x, y = world.entities[i]
        words.append(f"{i},{kind},{x},{y}")
    return " ".join(words)


def tools_lines(steps, level):
    world = rules.World(*level)
    lines = []
    for number, char in enumerate(steps, 1):
        kinds, entities = bytes(world.kind), [list(e) for e in world.entities]
        world.step(char)
        tiles_changed = []
        if bytes(world.kind) != kinds:
            tiles_changed = [i for i, k in enumerate(world.kind) if k != kinds[i]]
        entities_changed = [i for i, e in enumerate(world.entities) if e != entities[i]]
        lines.append(state_line(world, number, tiles_changed, entities_changed))
    everything = range(rules.SIZE * rules.SIZE)
    lines.append(state_line(world, len(steps), everything, range(len(world.entities))))
    lines.append("end")
    return lines


def game_lines(program, steps, level):
    """The game's lines; a level other than the shipped one goes to it as its two images."""
    with tempfile.TemporaryDirectory() as folder:
        arguments = [program]
        if level is not None:
            for path, pixels in zip(("tiles.png", "entities.png"), lf.map_pixels(*level)):
                image = Image.new("RGBA", (lf.SIZE, lf.SIZE))
                image.putdata(pixels)
                image.save(os.path.join(folder, path))
                arguments.append(os.path.join(folder, path))
        run = subprocess.run(arguments, input="".join(steps), capture_output=True, text=True,
                             check=True)
    return run.stdout.splitlines()


def random_world(seed):
    """Two layers of a crowded world: an entity on a third of the ground cells, the player's
    start in the middle."""
    rng = random.Random(seed)
    tiles = [[rng.choice(WORLD_TILES) for _ in range(lf.SIZE)] for _ in range(lf.SIZE)]
    entities = [[lf.EMPTY_ENTITY] * lf.SIZE for _ in range(lf.SIZE)]
    for y in range(lf.SIZE):
        for x in range(lf.SIZE):
            if tiles[y][x] in lf.GROUND_CHARS and rng.random() < 0.33:
                entities[y][x] = rng.choice(WORLD_ENTITIES)
    middle = lf.SIZE // 2
    tiles[middle][middle], entities[middle][middle] = ".", "@"
    return ["".join(row) for row in tiles], ["".join(row) for row in entities]


def compare(program, name, steps, level=None):
    """Returns the first disagreement as text, or None."""
    want = tools_lines(steps, level or lf.read_map())
    got = game_lines(program, steps, level)
    for number, (w, g) in enumerate(zip(want, got), 1):
        if w != g:
            return f"{name}: after step {number}\n  tools: {w[:300]}\n  game:  {g[:300]}"
    if len(want) != len(got):
        return f"{name}: the tools gave {len(want)} lines, the game {len(got)}"
    return None


def random_play(seed, prefix):
    """The prefix, then RANDOM_STEPS seeded random steps in runs of one to six alike."""
    rng = random.Random(seed)
    steps = list(prefix)
    while len(steps) < len(prefix) + RANDOM_STEPS:
        steps += [rng.choice(sorted(rules.STEPS))] * rng.randint(1, 6)
    return steps[: len(prefix) + RANDOM_STEPS]


def main():
    program = sys.argv[1]
    with open(lf.SOLUTION_TEXT, encoding="utf-8") as f:
        solution = rules.parse_steps(f.read())
    runs = [("the committed solution", solution),
            ("random play from the start", random_play(0, []))]
    for seed in RANDOM_SEEDS:
        prefix = solution[: random.Random(seed).randrange(len(solution))]
        runs.append((f"random play after {len(prefix)} solution steps (seed {seed})",
                     random_play(seed, prefix)))
    runs = [(name, steps, None) for name, steps in runs]
    for seed in RANDOM_WORLD_SEEDS:
        runs.append((f"random play on random world {seed}", random_play(seed, []),
                     random_world(seed)))
    failures = []
    for name, steps, level in runs:
        problem = compare(program, name, steps, level)
        print(f"{name}: {len(steps)} steps, " + ("DISAGREE" if problem else "agree"))
        if problem:
            failures.append(problem)
    for problem in failures:
        print(problem)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
