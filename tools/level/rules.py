# SPDX-License-Identifier: MIT
"""An independent simulation of the game's movement rules, for designing and checking the level.

NOTE: this file and src/game/movement.cpp are a deliberate pair, the reference and the game:
change one, change the other. The test rules_pair_agree (tests/rules_pair) plays the solution
and seeded random play through both and fails at the first step after which they disagree.

It follows the same rules as the game's move_entity_ivec2: the occupant of the target cell is
settled first (pushed, broken, or smashed by a ball), then the target tile decides (ground lets
the mover in, a hole swallows a pushed egg or ball and fills up). The game's C++ replay of the
solution is the proof; this copy is for fast search and quick feedback while designing.
"""

import level_format as lf
from data_tables import read_step_alphabet

SIZE = lf.SIZE

# Tile kinds, numbered as in the game.
NONE, ROCK, DIRT, GRASS, SAND, EGG_FULL, EGG_1, EGG_2, EGG_3, BALL_TILE = range(10)
HOLES = {NONE, EGG_1, EGG_2, EGG_3, BALL_TILE}

# Entity kinds, numbered as in the game.
DEAD, PLAYER, EGG, PUSH_EGG, HARD_EGG, BALL = range(6)
EGG_KINDS = {EGG, PUSH_EGG, HARD_EGG}

GROUND_KIND = {".": ROCK, "#": ROCK, ",": SAND, "%": SAND, '"': GRASS, "&": GRASS,
               ":": DIRT, "=": DIRT}
ENTITY_KIND = {"e": EGG, "p": PUSH_EGG, "h": HARD_EGG, "b": BALL}

# Steps, one character each (data/step_alphabet.txt): the four arrows and the diagonals laid out
# as on a numeric keypad.
STEPS = read_step_alphabet()
STEP_CHAR = {v: k for k, v in STEPS.items()}


class World:
    """The state the rules change: tiles, entities, the player and the counters."""

    def __init__(self, tiles, entities):
        self.kind = []
        self.wall = []
        self.entities = []  # [kind, x, y], in scan order like the game's list
        self.player = (0, 0)
        self.eggs_total = 0
        self.eggs_destroyed = 0
        self.steps = 0
        for y in range(SIZE):
            for x in range(SIZE):
                t = tiles[y][x]
                self.kind.append(GROUND_KIND.get(t, NONE))
                self.wall.append(t in lf.WALL_CHARS)
                e = entities[y][x]
                if e == "@":
                    self.player = (x, y)
                elif e in ENTITY_KIND:
                    self.entities.append([ENTITY_KIND[e], x, y])
                    if ENTITY_KIND[e] in EGG_KINDS:
                        self.eggs_total += 1
        self.at = {(x, y): i for i, (_, x, y) in enumerate(self.entities)}

    def copy(self):
        other = World.__new__(World)
        other.kind = list(self.kind)
        other.wall = self.wall
        other.entities = [list(e) for e in self.entities]
        other.player = self.player
        other.eggs_total = self.eggs_total
        other.eggs_destroyed = self.eggs_destroyed
        other.steps = self.steps
        other.at = dict(self.at)
        return other

    def tile(self, x, y):
        return self.kind[y * SIZE + x]

    def walkable(self, x, y):
        """Ground the player may stand on, entities aside."""
        i = y * SIZE + x
        return not self.wall[i] and self.kind[i] not in HOLES

    def occupant(self, x, y):
        """Index of the live entity on the cell, or None."""
        return self.at.get((x, y))

    def _destroy(self, index):
        entity = self.entities[index]
        if entity[0] in EGG_KINDS:
            self.eggs_destroyed += 1
        del self.at[(entity[1], entity[2])]
        self.entities[index] = [DEAD, -1, -1]

    def _place(self, index, x, y):
        entity = self.entities[index]
        del self.at[(entity[1], entity[2])]
        entity[1], entity[2] = x, y
        self.at[(x, y)] = index

    def move(self, mover, dx, dy):
        """One step of the player (mover None) or of entity `mover`; True when it went through."""
        kind, x, y = (PLAYER,) + self.player if mover is None else self.entities[mover]
        tx, ty = min(max(x + dx, 0), SIZE - 1), min(max(y + dy, 0), SIZE - 1)
        if (tx, ty) == (x, y):
            return False
        occupant = self.occupant(tx, ty)
        if occupant is not None:
            other = self.entities[occupant][0]
            if other == EGG:
                if kind != PLAYER:
                    return False
                self._destroy(occupant)
            elif other in (PUSH_EGG, BALL):
                if not self.move(occupant, dx, dy):
                    return False
            elif other == HARD_EGG:
                if kind != BALL:
                    return False
                self._destroy(occupant)
                for cx, cy in ((tx, ty), (tx - 1, ty), (tx + 1, ty), (tx, ty - 1), (tx, ty + 1)):
                    if 0 <= cx < SIZE and 0 <= cy < SIZE:
                        self.kind[cy * SIZE + cx] = EGG_FULL
                if self.wall[ty * SIZE + tx]:
                    return False
                self._place(mover, tx, ty)
                return True
        return self._enter(mover, kind, tx, ty)

    def _enter(self, mover, kind, tx, ty):
        i = ty * SIZE + tx
        tile = self.kind[i]
        if tile not in HOLES:
            if self.wall[i]:
                return False
            if mover is None:
                self.player = (tx, ty)
            else:
                self._place(mover, tx, ty)
            return True
        if kind == PLAYER or (kind == BALL and tile == BALL_TILE):
            return False
        if tile == NONE:
            filled = BALL_TILE if kind == BALL else EGG_1
        elif tile in (EGG_1, EGG_2) and kind != BALL:
            filled = tile + 1
        else:
            filled = EGG_FULL
        self._destroy(mover)
        self.kind[i] = filled
        return tile != BALL_TILE

    def step(self, char):
        """One step request of the player, counted like the input code counts it."""
        dx, dy = STEPS[char]
        self.steps += 1
        return self.move(None, dx, dy)


def parse_steps(text):
    """The step characters of a solution text; '#' starts a comment that runs to the line end."""
    steps = []
    for number, line in enumerate(text.splitlines(), 1):
        for char in line.split("#", 1)[0]:
            if char.isspace():
                continue
            if char not in STEPS:
                raise ValueError(f"line {number}: unknown step {char!r}")
            steps.append(char)
    return steps
