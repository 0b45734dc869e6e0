// SPDX-License-Identifier: MIT
// lost_run.cpp - the lost-run check: after every step, is there still a way to destroy every
// egg?
//
// Every test here over-approximates what the player can still do, so a "lost" verdict is a
// proof: walls never change, holes only ever fill up, and entities only move by being pushed.
//
// 1. Where the player can ever go: the cells reachable from the player in the eight step
//    directions over everything but walls, entities included (they may be broken or pushed away),
//    crossing a hole only once it could be filled: enough push eggs and balls stand in the region
//    to fill it, or a hard egg beside it (in the region, with a ball there too) could be smashed.
//    An egg outside that region can never be reached; a hard egg with no ball in the region can
//    never be smashed.
// 2. Dead cells: a push egg is pushed from the cell behind it to the cell in front of it, both of
//    which must be no wall. Pulling backwards from every open hole over such cells finds every
//    cell from which some pushes could still bring an egg to a hole; a push egg anywhere else
//    stays in play for good.
// 3. Jammed in a corridor: a push egg that cannot move sideways, in front of a straight one-cell
//    corridor (every cell beside it is wall) with no open hole on it and only push eggs and balls
//    standing in it. The egg can move only further along; coming back would need the player in
//    front of it, and the corridor's cells are entered only along it. It is jammed for good when
//    the corridor ends at a wall; or at a plain egg, or a hard egg with a push egg before it, that
//    the player's region with the corridor and the blocker taken out touches nowhere (so the
//    blocker stays for good); or opens onto a dead cell that this region does not reach.
// 4. Gates: the open holes at the edge of where the player walks without crossing holes (the
//    holes at hand) bar eggs that the region of part 1 reaches only across them; the holes at hand
//    that lead to such eggs are gates, and one must be filled from this side. Until a first hole
//    is filled the floor (no wall, no open hole) stays as it is, so that first hole takes only
//    the pushables today's floor leads onto it. When no gate can be filled that way, a pit filled
//    first would have to leave enough pushables for the cheapest gate, and no ball may be able to
//    smash a hard egg (whose five cells of egg ground change the floor); otherwise the way on is
//    closed for good.
#include "lost_run.h"

#include <algorithm>
#include <vector>

#include "context.h"
#include "grid.h"
#include "level_rooms.h"
#include "run_history.h"
#include "controls.h"
#include "panel_scale.h"
#include "text_panel.h"

