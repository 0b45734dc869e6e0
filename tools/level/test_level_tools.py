#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Tests of the level tools themselves: the map format, the image round trip, the rules
simulation, the route search, the figure check and the room designer's pictures, each also on a
case it must reject.

Usage: /usr/bin/python3 tools/level/test_level_tools.py
"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_level  # noqa: E402
import dead_states  # noqa: E402
import design_deep  # noqa: E402
import design_room  # noqa: E402
import frame_gates  # noqa: E402
import level_format as lf  # noqa: E402
import rules  # noqa: E402
import solve  # noqa: E402
import write_images  # noqa: E402

SIZE = lf.SIZE


def small_map(rows, origin=(10, 10), ground="."):
    """Two layers: rock wall everywhere, `rows` drawn at `origin`. In the rows, e p h b @ stand
    on `ground`, every other character is a ground-layer character."""
    tiles = [["#"] * SIZE for _ in range(SIZE)]
    entities = [["."] * SIZE for _ in range(SIZE)]
    for dy, row in enumerate(rows):
        for dx, char in enumerate(row):
            x, y = origin[0] + dx, origin[1] + dy
            if char in lf.ENTITY_CHARS:
                tiles[y][x] = ground
                entities[y][x] = char
            else:
                tiles[y][x] = char
    return ["".join(r) for r in tiles], ["".join(r) for r in entities]


# Hole stages, which only play makes, drawn into a world after it is built.
STAGES = {"1": rules.EGG_1, "2": rules.EGG_2, "3": rules.EGG_3, "F": rules.EGG_FULL,
          "B": rules.BALL_TILE}


def world_of(rows, origin=(10, 10)):
    plain = [row.translate(str.maketrans({k: "." for k in STAGES})) for row in rows]
    world = rules.World(*small_map(plain, origin))
    for dy, row in enumerate(rows):
        for dx, char in enumerate(row):
            if char in STAGES:
                world.kind[(origin[1] + dy) * SIZE + origin[0] + dx] = STAGES[char]
    return world


class MapFormat(unittest.TestCase):
    def test_round_trip(self):
        tiles, entities = small_map(['..e.O', '"@,:p'])
        text = lf.format_map(tiles, entities, ["a comment"])
        self.assertEqual(lf.parse_map(text), (tiles, entities))

    def test_rejects_bad_maps(self):
        tiles, entities = small_map(["..."])
        cases = {
            "short row": (tiles[:5] + [tiles[5][:-1]] + tiles[6:], entities),
            "unknown ground": (tiles[:5] + ["?" + tiles[5][1:]] + tiles[6:], entities),
            "entity on a wall": (tiles, entities[:5] + ["e" + entities[5][1:]] + entities[6:]),
            "missing row": (tiles[:-1], entities),
        }
        for name, (t, e) in cases.items():
            with self.subTest(name), self.assertRaises(lf.MapError):
                lf.parse_map(lf.format_map(t, e, []))


