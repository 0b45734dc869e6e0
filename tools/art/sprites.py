# SPDX-License-Identifier: MIT
"""The world sprites: the 32 x 32 cells of assets/spritesheet.png.

Projection: a cell's ground diamond is 32 pixels wide and 16 high, with its centre at the cell's
world point. The game draws ground tiles 8 pixels lower than everything else:
  - ground sprites (ground kinds, holes with eggs or a ball): the diamond top fills rows 0..15,
    centre (16, 8), and 16 rows of side faces hang under it (seen only at the edge of a hole);
  - all other sprites: the diamond they stand on has its centre at (16, 16), rows 8..23.
A wall is the ground block raised by 8; the wall overlay is drawn over it to mark the raise.
Light comes from the upper left: top faces brightest, left faces middle, right faces darkest.
"""

import os
import sys

import numpy as np

from canvas import PAL, blend, canvas, egg, ellipse, grid, outline, over, paint, shift

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from data_tables import read_sprite_sheet  # noqa: E402

LAYOUT = read_sprite_sheet()
SIZE = LAYOUT.cell
SHEET_SIZE = LAYOUT.size


# -- Block geometry ------------------------------------------------------------------------------


def diamond(top_row=0):
    """The 32 x 16 diamond with its top at top_row; rows overlap their neighbours by 2 pixels."""
    m = np.zeros((SIZE, SIZE), bool)
    for r in range(16):
        half = 2 * (r + 1) if r < 8 else 2 * (16 - r)
        m[top_row + r, 16 - half : 16 + half] = True
    return m


TOP = diamond(0)
_BOTTOM = [int(np.nonzero(TOP[:, c])[0].max()) for c in range(SIZE)]
# Depth below the top face's lower edge, per pixel of the side faces (-1 elsewhere).
DEPTH = np.full((SIZE, SIZE), -1)
for _c in range(SIZE):
    for _d in range(16):
        DEPTH[_BOTTOM[_c] + 1 + _d, _c] = _d
SIDES = DEPTH >= 0
LEFT = SIDES.copy()
LEFT[:, 16:] = False
RIGHT = SIDES & ~LEFT
BLOCK = TOP | SIDES


def top_edges():
    """(upper, lower) edge masks of the top face: the outer 2-pixel step of every row."""
    upper = np.zeros((SIZE, SIZE), bool)
    lower = np.zeros((SIZE, SIZE), bool)
    for r in range(16):
        cols = np.nonzero(TOP[r])[0]
        edge = upper if r < 8 else lower
        edge[r, cols[:2]] = True
        edge[r, cols[-2:]] = True
    return upper, lower


UPPER_EDGE, LOWER_EDGE = top_edges()
# What stays of a top face among neighbours of the same height: they cover its lower edges.
SHOWN_TOP = TOP & ~LOWER_EDGE
# The outermost shown pixels along the lower edges, where a block's bevel turns dark.
LOWER_RIM = SHOWN_TOP & ~(shift(SHOWN_TOP, 1, 0) & shift(SHOWN_TOP, -1, 0) &
                          shift(SHOWN_TOP, 0, -1))
LOWER_RIM[:8] = False


def mix(a, b, t):
    """A colour between two palette colours, for faint details."""
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def noise(seed):
    return np.random.RandomState(seed).rand(SIZE, SIZE)


# -- Ground blocks -------------------------------------------------------------------------------

# Per ground kind: top face (base, light, dark), left face (base, dark, light) and right face
# (base, dark, light). The dark colour of a side face draws its strata.
GROUND_COLOURS = {
    "rock": (("stone", "grey", "stone_dark"), ("stone_dark", "slate_dark", "stone"),
             ("slate_dark", "night", "stone_dark")),
    "dirt": (("dirt", "ochre", "umber"), ("umber", "plum", "dirt"),
             ("plum", "night", "umber")),
    "grass": (("grass", "lime", "teal"), ("umber", "plum", "dirt"), ("plum", "night", "umber")),
    "sand": (("sand", "white", "sand_dark"), ("sand_dark", "ochre", "sand"),
             ("ochre", "olive_dark", "sand_dark")),
}