namespace {

constexpr IVec2 DIRECTIONS[8] = {{-1, 0},  {1, 0}, {0, -1}, {0, 1},
                                 {-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
constexpr IVec2 ORTHOGONAL[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

int index_of(IVec2 c) {
    return c.y * GRID_SIZE + c.x;
}
IVec2 cell_of(int i) {
    return {i % GRID_SIZE, i / GRID_SIZE};
}
IVec2 add(IVec2 a, IVec2 b) {
    return {a.x + b.x, a.y + b.y};
}

// Off the grid counts as wall: nothing ever stands there.
bool is_wall(IVec2 c) {
    return !on_grid(c) || tile_at(c).height == TileHeight::WALL;
}

bool is_open_hole(IVec2 c) {
    return is_hole(tile_at(c).kind);
}

bool is_pushable(EntityKind kind) {
    return kind == EntityKind::PUSH_EGG || kind == EntityKind::BALL;
}

// What stands on each cell: the first live entity in array order, as the rules find occupants.
struct Occupants {
    std::vector<int16_t> at = std::vector<int16_t>(GRID_CELLS, -1);
};

Occupants find_occupants() {
    Occupants occupants;
    for (size_t i = g->entities.size(); i-- > 0;) {
        const Entity& e = g->entities[i];
        if (e.kind != EntityKind::NONE && on_grid(e.pos)) {
            occupants.at[static_cast<size_t>(index_of(e.pos))] = static_cast<int16_t>(i);
        }
    }
    return occupants;
}

EntityKind kind_at(const Occupants& occupants, IVec2 c) {
    const int16_t i = occupants.at[static_cast<size_t>(index_of(c))];
    return i < 0 ? EntityKind::NONE : g->entities[static_cast<size_t>(i)].kind;
}

// The region of part 1, and what stands in it.
struct Region {
    std::vector<uint8_t> in = std::vector<uint8_t>(GRID_CELLS, 0);
    int push_eggs = 0;
    int balls = 0;
};

// Whether the pushables in the region could fill the hole, or a hard egg beside it be smashed.
bool could_open(const Region& region, const Occupants& occupants, IVec2 hole) {
    const int eggs = region.push_eggs;
    const int balls = region.balls;
    bool filled = false;
    switch (tile_at(hole).kind) {
    case TileKind::NONE:
        filled = eggs >= 4 || (eggs >= 1 && balls >= 1);
        break;
    case TileKind::EGG_1:
        filled = eggs >= 3 || balls >= 1;
        break;
    case TileKind::EGG_2:
        filled = eggs >= 2 || balls >= 1;
        break;
    case TileKind::EGG_3:
        filled = eggs + balls >= 1;
        break;
    default: // a ball's hole takes one push egg; a ball cannot enter it
        filled = eggs >= 1;
        break;
    }
    if (filled) return true;
    if (balls == 0) return false;
    for (IVec2 d : ORTHOGONAL) {
        const IVec2 n = add(hole, d);
        if (on_grid(n) && region.in[static_cast<size_t>(index_of(n))] &&
            kind_at(occupants, n) == EntityKind::HARD_EGG)
            return true;
    }
    return false;
}

void enter(Region& region, const Occupants& occupants, std::vector<int>& queue, IVec2 c) {
    region.in[static_cast<size_t>(index_of(c))] = 1;
    queue.push_back(index_of(c));
    const EntityKind kind = kind_at(occupants, c);
    region.push_eggs += kind == EntityKind::PUSH_EGG;
    region.balls += kind == EntityKind::BALL;
}

// Part 1: where the player can ever go, never entering a cell marked in `blocked`.
Region player_region(const Occupants& occupants, const std::vector<uint8_t>& blocked) {
    Region region;
    std::vector<int> queue;
    std::vector<int> holes; // holes met at the region's edge, not yet crossed
    std::vector<uint8_t> met(GRID_CELLS, 0);
    enter(region, occupants, queue, g->player.pos);
    for (;;) {
        while (!queue.empty()) {
            const IVec2 c = cell_of(queue.back());
            queue.pop_back();
            for (IVec2 d : DIRECTIONS) {
                const IVec2 n = add(c, d);
                if (is_wall(n)) continue;
                const auto i = static_cast<size_t>(index_of(n));
                if (region.in[i] || blocked[i] || met[i]) continue;
                if (is_open_hole(n)) {
                    met[i] = 1;
                    holes.push_back(index_of(n));
                } else {
                    enter(region, occupants, queue, n);
                }
            }
        }
        // The region grew, and with it what it holds: look at the holes at its edge again.
        bool crossed = false;
        for (int& h : holes) {
            if (h < 0 || !could_open(region, occupants, cell_of(h))) continue;
            enter(region, occupants, queue, cell_of(h));
            h = -1;
            crossed = true;
        }
        if (!crossed) return region;
    }
}

// Part 2: the cells from which a push egg can still be brought to an open hole.
std::vector<uint8_t> live_cells() {
    std::vector<uint8_t> live(GRID_CELLS, 0);
    std::vector<int> queue;
    for (int i = 0; i < GRID_CELLS; ++i) {
        if (is_open_hole(cell_of(i))) {
            live[static_cast<size_t>(i)] = 1;
            queue.push_back(i);
        }
    }
    while (!queue.empty()) {
        const IVec2 to = cell_of(queue.back());
        queue.pop_back();
        for (IVec2 d : DIRECTIONS) {
            // An egg at `from` pushed by d lands on `to`; the pusher stands behind it.
            const IVec2 from{to.x - d.x, to.y - d.y};
            const IVec2 pusher{from.x - d.x, from.y - d.y};
            if (is_wall(from) || is_wall(pusher)) continue;
            if (!is_open_hole(to) && is_wall(to)) continue;
            const auto i = static_cast<size_t>(index_of(from));
            if (live[i]) continue;
            live[i] = 1;
            queue.push_back(index_of(from));
        }
    }
    return live;
}

// A push egg at c can never be pushed across the axis d: for every other direction, the cell
// behind or the cell in front of it is a wall.
bool held_sideways(IVec2 c, IVec2 d) {
    for (IVec2 s : DIRECTIONS) {
        if ((s.x == d.x && s.y == d.y) || (s.x == -d.x && s.y == -d.y)) continue;
        if (!is_wall(add(c, s)) && !is_wall({c.x - s.x, c.y - s.y})) return false;
    }
    return true;
}

// Every cell around c but the two on the axis d is a wall.
bool walled_corridor(IVec2 c, IVec2 d) {
    for (IVec2 s : DIRECTIONS) {
        if ((s.x == d.x && s.y == d.y) || (s.x == -d.x && s.y == -d.y)) continue;
        if (!is_wall(add(c, s))) return false;
    }
    return true;
}

// Part 3 for the push egg at c moving along d: true when it is jammed for good.
bool jammed(const Occupants& occupants, const std::vector<uint8_t>& live, IVec2 c, IVec2 d) {
    if (!held_sideways(c, d)) return false;
    std::vector<uint8_t> corridor(GRID_CELLS, 0);
    corridor[static_cast<size_t>(index_of(c))] = 1;
    EntityKind front = EntityKind::PUSH_EGG; // the pushable nearest the corridor's end
    IVec2 end = add(c, d);
    for (;; end = add(end, d)) {
        if (is_wall(end)) return true; // and nobody can stand behind the egg to pull
        const EntityKind kind = kind_at(occupants, end);
        if (kind == EntityKind::EGG) break;
        if (kind == EntityKind::HARD_EGG) {
            if (front == EntityKind::BALL) return false; // the ball smashes it
            break;
        }
        if (is_open_hole(end) || end == g->player.pos) return false;
        if (!walled_corridor(end, d)) break;
        if (is_pushable(kind)) front = kind;
        corridor[static_cast<size_t>(index_of(end))] = 1;
    }
    const EntityKind at_end = kind_at(occupants, end);
    if (at_end == EntityKind::NONE) {
        // The corridor opens out. Past its end the egg is lost only where it is dead anyway,
        // and only while the player cannot come round to the end and push it back.
        if (live[static_cast<size_t>(index_of(end))]) return false;
        return !player_region(occupants, corridor).in[static_cast<size_t>(index_of(end))];
    }
    if (is_pushable(at_end)) return false;
    // A plain or hard egg blocks the corridor for as long as nobody reaches a cell beside it.
    corridor[static_cast<size_t>(index_of(end))] = 1;
    const Region region = player_region(occupants, corridor);
    for (IVec2 s : DIRECTIONS) {
        const IVec2 n = add(end, s);
        if (on_grid(n) && region.in[static_cast<size_t>(index_of(n))]) return false;
    }
    return true;
}

// The fewest pushables that fill the hole: a ball makes any hole take one more egg at most.
int fewest_to_fill(TileKind kind, bool ball) {
    switch (kind) {
    case TileKind::NONE:
        return ball ? 2 : 4;
    case TileKind::EGG_1:
        return ball ? 1 : 3;
    case TileKind::EGG_2:
        return ball ? 1 : 2;
    default: // EGG_3, or a ball's hole, which takes one push egg
        return 1;
    }
}

bool is_floor(IVec2 c) {
    return !is_wall(c) && !is_open_hole(c);
}

// The cells from which pushes over today's floor bring a pushable onto the hole.
std::vector<uint8_t> feeders(IVec2 hole) {
    std::vector<uint8_t> feed(GRID_CELLS, 0);
    std::vector<int> queue{index_of(hole)};
    while (!queue.empty()) {
        const IVec2 to = cell_of(queue.back());
        queue.pop_back();
        for (IVec2 d : DIRECTIONS) {
            const IVec2 from{to.x - d.x, to.y - d.y};
            const IVec2 pusher{from.x - d.x, from.y - d.y};
            if (!is_floor(from) || !is_floor(pusher)) continue;
            const auto i = static_cast<size_t>(index_of(from));
            if (feed[i]) continue;
            feed[i] = 1;
            queue.push_back(index_of(from));
        }
    }
    return feed;
}

// The open holes next to where the player walks without crossing any hole.
std::vector<IVec2> holes_at_hand() {
    std::vector<uint8_t> seen(GRID_CELLS, 0);
    std::vector<int> queue{index_of(g->player.pos)};
    std::vector<IVec2> holes;
    seen[static_cast<size_t>(queue.back())] = 1;
    while (!queue.empty()) {
        const IVec2 c = cell_of(queue.back());
        queue.pop_back();
        for (IVec2 d : DIRECTIONS) {
            const IVec2 n = add(c, d);
            if (is_wall(n) || seen[static_cast<size_t>(index_of(n))]) continue;
            seen[static_cast<size_t>(index_of(n))] = 1;
            if (is_open_hole(n)) {
                holes.push_back(n);
            } else {
                queue.push_back(index_of(n));
            }
        }
    }
    return holes;
}

// The pushables on this side that today's floor leads onto the hole.
Region fed_from(const Region& side, IVec2 hole) {
    const std::vector<uint8_t> feed = feeders(hole);
    Region reach;
    for (const Entity& e : g->entities) {
        if (!is_pushable(e.kind) || !on_grid(e.pos)) continue;
        const auto i = static_cast<size_t>(index_of(e.pos));
        if (!side.in[i] || !feed[i]) continue;
        reach.push_eggs += e.kind == EntityKind::PUSH_EGG;
        reach.balls += e.kind == EntityKind::BALL;
    }
    return reach;
}

std::vector<uint8_t> cells_marked(const std::vector<IVec2>& cells) {
    std::vector<uint8_t> marked(GRID_CELLS, 0);
    for (IVec2 c : cells)
        marked[static_cast<size_t>(index_of(c))] = 1;
    return marked;
}

// Part 4: the gate that can no longer be filled, or (-1, -1). `holes` are the holes at hand.
IVec2 lost_gate(const Occupants& occupants, const Region& everywhere,
                const std::vector<IVec2>& holes) {
    constexpr IVec2 NO_CELL{-1, -1};
    std::vector<uint8_t> blocked = cells_marked(holes);
    const Region side = player_region(occupants, blocked);
    // The eggs past the holes at hand, and the holes that lead to them.
    std::vector<size_t> barred;
    bool hard = false;
    for (const Entity& e : g->entities) {
        if (!is_egg(e.kind) || !on_grid(e.pos)) continue;
        const auto i = static_cast<size_t>(index_of(e.pos));
        if (everywhere.in[i] && !side.in[i]) barred.push_back(i);
        hard = hard || (e.kind == EntityKind::HARD_EGG && side.in[i]);
    }
    if (barred.empty() || (hard && side.balls > 0)) return NO_CELL;
    const bool ball = side.balls > 0;
    std::vector<IVec2> gates;
    int cheapest_gate = 5;
    for (IVec2 hole : holes) {
        const auto h = static_cast<size_t>(index_of(hole));
        blocked[h] = 0;
        const Region through = player_region(occupants, blocked);
        blocked[h] = 1;
        bool leads = false;
        for (size_t i : barred)
            leads = leads || through.in[i];
        if (!leads) continue;
        gates.push_back(hole);
        cheapest_gate = std::min(cheapest_gate, fewest_to_fill(tile_at(hole).kind, ball));
    }
    if (gates.empty()) return NO_CELL;
    // The first hole to fill must be filled over today's floor. A gate that can be: not lost. A
    // pit filled first must leave enough pushables for the cheapest gate afterwards.
    const int pushables = side.push_eggs + side.balls;
    for (IVec2 hole : holes) {
        const bool gate = std::find(gates.begin(), gates.end(), hole) != gates.end();
        if (!gate && fewest_to_fill(tile_at(hole).kind, ball) + cheapest_gate > pushables) continue;
        if (could_open(fed_from(side, hole), occupants, hole)) return NO_CELL;
    }
    return gates.front();
}

} // namespace

LostTrap lost_run_check(IVec2* cell) {
    if (g->tiles.size() != static_cast<size_t>(GRID_CELLS)) return LostTrap::NONE;
    const Occupants occupants = find_occupants();
    const Region region = player_region(occupants, std::vector<uint8_t>(GRID_CELLS, 0));
    for (const Entity& e : g->entities) {
        *cell = e.pos;
        if (e.kind == EntityKind::HARD_EGG && region.balls == 0 &&
            region.in[static_cast<size_t>(index_of(e.pos))])
            return LostTrap::NO_BALL;
    }
    for (const Entity& e : g->entities) {
        *cell = e.pos;
        if (is_egg(e.kind) && !region.in[static_cast<size_t>(index_of(e.pos))])
            return LostTrap::UNREACHABLE;
    }
    const std::vector<uint8_t> live = live_cells();
    for (const Entity& e : g->entities) {
        if (e.kind != EntityKind::PUSH_EGG) continue;
        *cell = e.pos;
        if (!live[static_cast<size_t>(index_of(e.pos))]) return LostTrap::DEAD_PUSH_EGG;
        for (IVec2 d : DIRECTIONS) {
            if (jammed(occupants, live, e.pos, d)) return LostTrap::JAMMED;
        }
    }
    *cell = lost_gate(occupants, region, holes_at_hand());
    if (on_grid(*cell)) return LostTrap::GATE;
    return LostTrap::NONE;
}

void lost_run_update() {
    g->lost = lost_run_check(&g->lost_cell);
}

void draw_lost_run_mark() {
    if (g->lost == LostTrap::NONE || !on_grid(g->lost_cell)) return;
    const int dx = g->lost_cell.x - g->player.pos.x;
    const int dy = g->lost_cell.y - g->player.pos.y;
    if (dx * dx + dy * dy >= 144) return; // outside the drawn disc
    // The cell's point of the isometric projection, and a frame around the sprite drawn there.
    const float x = 16.0f * static_cast<float>(g->lost_cell.x - g->lost_cell.y);
    const float y = 8.0f * static_cast<float>(g->lost_cell.x + g->lost_cell.y);
    constexpr Color LOST_MARK{255, 0, 200, 255};
    DrawRectangleLinesEx({x - 16.0f, y - 16.0f, 32.0f, 32.0f}, 2.0f, LOST_MARK);
}

void draw_lost_run_panel() {
    const char* why = nullptr;
    switch (g->lost) {
    case LostTrap::NONE:
        return;
    case LostTrap::UNREACHABLE:
        why = "AN EGG CAN NO LONGER BE REACHED";
        break;
    case LostTrap::DEAD_PUSH_EGG:
        why = "A PUSH EGG CAN NO LONGER REACH A HOLE";
        break;
    case LostTrap::JAMMED:
        why = "A PUSH EGG IS JAMMED FOR GOOD";
        break;
    case LostTrap::NO_BALL:
        why = "NO BALL CAN REACH A HARD EGG";
        break;
    case LostTrap::GATE:
        why = "THE GATE CAN NO LONGER BE FILLED";
        break;
    }
    const int room = room_at(g->lost_cell);
    const char* where = room < 0 ? "" : LEVEL_ROOMS[room].name;
    Panel panel = scaled_panel_style();
    panel.v_align = VAlignment::BOTTOM;
    text_panel(panel,
               scratch_format("THIS RUN IS LOST%s%s: %s\n%s undo   %s restart the room   %s "
                              "restart",
                              room < 0 ? "" : " IN THE ", where, why, control_name(Control::UNDO),
                              control_name(Control::RESTART_ROOM), control_name(Control::RESTART)));
}