class Images(unittest.TestCase):
    def test_images_decode_back_to_the_map(self):
        tiles, entities = small_map(['.,"::O', "@ephb.", "*#%&=."])
        tile_pixels, entity_pixels = lf.map_pixels(tiles, entities)
        self.assertEqual(entity_pixels[0], lf.TRANSPARENT)
        with tempfile.TemporaryDirectory() as tmp:
            paths = (os.path.join(tmp, "t.png"), os.path.join(tmp, "e.png"))
            write_images.make_image(tile_pixels).save(paths[0])
            write_images.make_image(entity_pixels).save(paths[1])
            self.assertEqual(lf.read_images(*paths), (tiles, entities))
            self.assertIsNone(write_images.check(tile_pixels, paths[0]))
            # One cell of the map changed: the check names it.
            changed = list(tile_pixels)
            changed[12 * SIZE + 13] = lf.TILE_CHARS["%"][0] + (255,)
            self.assertIn("(13, 12)", write_images.check(changed, paths[0]))

    def test_shipped_lengths_by_padding(self):
        tiles, entities = small_map(['.,"::O', "@ephb.", "*#%&=."])
        tile_pixels, entity_pixels = lf.map_pixels(tiles, entities)
        with tempfile.TemporaryDirectory() as tmp:
            for name, pixels in (("tiles.png", tile_pixels), ("entities.png", entity_pixels)):
                with self.subTest(name):
                    path = os.path.join(tmp, name)
                    with open(path, "wb") as out:
                        out.write(write_images.file_bytes(pixels, path))
                    self.assertEqual(os.path.getsize(path), write_images.FILE_LENGTHS[name])
                    self.assertIsNone(write_images.check(pixels, path))
                    # The same pixels at another length are told.
                    with open(path, "ab") as out:
                        out.write(b"\0")
                    self.assertIn("bytes, expected", write_images.check(pixels, path))
        data = write_images.png_bytes(write_images.make_image(tile_pixels))
        with self.assertRaises(ValueError):
            write_images.padded(data, len(data) + write_images.CHUNK_OVERHEAD - 1)


class Rules(unittest.TestCase):
    def step(self, rows, steps, expect_rows, eggs=None):
        world = world_of(rows)
        results = [world.step(char) for char in steps]
        self.assertEqual(self.picture(world, len(rows[0]), len(rows)), expect_rows)
        if eggs is not None:
            self.assertEqual(world.eggs_destroyed, eggs)
        return world, results

    @staticmethod
    def picture(world, width, height):
        """The area read back: entities and the player over tiles; 1 2 3 F B hole stages."""
        stage = {rules.NONE: "O", rules.EGG_1: "1", rules.EGG_2: "2", rules.EGG_3: "3",
                 rules.EGG_FULL: "F", rules.BALL_TILE: "B"}
        marks = {rules.EGG: "e", rules.PUSH_EGG: "p", rules.HARD_EGG: "h", rules.BALL: "b"}
        rows = []
        for y in range(10, 10 + height):
            row = ""
            for x in range(10, 10 + width):
                index = world.occupant(x, y)
                if world.player == (x, y):
                    row += "@"
                elif index is not None:
                    row += marks[world.entities[index][0]]
                elif world.wall[y * SIZE + x]:
                    row += "#"
                else:
                    row += stage.get(world.tile(x, y), ".")
            rows.append(row)
        return rows

    def test_push_egg_fills_a_hole_in_four(self):
        self.step(["@pppp.O."], "RR", ["..@ppp1."], eggs=1)
        self.step(["@pppp.O."], "RRRR", ["....@p3."], eggs=3)
        self.step(["@pppp.O."], "RRRRR", [".....@F."], eggs=4)

    def test_ball_then_egg_fills_and_the_egg_step_is_refused(self):
        world, _ = self.step(["@pb.O"], "RR", ["..@pB"], eggs=0)
        self.assertFalse(world.step("R"))
        self.assertEqual(self.picture(world, 5, 1), ["..@.F"])
        self.assertTrue(world.step("R"))
        self.assertEqual(self.picture(world, 5, 1), ["...@F"])
        # The step that drops the egg onto the ball reports false: the player stays.
        world, results = self.step(["@p.B."], "RR", [".@.F."], eggs=1)
        self.assertEqual(results, [True, False])

    def test_ball_smashes_a_hard_egg_and_fills_five_cells(self):
        self.step(["##O#", "@bhO", "##O#"], "R", ["##F#", ".@bF", "##F#"], eggs=1)

    def test_blocked_pushes(self):
        for rows in (["@pe."], ["@ph."], ["@bB."], ["@p#"]):
            with self.subTest(rows[0]):
                world = world_of(rows)
                self.assertFalse(world.step("R"))
                self.assertEqual(world.player, (10, 10))

    def test_player_breaks_plain_eggs_and_pushes_diagonally(self):
        self.step(["@e."], "R", [".@."], eggs=1)
        self.step(["@..", ".p.", "..O"], "3", ["...", ".@.", "..1"], eggs=1)