def side_faces(s, left, right, seed, strata=(5, 11)):
    """Paints both side faces: base colour, speckles, and strata following the top edge."""
    n = noise(seed)
    for mask, (base, dark, light) in ((LEFT, left), (RIGHT, right)):
        paint(s, mask, PAL[base])
        paint(s, mask & (n < 0.10), PAL[dark])
        paint(s, mask & (n > 0.93), PAL[light])
        for depth in strata:
            wobble = (np.arange(SIZE) // 5) % 2
            line = mask & (DEPTH == depth + wobble[np.newaxis, :])
            paint(s, line & (n > 0.2), PAL[dark])
        paint(s, mask & (DEPTH == 15), PAL[dark])
        paint(s, mask & (DEPTH == 0), PAL[light])  # the rim catches some light
    # Deeper down the faces fall into the dark, so an open hole reads as a pit to fill and
    # not as the edge of the world.
    for depth in range(4, 16):
        blend(s, SIDES & (DEPTH == depth), (24, 20, 37, 14 * (depth - 3)))


def ground_block(kind, seed):
    (top_base, top_light, top_dark), left, right = GROUND_COLOURS[kind]
    s = canvas(SIZE, SIZE)
    side_faces(s, left, right, seed + 1)
    n = noise(seed)
    paint(s, TOP, PAL[top_base])
    paint(s, TOP & (n < 0.09), PAL[top_dark])
    paint(s, TOP & (n > 0.95), PAL[top_light])
    TOP_DETAIL[kind](s, n)
    # A faint grid: the upper edges a little lighter than the face, so cells can be counted.
    paint(s, UPPER_EDGE, mix(PAL[top_base], PAL[top_light], 0.35))
    paint(s, LOWER_EDGE, PAL[top_dark])
    return s


def rock_detail(s, n):
    # A few cracks in the stone.
    for x, y in [(9, 6), (10, 6), (11, 7), (12, 7), (21, 9), (22, 9), (22, 10), (23, 10),
                 (16, 11), (17, 12), (18, 12)]:
        s[y, x] = PAL["slate_dark"]
    for x, y in [(9, 5), (21, 8), (16, 10)]:
        s[y, x] = PAL["grey"]


def dirt_detail(s, n):
    # Small pebbles and darker clods.
    for x, y in [(8, 7), (20, 5), (14, 11), (23, 9)]:
        s[y, x] = PAL["ochre"]
        s[y, x + 1] = PAL["umber"]


def grass_detail(s, n):
    # Blades: a light tip over a dark root, scattered over the top.
    rng = np.random.RandomState(7)
    for _ in range(14):
        x, y = rng.randint(4, 28), rng.randint(2, 14)
        if TOP[y, x] and TOP[y - 1, x]:
            s[y, x] = PAL["teal"]
            s[y - 1, x] = PAL["lime"]


def sand_detail(s, n):
    # Wind ripples along one grid direction.
    xs, ys = grid(SIZE, SIZE)
    ripple = ((xs * 0.5 + ys) % 6.0) < 1.0
    paint(s, TOP & ripple & (n > 0.25), PAL["sand_dark"])


TOP_DETAIL = {"rock": rock_detail, "dirt": dirt_detail, "grass": grass_detail,
              "sand": sand_detail}


def grass_block(seed):
    s = ground_block("grass", seed)
    # The turf hangs a little over the dirt of the sides.
    n = noise(seed + 5)
    lip = SIDES & ((DEPTH <= 1) | ((DEPTH == 2) & (n > 0.45)) | ((DEPTH == 3) & (n > 0.85)))
    paint(s, lip & LEFT, PAL["teal"])
    paint(s, lip & RIGHT, PAL["moss"])
    paint(s, SIDES & (DEPTH == 0) & LEFT, PAL["grass"])
    return s


def wall_overlay():
    """Drawn over a raised block, so walls never pass for ground whatever their kind: the top
    turns into a dark cap of dressed blocks (a coarse brick pattern floors never have), with a
    lit upper rim and a dark lower rim, and the sides fall into shadow."""
    s = canvas(SIZE, SIZE)
    xs, ys = grid(SIZE, SIZE)
    blend(s, TOP, (34, 32, 52, 140))
    # Brick courses along the two grid directions: joints every 4 rows of the diamond's axes.
    u = (xs - 16) / 2.0 + ys  # rises along one grid axis
    v = -(xs - 16) / 2.0 + ys  # and along the other
    joints = TOP & ~UPPER_EDGE & ((np.floor(u) % 8 == 0) | (np.floor(v) % 8 == 4))
    blend(s, joints, (34, 32, 52, 150))
    blocks = TOP & ~joints & ~UPPER_EDGE & (np.floor(u - 1) % 8 == 0)
    blend(s, blocks, (255, 255, 255, 45))  # each block's lit edge
    blend(s, UPPER_EDGE, (255, 255, 255, 80))
    blend(s, LOWER_RIM, (34, 32, 52, 120))
    blend(s, LOWER_EDGE, (255, 255, 255, 110))  # the front rim, seen where no wall covers it
    blend(s, LEFT, (34, 32, 52, 90))
    blend(s, RIGHT, (34, 32, 52, 150))
    corner = SIDES & (np.arange(SIZE) == 15)[np.newaxis, :]
    blend(s, corner, (255, 255, 255, 50))
    blend(s, SIDES & (DEPTH >= 14), (0, 0, 0, 110))
    return s


# -- Round things --------------------------------------------------------------------------------


def shade_round(s, mask, base, light, shade, deep=None, cx=16.0, cy=12.0, r=6.0):
    """Fills a round shape lit from the upper left: base, a light spot, and a shaded crescent
    along the lower right of its outline."""
    xs, ys = grid(SIZE, SIZE)
    paint(s, mask, PAL[base])
    lit = mask & (((xs - (cx - r * 0.35)) ** 2 + (ys - (cy - r * 0.4)) ** 2) < (r * 0.45) ** 2)
    paint(s, lit, PAL[light])
    crescent = mask & ~shift(mask, -1, -2) & ((xs - cx) + (ys - cy) > -r * 0.3)
    paint(s, crescent, PAL[shade])
    if deep:
        paint(s, mask & ~shift(mask, -1, -1) & ((xs - cx) + (ys - cy) > r * 0.5), PAL[deep])


# Where things standing on a cell touch the ground: the middle of its diamond. Standing there
# (and not in front of it) keeps the player and the eggs in sight behind a wall in front.
FOOT_ROW = 17


def ground_shadow(s, cx=16.0, cy=FOOT_ROW - 1.0, rx=7.0, ry=2.5):
    blend(s, ellipse(SIZE, SIZE, cx, cy, rx, ry), (34, 32, 52, 110))


def egg_sprite(base, light, shade, deep):
    s = canvas(SIZE, SIZE)
    ground_shadow(s)
    shape = egg(SIZE, SIZE, 16.0, FOOT_ROW, 5.6, 7.6)
    paint(s, outline(shape), PAL["night"])
    shade_round(s, shape, base, light, shade, deep, cx=16.0, cy=FOOT_ROW - 7.0, r=6.5)
    return s, shape


def plain_egg():
    s, shape = egg_sprite("white", "white", "sand", None)
    s[5, 13] = s[6, 13] = PAL["white"]
    return s


def push_egg():
    s, shape = egg_sprite("ice", "white", "sky", None)
    # A double arrow across the middle, clear of the shaded rim: this egg moves when pushed.
    arrow = ["..#...#..", ".##...##.", "#########", ".##...##.", "..#...#.."]
    for dy, row in enumerate(arrow):
        for dx, c in enumerate(row):
            if c == "#":
                s[8 + dy, 11 + dx] = PAL["blue"]
    return s


def hard_egg():
    """Armoured: dark steel in a heavy black outline with a red band of bright rivets, so it
    stands out on grey rock as well as on sand, and never passes for a plain egg."""
    s, shape = egg_sprite("grey", "steel", "stone", "stone_dark")
    paint(s, outline(shape), PAL["black"])
    paint(s, outline(shape) & shift(outline(shape), -1, -1) | shift(outline(shape), 1, 1) &
          ~shape, PAL["black"])
    xs, ys = grid(SIZE, SIZE)
    top = FOOT_ROW - 7
    band = shape & (ys > top) & (ys < top + 3)
    paint(s, band, PAL["red"])
    paint(s, band & (ys < top + 1.5), PAL["rose"])
    for x in (12, 16, 20):
        if shape[top + 1, x]:
            s[top + 1, x] = PAL["yellow"]
    paint(s, shape & (ys > top - 5) & (ys < top) & (np.abs(xs - 16.5) < 0.6), PAL["stone"])
    cap = shape & (ys < top - 5.8) & (ys > top - 7)
    paint(s, cap, PAL["steel"])
    for x, y in [(18, top - 3), (19, top - 2), (13, top + 4), (14, top + 5)]:
        s[y, x] = PAL["stone_dark"]
    return s


def ball_shape(cx, cy, r):
    return ellipse(SIZE, SIZE, cx, cy, r, r)


def draw_ball(s, cx, cy, r, clip=None):
    shape = ball_shape(cx, cy, r)
    if clip is not None:
        shape &= clip
    ring = outline(shape)
    if clip is not None:
        ring &= clip
    paint(s, ring, PAL["black"])
    shade_round(s, shape, "indigo", "blue", "night", None, cx=cx, cy=cy, r=r)
    # A bright glint, and a pale band so it reads as a ball and not as a hole.
    xs, ys = grid(SIZE, SIZE)
    band = shape & (np.abs((ys - cy) - 0.35 * (xs - cx)) < 0.9)
    paint(s, band, PAL["sea"])
    gx, gy = int(cx - r * 0.45), int(cy - r * 0.5)
    s[gy, gx] = PAL["white"]
    s[gy, gx + 1] = PAL["sky"]
    s[gy + 1, gx] = PAL["sky"]
    return shape


def ball():
    """A ball on the ground. The game also draws it, 8 pixels lower, for a ball lying in a hole:
    the cells in front then cover its lower part, so it sits in the hole."""
    s = canvas(SIZE, SIZE)
    ground_shadow(s, rx=6.5)
    draw_ball(s, 16.0, FOOT_ROW - 6.0, 6.5)
    return s


# -- Holes -------------------------------------------------------------------------------------

PIT_DEPTH = 8


def pit():
    """An open hole in a ground block: dark far walls and floor, earth sides under it."""
    s = canvas(SIZE, SIZE)
    side_faces(s, ("umber", "plum", "dirt"), ("plum", "night", "umber"), seed=41)
    floor = TOP & shift(TOP, 0, PIT_DEPTH)
    walls = TOP & ~floor
    xs, _ = grid(SIZE, SIZE)
    # The far walls face the viewer: the left one is turned away from the light.
    paint(s, walls & (xs < 16), PAL["plum"])
    paint(s, walls & (xs >= 16), PAL["umber"])
    paint(s, floor, PAL["night"])
    paint(s, UPPER_EDGE, PAL["dirt"])
    paint(s, LOWER_EDGE, PAL["dirt"])
    return s


def small_egg(s, cx, bottom, clip):
    shape = egg(SIZE, SIZE, cx, bottom, 3.1, 4.1) & clip
    paint(s, outline(shape) & clip, PAL["night"])
    shade_round(s, shape, "white", "white", "sand", None, cx=cx, cy=bottom - 4, r=3.6)


def eggs_in_pit(positions):
    s = pit()
    clip = TOP & ~LOWER_EDGE
    for cx, bottom in positions:  # back to front
        small_egg(s, cx, bottom, clip)
    return s


def egg_full():
    """A hole filled to the brim: a flat paving of crushed shell, walkable like any floor and
    never an egg standing up (no outline, no rounded shading)."""
    s = canvas(SIZE, SIZE)
    side_faces(s, ("umber", "plum", "dirt"), ("plum", "night", "umber"), seed=43)
    # Shell pieces: the nearest of a few seed points, with the gaps between them dark.
    rng = np.random.RandomState(44)
    seeds = np.array([(rng.uniform(2, 30), rng.uniform(1, 15)) for _ in range(14)])
    xs, ys = grid(SIZE, SIZE)
    d = (xs[..., None] - seeds[:, 0]) ** 2 + ((ys[..., None] - seeds[:, 1]) * 2.0) ** 2
    piece = np.argmin(d, axis=2)
    gap = ((piece != shift_index(piece, 1, 0)) | (piece != shift_index(piece, 0, 1)))
    paint(s, TOP, PAL["ice"])
    paint(s, TOP & (piece % 3 == 0), PAL["white"])
    paint(s, TOP & (piece % 3 == 1), PAL["sand"])
    paint(s, TOP & shift(gap, 1, 1), PAL["steel"])  # each piece's shaded lower edge
    paint(s, TOP & gap, PAL["sand_dark"])
    paint(s, UPPER_EDGE, PAL["dirt"])
    paint(s, LOWER_EDGE, PAL["umber"])
    return s


def shift_index(a, dx, dy):
    """An index array moved by (dx, dy), edges repeated."""
    return np.roll(np.roll(a, dy, axis=0), dx, axis=1)


# -- Decorations -------------------------------------------------------------------------------


def stamp(s, art, x, y, colours):
    for dy, row in enumerate(art):
        for dx, c in enumerate(row):
            if c != ".":
                s[y + dy, x + dx] = PAL[colours[c]]


def broken_egg():
    """A big cracked shell lying open in a splash of yolk, outlined like the eggs themselves:
    larger and bolder than any decoration, so it never passes for flowers."""
    s = canvas(SIZE, SIZE)
    yolk = ellipse(SIZE, SIZE, 17.0, 18.0, 9.0, 3.6)
    paint(s, outline(yolk), PAL["orange"])
    paint(s, yolk, PAL["yellow"])
    paint(s, ellipse(SIZE, SIZE, 19.0, 18.0, 2.6, 1.4), PAL["orange"])
    # The lower half of a shell, its broken rim jagged, lying a little tilted.
    shell = [
        "w.w..w.w",
        "wwwwwwww",
        "wwwwwwws",
        ".wwwwss.",
        "..ssss..",
    ]
    art = [row for row in shell]
    stamp(s, art, 7, 13, {"w": "white", "s": "sand"})
    mask = np.zeros((SIZE, SIZE), bool)
    for dy, row in enumerate(art):
        for dx, c in enumerate(row):
            mask[13 + dy, 7 + dx] = c != "."
    paint(s, outline(mask), PAL["night"])
    # A loose piece of the top half, and chips.
    stamp(s, [".w.", "wws"], 22, 13, {"w": "white", "s": "sand"})
    piece = np.zeros((SIZE, SIZE), bool)
    piece[13, 23] = piece[14, 22:25] = True
    paint(s, outline(piece), PAL["night"])
    for x, y in [(18, 12), (25, 20), (10, 20)]:
        s[y, x] = PAL["white"]
    return s


def mushrooms():
    s = canvas(SIZE, SIZE)
    cap = [".rr.", "rwrr", ".ss."]
    stamp(s, cap + [".s.."], 9, 14, {"r": "rose", "w": "white", "s": "ice"})
    stamp(s, [".rr", "rrr", ".s."], 19, 11, {"r": "red", "s": "ice"})
    stamp(s, ["rwr", ".s."], 17, 18, {"r": "rose", "w": "white", "s": "ice"})
    return s


def rocks():
    s = canvas(SIZE, SIZE)
    pebble = [".ll.", "lggd", ".dd."]
    stamp(s, pebble, 8, 15, {"l": "steel", "g": "grey", "d": "stone_dark"})
    stamp(s, [".l.", "gdd"], 20, 12, {"l": "steel", "g": "grey", "d": "stone_dark"})
    stamp(s, ["lg", "dd"], 17, 19, {"l": "grey", "g": "stone", "d": "stone_dark"})
    s[13, 13] = PAL["stone"]
    return s


def flowers():
    s = canvas(SIZE, SIZE)
    for x, y, petal, heart in [(9, 14, "white", "yellow"), (20, 11, "pink", "white"),
                               (15, 18, "sky", "white"), (23, 17, "white", "yellow")]:
        s[y - 1, x] = PAL[petal]
        s[y, x - 1] = PAL[petal]
        s[y, x + 1] = PAL[petal]
        s[y, x] = PAL[heart]
        s[y + 1, x] = PAL["moss"]
    return s


# -- The player ----------------------------------------------------------------------------------

PLAYER_COLOURS = {
    "o": "night",  # outline
    "h": "red",  # hood
    "H": "rose",  # hood, lit
    "d": "umber",  # hood, shaded
    "s": "sand",  # skin
    "S": "sand_dark",  # skin, shaded
    "e": "night",  # eyes
    "c": "sea",  # coat
    "C": "indigo",  # coat, shaded
    "b": "plum",  # boots
    "p": "ochre",  # backpack
    "P": "olive_dark",  # backpack, shaded
}

# Facing the viewer's lower left (the game's DOWN); RIGHT is its mirror image.
PLAYER_FRONT = [
    "....oooo....",
    "..ooHHhhoo..",
    ".oHHhhhhhdo.",
    ".oHhhhhhhdo.",
    "ohhsssssshdo",
    "ohssssssshdo",
    "ohsesseSshdo",
    "ohsesseSshdo",
    "ohsssssShhdo",
    ".ohhSSShhdo.",
    "..occcccCo..",
    ".occccccCCo.",
    "oscccccCCCso",
    "oSccccCCCCSo",
    ".occcCCCCCo.",
    "..obbo.obbo.",
    "..obbo.obbo.",
    "..ooo..ooo..",
]

# Facing away, to the viewer's upper left (the game's LEFT); UP is its mirror image.
PLAYER_BACK = [
    "....oooo....",
    "..ooHHhhoo..",
    ".oHHhhhhhdo.",
    ".oHhhhhhhdo.",
    "ohhhhhhhhhdo",
    "ohhhhhhhhhdo",
    "oshhhhhhhhdo",
    "oShhhhhhhhdo",
    "ohhhhhhhhhdo",
    ".ohhhhhhhdo.",
    "..opppppPo..",
    ".ocpppppPCo.",
    "oscpppppPCso",
    "oSCpPPPPPCSo",
    ".occcCCCCCo.",
    "..obbo.obbo.",
    "..obbo.obbo.",
    "..ooo..ooo..",
]


def player(art, mirror):
    s = canvas(SIZE, SIZE)
    ground_shadow(s, rx=6.0)
    rows = [row[::-1] if mirror else row for row in art]
    top = FOOT_ROW + 1 - len(rows)
    stamp(s, rows, 10, top, PLAYER_COLOURS)
    return s


# -- The sheet -----------------------------------------------------------------------------------


def build_sheet():
    """All sprites at their cells of data/sprite_sheet.txt; everything else stays transparent.
    The sprites that share a cell with one drawn here (the ball entity on the ball tile's, the
    player entity on the facing down's) are drawn once."""
    sprites = {
        ("tile", "ROCK"): lambda: ground_block("rock", 11),
        ("tile", "DIRT"): lambda: ground_block("dirt", 12),
        ("tile", "GRASS"): lambda: grass_block(13),
        ("tile", "SAND"): lambda: ground_block("sand", 14),
        ("overlay", "WALL"): wall_overlay,
        ("facing", "DOWN"): lambda: player(PLAYER_FRONT, False),
        ("facing", "RIGHT"): lambda: player(PLAYER_FRONT, True),
        ("facing", "LEFT"): lambda: player(PLAYER_BACK, False),
        ("facing", "UP"): lambda: player(PLAYER_BACK, True),
        ("tile", "BALL"): ball,
        ("entity", "EGG"): plain_egg,
        ("entity", "PUSH_EGG"): push_egg,
        ("entity", "HARD_EGG"): hard_egg,
        ("feature", "BROKEN_EGG"): broken_egg,
        ("feature", "MUSHROOMS"): mushrooms,
        ("feature", "ROCKS"): rocks,
        ("feature", "FLOWERS"): flowers,
        ("tile", "EGG_FULL"): egg_full,
        ("tile", "EGG_3"): lambda: eggs_in_pit([(16.5, 11.0), (11.5, 13.5), (21.5, 13.5)]),
        ("tile", "EGG_2"): lambda: eggs_in_pit([(13.0, 13.0), (20.0, 14.0)]),
        ("tile", "EGG_1"): lambda: eggs_in_pit([(16.5, 14.0)]),
    }
    drawn = {LAYOUT[key] for key in sprites}
    missing = [key for key, at in LAYOUT.corners.items() if at not in drawn]
    if missing or len(drawn) != len(sprites):
        raise ValueError(f"sprite sheet layout and sprites disagree: {missing or 'a shared cell'}")
    sheet = canvas(SHEET_SIZE, SHEET_SIZE)
    for key, sprite in sprites.items():
        x, y = LAYOUT[key]
        over(sheet, sprite(), x, y)
    return sheet