class Solver(unittest.TestCase):
    def test_push_path_goes_round_to_push(self):
        world = world_of(["....", ".p..", "@..O"])
        path = solve.push_path(world, (11, 11), (13, 12))
        solve.run_steps(world, path)
        self.assertEqual(world.eggs_destroyed, 1)
        self.assertEqual(world.tile(13, 12), rules.EGG_1)
        self.assertIsNone(solve.push_path(world_of(["@p#", "..O"]), (11, 10), (12, 11)))

    def test_route_checkpoints_are_checked_by_the_replay(self):
        world = world_of(["@.e.p.O"])
        lines = solve.compile_route(world.copy(), "# eggs\nbreak 12 10\n# push\nmoves R*3\n")
        self.assertEqual(lines[-1], "#> eggs 2 player 15 10")
        self.assertEqual(solve.replay(world.copy(), "\n".join(lines)), [])
        wrong = "\n".join(lines).replace("#> eggs 2", "#> eggs 3")
        self.assertEqual(len(solve.replay(world.copy(), wrong)), 1)
        with self.assertRaises(solve.RouteError):
            solve.compile_route(world.copy(), "walk 10 20\n")


class Figures(unittest.TestCase):
    def test_committed_level_holds_and_a_recoloured_wall_does_not(self):
        self.assertEqual(check_level.check(lf.TILES_PNG, lf.ENTITIES_PNG), [])
        tiles, entities = lf.read_map()
        tile_pixels, entity_pixels = lf.map_pixels(tiles, entities)
        at = "".join(tiles).index("#", 12 * SIZE)
        tile_pixels[at] = lf.TILE_CHARS["%"][0] + (255,)
        with tempfile.TemporaryDirectory() as tmp:
            paths = (os.path.join(tmp, "t.png"), os.path.join(tmp, "e.png"))
            write_images.make_image(tile_pixels).save(paths[0])
            write_images.make_image(entity_pixels).save(paths[1])
            problems = check_level.check(*paths)
        self.assertEqual(len(problems), 2, problems)
        self.assertTrue(all("tile colour" in p for p in problems))


class GateFrames(unittest.TestCase):
    """The gate framer on a small level: a rock corridor with a pit three cells before its gate,
    a sand corridor with a gate further down, rock walls around both and a deep dirt-wall mass
    below."""

    ROWS = ["###########",
            "#.O..O....#",
            "###########",
            "", "", "", "",
            "#,,,,O,,,,#",
            "###########"]
    GATE_ROCK, PIT, GATE_SAND = (15, 11), (12, 11), (15, 17)

    def level_text(self):
        tiles, entities = small_map([r or "#" * 11 for r in self.ROWS])
        tiles = tiles[:60] + ["=" * SIZE] * (SIZE - 60)
        return lf.format_map(tiles, entities, [])

    def rooms(self, tmp, gates):
        path = os.path.join(tmp, "rooms.txt")
        with open(path, "w") as f:
            f.write("room 10 10 20 18  11 11 19 17  small | # small\n")
            f.writelines(f"gate {x} {y}\n" for x, y in gates)
        return path

    @staticmethod
    def tiles_of(text):
        return lf.parse_map(text)[0]

    def test_frames_keep_every_count_and_a_second_run_changes_nothing(self):
        text = self.level_text()
        with tempfile.TemporaryDirectory() as tmp:
            rooms = self.rooms(tmp, [self.GATE_ROCK, self.GATE_SAND])
            framed, record, changes, tiles, gates = frame_gates.run(text, rooms, [])
            self.assertEqual(frame_gates.count(self.tiles_of(framed)),
                             frame_gates.count(self.tiles_of(text)))
            self.assertEqual(frame_gates.problems_of(tiles, gates), [])
            t = self.tiles_of(framed)
            # Rock floor: sand thresholds; the sand floor takes rock ones, so ground cancels out.
            self.assertEqual((t[11][14], t[11][16], t[17][14], t[17][16]), (",", ",", ".", "."))
            self.assertEqual({t[y][x] for x in (14, 15, 16) for y in (10, 12)}, {"="})
            # The pit and its neighbours stay as they were; the posts' dirt is made up deep down.
            self.assertEqual(t[11][11:14], ".O.")
            reserve = [cell for what, cell, _, _ in changes if what == "reserve"]
            self.assertEqual(len(reserve), 12)
            self.assertTrue(all(y >= 60 for _, y in reserve), reserve)
            again = frame_gates.run(framed, rooms, frame_gates.parse_record(record))
            self.assertEqual(again[:2], (framed, record))

    def test_a_moved_gate_takes_its_frame_along(self):
        text = self.level_text()
        with tempfile.TemporaryDirectory() as tmp:
            first = frame_gates.run(text, self.rooms(tmp, [self.GATE_ROCK, self.GATE_SAND]), [])
            # The rock corridor's gate is now the hole at (12, 11), and (15, 11) a pit; as a
            # merge would, the room's own rework took over one cell of the old frame (a post
            # made floor, another floor cell walled for it).
            rooms = self.rooms(tmp, [self.PIT, self.GATE_SAND])
            merged = [list(row) for row in self.tiles_of(first[0])]
            merged[10][16], merged[11][19] = ".", "#"
            text = lf.format_map(["".join(r) for r in merged], lf.parse_map(text)[1], [])
            moved, _, _, tiles, gates = frame_gates.run(text, rooms,
                                                        frame_gates.parse_record(first[1]))
            # The old frame is gone but for the cell the room took over.
            plain = [list(row) for row in self.tiles_of(self.level_text())]
            plain[10][16], plain[11][19] = ".", "#"
            fresh = frame_gates.run(lf.format_map(["".join(r) for r in plain],
                                                  lf.parse_map(text)[1], []), rooms, [])
            self.assertEqual(moved, fresh[0])
            self.assertEqual(frame_gates.problems_of(tiles, gates), [])
            t = self.tiles_of(moved)
            self.assertEqual(t[11][13:17], ",.O.")
            self.assertEqual(frame_gates.count(t), frame_gates.count(plain))

    def test_the_check_tells_a_bare_gate_and_a_framed_pit(self):
        text = self.level_text()
        with tempfile.TemporaryDirectory() as tmp:
            rooms = self.rooms(tmp, [self.GATE_ROCK, self.GATE_SAND])
            _, gates = frame_gates.read_rooms(rooms)
            bare = [list(row) for row in self.tiles_of(text)]
            problems = frame_gates.problems_of(bare, gates)
            self.assertEqual(len(problems), 4, problems)  # thresholds and posts of both gates
            framed = [list(row) for row in self.tiles_of(frame_gates.run(text, rooms, [])[0])]
            for x, y in frame_gates.thresholds(framed, self.PIT):
                framed[y][x] = '"'
            for x, y in frame_gates.posts(framed, self.PIT):
                framed[y][x] = "%"
            self.assertEqual(frame_gates.problems_of(framed, gates),
                             [f"pit {self.PIT}: framed like a gate"])


class DeadStates(unittest.TestCase):
    """The room search on pictured rooms: (x, y) of the pictures count from (10, 10)."""

    def search(self, rows, exit_cell):
        world = world_of(rows)
        x1 = 10 + max(len(r) for r in rows) - 1
        y1 = 10 + len(rows) - 1
        room = dead_states.Room(world, (10, 10, x1, y1), world.player, exit_cell)
        return dead_states.search(room, 10000)

    def test_a_one_way_corridor_cannot_go_wrong(self):
        states, finished, dead, traps, cut = self.search(["@.p.O"], (13, 10))
        self.assertEqual((finished, len(dead), cut), (1, 0, False))
        self.assertGreater(states, 1)

    def test_an_egg_pushed_into_a_corner_is_found_with_the_push_that_did_it(self):
        # The egg belongs in the hole on the right; pushed up or down into the room's edge it
        # can never come back, and with it the run is lost.
        rows = ["....",
                "@p.O",
                "...."]
        states, finished, dead, traps, cut = self.search(rows, (13, 10))
        self.assertFalse(cut)
        self.assertGreaterEqual(finished, 1)
        self.assertGreater(len(dead), 0)
        shortest = traps[0]
        self.assertEqual(len(shortest), 1, "one wrong push is enough")
        self.assertRegex(shortest[0], r"step [1379UD]")

    def test_the_compiled_search_agrees_with_this_one(self):
        # (room, exit, steps of a solution): a corridor, the corner trap, four eggs filling a
        # gate before the exit, a ball that must smash a hard egg and can be pushed away from it,
        # two push eggs that can trade places, beside a plain egg (alike entities make one state
        # whichever stands where)
        rooms = [
            (["@.p.O"], (13, 10), "RR"),
            (["....", "@p.O", "...."], (13, 10), "RR"),
            (["@pppp.O.."], (18, 10), "RRRRRRRR"),
            ([".....", "@b.h.", "....."], (14, 11), "RRR"),
            (["O...O", "O@p.O", "Oep.O"], (11, 10), "DURRDLL"),
        ]
        binary = dead_states.fast_engine(os.path.join(tempfile.gettempdir(), "vorrel-level-test"))
        for rows, exit_cell, steps in rooms:
            with self.subTest(rows=rows):
                states, finished, dead, traps, _ = self.search(rows, exit_cell)
                world = world_of(rows)
                x1 = 10 + max(len(r) for r in rows) - 1
                room = dead_states.Room(world, (10, 10, x1, 10 + len(rows) - 1), world.player,
                                        exit_cell)
                _, fast = dead_states.fast_search(binary, room, 10000, steps)
                self.assertFalse(fast["cut"])
                self.assertEqual(fast["finished"], finished)
                self.assertEqual(fast["dead"] > 0, len(dead) > 0)
                self.assertEqual(fast["shortest"], len(traps[0]) if traps else None)
                if fast["known_dead"] == 0:
                    self.assertEqual((fast["states"], fast["dead"]), (states, len(dead)))
                # From the solution's own states a wrong single move loses the run exactly
                # where a trap is one move from the start.
                self.assertGreater(fast["passed"], 1)
                self.assertEqual(fast["losing"] > 0, bool(traps) and len(traps[0]) == 1)

    def test_the_compiled_search_gives_the_same_figures_with_two_byte_cells(self):
        # The same rooms with over 255 open cells below them, each walled in alone (no step
        # joins two of them), take the engine's two-byte cells: nothing the player or an egg can
        # reach changes, so neither may any figure.
        rooms = [
            (["@pppp.O.."], (18, 10), "RRRRRRRR"),
            ([".....", "@b.h.", "....."], (14, 11), "RRR"),
            (["O...O", "O@p.O", "Oep.O"], (11, 10), "DURRDLL"),
        ]
        binary = dead_states.fast_engine(os.path.join(tempfile.gettempdir(), "vorrel-level-test"))
        width = 40
        pockets = []
        for row in range(28):
            pockets.append("#" * width if row % 2 == 0 else "".join(
                "." if x % 2 == 1 else "#" for x in range(width)))
        for rows, exit_cell, steps in rooms:
            with self.subTest(rows=rows):
                figures = []
                for extra in ([], ["#" * width] + pockets):
                    picture = [r.ljust(width, "#") if extra else r for r in rows] + extra
                    world = world_of(picture)
                    x1 = 10 + max(len(r) for r in picture) - 1
                    room = dead_states.Room(world, (10, 10, x1, 10 + len(picture) - 1),
                                            world.player, exit_cell)
                    open_cells = sum(1 for x, y in room.cells if not world.wall[y * SIZE + x])
                    self.assertEqual(open_cells >= 255, bool(extra))
                    _, fast = dead_states.fast_search(binary, room, 10000, steps)
                    fast.pop("on_edge")
                    figures.append(fast)
                self.assertEqual(figures[0], figures[1])


class MirroredDesign(unittest.TestCase):
    """design_deep.py's mirror: the arrangement stays symmetric and keeps every count."""

    CELLS = [(x, y) for y in range(3) for x in range(5)]  # column 2 is the axis

    def symmetric(self, contents, pairs):
        return all(contents[i] == contents[j] for i, j in pairs)

    def test_mended_start_and_swaps_keep_symmetry_and_counts(self):
        import collections
        import random
        start = list("#p.O#" "pp..#" "O#.ep")
        # About column 2 of five columns, and the same cells turned about row 2 of five rows.
        turned = [(y, x) for x, y in self.CELLS]
        for cells, rows in ((self.CELLS, False), (turned, True)):
            pairs = design_deep.mirror_pairs(cells, 2, rows)
            self.assertEqual(len(pairs), 9)  # six pairs and the axis' three cells
            self.assertTrue(all(cells[i][1 if rows else 0] + cells[j][1 if rows else 0] == 4
                                for i, j in pairs), rows)
            for seed in range(20):
                rng = random.Random(seed)
                out = design_deep.mirrored(start, cells, pairs, 2, rng, rows)
                self.assertTrue(self.symmetric(out, pairs), seed)
                self.assertEqual(collections.Counter(out), collections.Counter(start), seed)
                for _ in range(50):
                    design_deep.mirror_swap(out, pairs, rng)
                    self.assertTrue(self.symmetric(out, pairs), seed)
                    self.assertEqual(collections.Counter(out), collections.Counter(start), seed)

    def test_counts_that_no_symmetric_arrangement_holds_are_refused(self):
        import random
        cells = [(0, 0), (2, 0)]  # a pair and no column cell: one 'p' and one '.' cannot mirror
        pairs = design_deep.mirror_pairs(cells, 1)
        with self.assertRaises(SystemExit):
            design_deep.mirrored(list("p."), cells, pairs, 1, random.Random(1))
        with self.assertRaises(SystemExit):
            design_deep.mirror_pairs([(0, 0), (1, 0)], 1)  # (0, 0) has no mirror cell


class DesignPicture(unittest.TestCase):
    """The room designer's drawn start: each cell takes a content of the area that the picture's
    character names, an entity with the ground it stood on."""

    def setUp(self):
        tiles, entities = small_map(["bh,.", "#eOp"], ground=":")
        self.area = (10, 10, 13, 11)
        self.cells = design_room.area_cells(self.area)
        self.contents = design_room.read_contents(tiles, entities, self.cells)

    def picture(self, *rows):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write("; a comment line\n" + "\n".join(rows) + "\n")
        self.addCleanup(os.remove, f.name)
        return design_room.from_picture(f.name, self.cells, self.contents, self.area)

    def test_a_rearranged_picture_keeps_every_content(self):
        laid = self.picture("p.Oe", "h,#b")
        self.assertEqual("".join(design_room.symbol(c) for c in laid), "p.Oeh,#b")
        self.assertEqual(sorted(laid), sorted(self.contents))
        self.assertTrue(all(tile == ":" for tile, entity in laid if entity != "."))

    def test_a_picture_that_does_not_hold_what_the_area_holds_is_refused(self):
        for rows in (["p.Oe", "h,#e"],   # a second plain egg, no ball
                     ["p.Oe", "h,.b"],   # a floor cell for the wall
                     ["p.Oe"],           # a row short
                     ["p.Oe.", "h,#b"]):  # a cell too many
            with self.subTest(rows=rows), self.assertRaises(SystemExit):
                self.picture(*rows)


if __name__ == "__main__":
    unittest.main()
