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
//    first would have to leave enough pushables for the cheapest gate; otherwise the way on is
//    closed for good. A ball on this side may smash a hard egg on this side, which makes the
//    holes among its five cells floor: those holes count as floor from the start (never as gates
//    or pits), so a smash changes nothing the proof leans on.
// 5. How many push eggs today's floor leads onto a hole: the plain count takes every push egg
//    on a cell from which pushes over the floor reach the hole. Eggs in a pocket may stand in one
//    another's way (the pusher's cell of one is where the other stands), so when the plain count
//    lies just above what the hole needs, each group of nearby eggs is searched move by move in a
//    small box around it, together with the other push eggs beside it (which only stand in the
//    way: today's floor leads them nowhere near the hole) and with every other entity left out,
//    the player free to come in at any opening of the box (or push from floor outside it) and an
//    egg pushed out of the box counted as brought to the hole. The search can only find more than
//    play brings, never fewer; cut short, or begun with the check's budget spent, it counts the
//    whole group. The smallest groups go first, and a group is searched once a check.
// 6. What never moves again, taken as wall for the rest of the check: an entity outside the
//    region of part 1 (the player never comes beside it); a hard egg that no ball can be pushed
//    onto (a ball moves from the cell behind it, which holds the player or a pushable, onto the
//    cell in front, neither of them wall; it stops in a hole that no push egg can ever reach, as
//    nothing fills that hole behind it); and the push eggs and balls of which each is held on
//    all four axes, by walls, such entities or one another (a push moves the whole row of them
//    along its axis, so it needs no wall past the front and someone behind the rear, on a cell
//    that is not enclosed by walls and the set; a push egg pushed onto a dead cell would stay in
//    play, so a run that can be finished never makes that push). A hard egg that no ball reaches
//    is never smashed; a push egg that never moves never reaches a hole.
// 7. Cells the player cannot get past: before a push egg first moves its cell is not walkable,
//    so where the player walks without crossing holes, that cell taken out, is where its first
//    push comes from. For a push egg in such a cut cell (a depth-first walk from the player over
//    that side finds them), part 5's plain count takes it only when a first push from the
//    player's side brings it onto the hole or a cell from which today's floor leads there.
// 8. Holes with room: every push egg ends in a hole, which takes at most four; push eggs that
//    reach only a few cells can end only in the holes among them, and when they outnumber what
//    those holes take, one is left over whatever the order.
// 9. Eggs shut in by holes: round an egg, the cells that are no wall and no hole make its pen;
//    the player comes in only once a hole at the pen's edge is full, and only the pushables from
//    outside the pen that can reach such a hole can fill it.
//
// The check runs after every step, and most steps only walk: the verdict of the last world is
// kept, and a world that differs from it only by the player's one step keeps it.
#include "lost_run.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <memory>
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

// The walls of the world a check looks at, one byte a cell (made by mark_walls as the check
// starts), and the cells of entities that never move again (part 6), which for the rest of the
// check are walls too: set by mark_fixed, given back by clear_fixed as the check ends.
std::vector<uint8_t> wall_cells(GRID_CELLS, 0);
std::vector<int> fixed_list;

void mark_walls() {
    for (size_t i = 0; i < wall_cells.size(); ++i)
        wall_cells[i] = g->tiles[i].height == TileHeight::WALL;
}

// Off the grid counts as wall: nothing ever stands there. So does an entity that never moves.
inline bool is_wall(IVec2 c) {
    return !on_grid(c) || wall_cells[static_cast<size_t>(c.y * GRID_SIZE + c.x)] != 0;
}

void mark_fixed(IVec2 c) {
    const auto i = static_cast<size_t>(c.y * GRID_SIZE + c.x);
    if (wall_cells[i] != 0) return;
    wall_cells[i] = 1;
    fixed_list.push_back(static_cast<int>(i));
}

void clear_fixed() {
    for (int i : fixed_list)
        wall_cells[static_cast<size_t>(i)] = 0;
    fixed_list.clear();
}

bool is_open_hole(IVec2 c) {
    return is_hole(tile_at(c).kind);
}

bool is_pushable(EntityKind kind) {
    return kind == EntityKind::PUSH_EGG || kind == EntityKind::BALL;
}

// A set of cells for the length of one check. A cell is in the set while its mark equals the
// set's stamp, so emptying it is a new stamp, and the sets are lent from a pool and given back:
// a check neither allocates nor clears a grid's worth of memory (it runs after every push).
struct CellMarks {
    std::vector<uint16_t> mark = std::vector<uint16_t>(GRID_CELLS, 0);
    uint16_t stamp = 0;
};

std::vector<std::unique_ptr<CellMarks>> all_marks;
std::vector<CellMarks*> free_marks;

class Cells {
  public:
    Cells() {
        if (free_marks.empty()) {
            all_marks.push_back(std::make_unique<CellMarks>());
            free_marks.push_back(all_marks.back().get());
        }
        marks_ = free_marks.back();
        free_marks.pop_back();
        if (++marks_->stamp == 0) {
            std::fill(marks_->mark.begin(), marks_->mark.end(), uint16_t{0});
            marks_->stamp = 1;
        }
    }
    Cells(Cells&& other) noexcept : marks_(other.marks_) { other.marks_ = nullptr; }
    Cells(const Cells&) = delete;
    Cells& operator=(const Cells&) = delete;
    Cells& operator=(Cells&& other) noexcept {
        if (this != &other) {
            if (marks_ != nullptr) free_marks.push_back(marks_);
            marks_ = other.marks_;
            other.marks_ = nullptr;
        }
        return *this;
    }
    ~Cells() {
        if (marks_ != nullptr) free_marks.push_back(marks_);
    }
    bool operator[](size_t i) const { return marks_->mark[i] == marks_->stamp; }
    void set(size_t i) { marks_->mark[i] = marks_->stamp; }

  private:
    CellMarks* marks_;
};

// What stands on each cell: the first live entity in array order, as the rules find occupants.
std::vector<int16_t> occupant_of(GRID_CELLS, -1);

struct Occupants {
    Cells known; // cells whose entry in occupant_of is this check's
};

Occupants find_occupants() {
    Occupants occupants;
    for (size_t i = g->entities.size(); i-- > 0;) {
        const Entity& e = g->entities[i];
        if (e.kind != EntityKind::NONE && on_grid(e.pos)) {
            const auto c = static_cast<size_t>(index_of(e.pos));
            occupant_of[c] = static_cast<int16_t>(i);
            occupants.known.set(c);
        }
    }
    return occupants;
}

EntityKind kind_at(const Occupants& occupants, IVec2 c) {
    const auto at = static_cast<size_t>(index_of(c));
    if (!occupants.known[at]) return EntityKind::NONE;
    return g->entities[static_cast<size_t>(occupant_of[at])].kind;
}

// The region of part 1, and what stands in it.
struct Region {
    Cells in;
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
    region.in.set(static_cast<size_t>(index_of(c)));
    queue.push_back(index_of(c));
    const EntityKind kind = kind_at(occupants, c);
    region.push_eggs += kind == EntityKind::PUSH_EGG;
    region.balls += kind == EntityKind::BALL;
}

// Part 1: where the player can ever go, never entering a cell marked in `blocked`. With `stop`
// on the grid it ends as soon as that cell is in (the region only grows, so that settles whether
// it is), and the rest of the region is not whole.
Region player_region(const Occupants& occupants, const Cells& blocked, IVec2 stop = IVec2{-1, -1}) {
    const int stop_at = on_grid(stop) ? index_of(stop) : -1;
    Region region;
    std::vector<int> queue;
    std::vector<int> holes; // holes met at the region's edge, not yet crossed
    Cells met;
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
                    met.set(i);
                    holes.push_back(index_of(n));
                } else {
                    enter(region, occupants, queue, n);
                    if (index_of(n) == stop_at) return region;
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
Cells live_cells() {
    Cells live;
    std::vector<int> queue;
    for (int i = 0; i < GRID_CELLS; ++i) {
        if (is_open_hole(cell_of(i))) {
            live.set(static_cast<size_t>(i));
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
            live.set(i);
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
bool jammed(const Occupants& occupants, const Cells& live, IVec2 c, IVec2 d) {
    if (!held_sideways(c, d)) return false;
    Cells corridor;
    corridor.set(static_cast<size_t>(index_of(c)));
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
        corridor.set(static_cast<size_t>(index_of(end)));
    }
    const EntityKind at_end = kind_at(occupants, end);
    if (at_end == EntityKind::NONE) {
        // The corridor opens out. Past its end the egg is lost only where it is dead anyway,
        // and only while the player cannot come round to the end and push it back.
        if (live[static_cast<size_t>(index_of(end))]) return false;
        return !player_region(occupants, corridor, end).in[static_cast<size_t>(index_of(end))];
    }
    if (is_pushable(at_end)) return false;
    // A plain or hard egg blocks the corridor for as long as nobody reaches a cell beside it.
    corridor.set(static_cast<size_t>(index_of(end)));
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

// Holes beside a hard egg that a ball on this side may smash: the smash makes them floor, so
// part 4 takes them as floor already (set and cleared by lost_gate).
std::vector<uint8_t> soft_holes(GRID_CELLS, 0);

bool is_soft(IVec2 c) {
    return soft_holes[static_cast<size_t>(index_of(c))] != 0;
}

bool is_floor(IVec2 c) {
    return !is_wall(c) && (!is_open_hole(c) || is_soft(c));
}

// The cells from which pushes over today's floor bring a pushable onto the hole.
// Only cells of `side` take part: past the holes at hand nobody stands to push, and a floor cell
// beside `side` is in it, so no way onto the hole leaves it.
Cells feeders(const Cells& side, IVec2 hole) {
    Cells feed;
    std::vector<int> queue{index_of(hole)};
    while (!queue.empty()) {
        const IVec2 to = cell_of(queue.back());
        queue.pop_back();
        for (IVec2 d : DIRECTIONS) {
            const IVec2 from{to.x - d.x, to.y - d.y};
            const IVec2 pusher{from.x - d.x, from.y - d.y};
            if (!is_floor(from) || !is_floor(pusher)) continue;
            const auto i = static_cast<size_t>(index_of(from));
            if (feed[i] || !side[i] || !side[static_cast<size_t>(index_of(pusher))]) continue;
            feed.set(i);
            queue.push_back(index_of(from));
        }
    }
    return feed;
}

// Part 7: the cells of this side that the player cannot get past while an egg stands on them.
// Before a push egg first moves its cell is not walkable, so the player stands only where this
// side reaches without that cell, and pushes the egg first from there. A depth-first walk over
// this side from the player finds the cut cells (taking one out parts some of its neighbours
// from the player) with, for each cell, the order the walk met it in, the lowest order its subtree
// reaches by one step back up, the last order in its subtree and its parent.
struct CutWalk {
    bool ready = false;
    Cells seen, cut;
    std::vector<int> order = std::vector<int>(GRID_CELLS, 0);
    std::vector<int> low = std::vector<int>(GRID_CELLS, 0);
    std::vector<int> last = std::vector<int>(GRID_CELLS, 0);
    std::vector<int> parent = std::vector<int>(GRID_CELLS, -1);
    std::vector<std::pair<int, int>> stack; // a cell and the next direction to try from it
};
CutWalk cuts;

void walk_cuts(const Cells& side) {
    cuts.seen = Cells();
    cuts.cut = Cells();
    cuts.ready = true;
    int time = 0;
    auto visit = [&](int c, int from) {
        cuts.seen.set(static_cast<size_t>(c));
        cuts.order[static_cast<size_t>(c)] = cuts.low[static_cast<size_t>(c)] = ++time;
        cuts.parent[static_cast<size_t>(c)] = from;
        cuts.stack.emplace_back(c, 0);
    };
    cuts.stack.clear();
    visit(index_of(g->player.pos), -1);
    while (!cuts.stack.empty()) {
        const size_t top = cuts.stack.size() - 1;
        const int c = cuts.stack[top].first;
        const auto ci = static_cast<size_t>(c);
        if (cuts.stack[top].second < 8) {
            const IVec2 n = add(cell_of(c), DIRECTIONS[cuts.stack[top].second++]);
            if (!on_grid(n) || !side[static_cast<size_t>(index_of(n))]) continue;
            const int ni = index_of(n);
            if (!cuts.seen[static_cast<size_t>(ni)]) {
                visit(ni, c);
            } else if (ni != cuts.parent[ci]) {
                cuts.low[ci] = std::min(cuts.low[ci], cuts.order[static_cast<size_t>(ni)]);
            }
            continue;
        }
        cuts.last[ci] = time;
        cuts.stack.pop_back();
        if (cuts.stack.empty()) break;
        const auto up = static_cast<size_t>(cuts.stack.back().first);
        cuts.low[up] = std::min(cuts.low[up], cuts.low[ci]);
        // The player's own cell never holds an egg: a cut there does not matter.
        if (cuts.low[ci] >= cuts.order[up] && cuts.parent[up] >= 0) cuts.cut.set(up);
    }
}

// Whether the cell next to the cut cell e can be reached only across e.
bool cut_off(IVec2 e, IVec2 n) {
    const auto ei = static_cast<size_t>(index_of(e));
    const auto ni = static_cast<size_t>(index_of(n));
    if (!cuts.seen[ni] || cuts.order[ni] <= cuts.order[ei] || cuts.order[ni] > cuts.last[ei])
        return false; // not below e in the walk: joined to the player some other way
    int child = index_of(n);
    while (cuts.parent[static_cast<size_t>(child)] != index_of(e))
        child = cuts.parent[static_cast<size_t>(child)];
    return cuts.low[static_cast<size_t>(child)] >= cuts.order[ei];
}

// Whether the push egg at e, in a cut cell, can be brought onto the hole: its first push must be
// from a cell the player reaches without crossing e, onto the hole or a cell that feeds it.
bool feeds_from_cut(IVec2 e, IVec2 hole, const Cells& side, const Cells& feed) {
    for (IVec2 d : DIRECTIONS) {
        const IVec2 pusher{e.x - d.x, e.y - d.y}, to = add(e, d);
        if (!is_floor(pusher) || !side[static_cast<size_t>(index_of(pusher))]) continue;
        if (cut_off(e, pusher)) continue;
        if (to == hole || (is_floor(to) && feed[static_cast<size_t>(index_of(to))])) return true;
    }
    return false;
}

// Part 5: how many push eggs of one group today's floor can still bring onto the hole (or out
// of the group's box), searched move by move. Only the group's own eggs take part: every other
// entity is left out, which only frees the way. The player may come in by every cell of the
// box's edge that opens onto floor outside it, and push an egg on the edge from floor outside.
// An egg pushed out of the box onto floor counts as delivered; one pushed into another hole is
// gone (until a first hole fills, holes stay holes). So the search may find more than play can
// bring, never fewer; when it runs out of room it says the whole group.
constexpr int BOX = 15;          // the widest box searched (its cells and OUT fit in a byte)
constexpr int GROUP_MOST = 6;    // the most eggs a group may hold
constexpr int GROUP_REACH = 2;   // eggs this close (in steps) search together
constexpr int STATES_MOST = 256; // the most states one search visits
// The most states all searches of one check visit, and how far above what a hole needs the plain
// count may lie for its groups to be searched at all: searching less only weakens the proof.
constexpr int CHECK_STATES_MOST = 256;
constexpr int SEARCH_MARGIN = 2;
constexpr uint8_t OUT = 255; // no cell: a gone egg, a player outside the box

enum class Ground : uint8_t {
    WALL,
    FLOOR,
    HOLE,
    HOLE_STAYS,
    PIT,
    PIT_STAYS
};

// What a pushed egg meets on the cell: a hole of kind BALL consumes it but holds the chain.
Ground ground_for(IVec2 c, IVec2 hole) {
    if (is_wall(c)) return Ground::WALL;
    if (is_floor(c)) return Ground::FLOOR;
    const bool stays = tile_at(c).kind == TileKind::BALL;
    if (c == hole) return stays ? Ground::HOLE_STAYS : Ground::HOLE;
    return stays ? Ground::PIT_STAYS : Ground::PIT;
}

struct DeliverySearch {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    IVec2 hole{};
    std::array<Ground, BOX * BOX> ground{};
    std::array<uint8_t, BOX * BOX> opening{}; // floor at the edge, next to floor outside
    int eggs = 0;
    // visited states: an open-addressing table of keys (0 empty), and the stack to visit
    std::array<uint64_t, 2 * STATES_MOST> seen{};
    int budget = 0; // states the check may still visit
    std::vector<uint64_t> stack;
    std::vector<size_t> used; // the slots of `seen` this search filled, emptied after it
    std::array<uint8_t, BOX * BOX> occupied{};
    std::array<uint8_t, BOX * BOX> area{};
    std::array<uint8_t, BOX * BOX> queue{};
    struct Push {
        uint8_t from; // the player's cell, OUT outside the box
        int tx, ty;   // the egg pushed
        IVec2 d;
    };
    std::vector<Push> pushes;

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }

    // Key: the egg cells sorted (OUT for gone), the player's cell, and the number delivered.
    static uint64_t key_of(std::array<uint8_t, GROUP_MOST> cells, uint8_t player, int delivered) {
        std::sort(cells.begin(), cells.end());
        uint64_t k = static_cast<uint64_t>(delivered) + 1;
        k = k << 8 | player;
        for (uint8_t c : cells)
            k = k << 8 | c;
        return k;
    }

    // false when the table is full
    bool visit(uint64_t k) {
        const size_t mask = seen.size() - 1;
        for (size_t s = (k * 0x9e3779b97f4a7c15ull) >> 40 & mask, n = 0; n < seen.size();
             s = (s + 1) & mask, ++n) {
            if (seen[s] == k) return true;
            if (seen[s] == 0) {
                if (stack.size() >= STATES_MOST || budget <= 0) return false;
                --budget;
                seen[s] = k;
                used.push_back(s);
                stack.push_back(k);
                return true;
            }
        }
        return false;
    }

    // The smallest cell of the player's walk from `from`, as the state names it.
    uint8_t walk_from(uint8_t from) {
        if (from == OUT) return OUT;
        area.fill(0);
        int head = 0, tail = 0;
        queue[static_cast<size_t>(tail++)] = from;
        area[from] = 1;
        uint8_t least = from;
        while (head < tail) {
            const int c = queue[static_cast<size_t>(head++)];
            for (IVec2 d : DIRECTIONS) {
                const int x = c % w + d.x, y = c / w + d.y;
                if (!inside(x, y)) continue;
                const auto n = static_cast<size_t>(y * w + x);
                if (area[n] || occupied[n] || ground[n] != Ground::FLOOR) continue;
                area[n] = 1;
                queue[static_cast<size_t>(tail++)] = static_cast<uint8_t>(n);
                least = std::min(least, static_cast<uint8_t>(n));
            }
        }
        return least;
    }

    // The player's cells: the walk from the player and from every opening.
    void walk_all(uint8_t player) {
        area.fill(0);
        int head = 0, tail = 0;
        auto start = [&](size_t c) {
            if (area[c] || occupied[c] || ground[c] != Ground::FLOOR) return;
            area[c] = 1;
            queue[static_cast<size_t>(tail++)] = static_cast<uint8_t>(c);
        };
        if (player != OUT) start(player);
        for (size_t c = 0; c < static_cast<size_t>(w * h); ++c)
            if (opening[c]) start(c);
        while (head < tail) {
            const int c = queue[static_cast<size_t>(head++)];
            for (IVec2 d : DIRECTIONS) {
                const int x = c % w + d.x, y = c / w + d.y;
                if (inside(x, y)) start(static_cast<size_t>(y * w + x));
            }
        }
    }

    // The most eggs delivered, up to `enough`; -1 when the search ran out of room.
    int run(const std::vector<IVec2>& group, int enough) {
        const int got = search(group, enough);
        for (size_t s : used)
            seen[s] = 0;
        used.clear();
        return got;
    }

    int search(const std::vector<IVec2>& group, int enough) {
        std::array<uint8_t, GROUP_MOST> cells;
        cells.fill(OUT);
        eggs = static_cast<int>(group.size());
        for (int i = 0; i < eggs; ++i)
            cells[static_cast<size_t>(i)] = static_cast<uint8_t>(
                (group[static_cast<size_t>(i)].y - y0) * w + group[static_cast<size_t>(i)].x - x0);
        const IVec2 p = g->player.pos;
        uint8_t player = OUT;
        occupied.fill(0);
        for (uint8_t c : cells)
            if (c != OUT) occupied[c] = 1;
        if (inside(p.x - x0, p.y - y0))
            player = walk_from(static_cast<uint8_t>((p.y - y0) * w + p.x - x0));
        stack.clear();
        if (!visit(key_of(cells, player, 0))) return -1; // the check's budget is spent
        int best = 0;
        size_t next = 0;
        while (next < stack.size()) {
            const uint64_t k = stack[next++];
            for (int i = 0; i < GROUP_MOST; ++i)
                cells[static_cast<size_t>(i)] =
                    static_cast<uint8_t>(k >> (8 * (GROUP_MOST - 1 - i)));
            const uint8_t at = static_cast<uint8_t>(k >> (8 * GROUP_MOST));
            const int delivered = static_cast<int>(k >> (8 * GROUP_MOST + 8)) - 1;
            occupied.fill(0);
            for (uint8_t c : cells)
                if (c != OUT) occupied[c] = 1;
            walk_all(at);
            // The pushes: from every cell the player walks to, and onto an egg at the box's edge
            // from floor outside it, where the player may stand too.
            pushes.clear();
            for (int c = 0; c < w * h; ++c) {
                if (!area[static_cast<size_t>(c)]) continue;
                for (IVec2 d : DIRECTIONS) {
                    const int tx = c % w + d.x, ty = c / w + d.y;
                    if (inside(tx, ty) && occupied[static_cast<size_t>(ty * w + tx)])
                        pushes.push_back({static_cast<uint8_t>(c), tx, ty, d});
                }
            }
            for (uint8_t e : cells) {
                if (e == OUT) continue;
                const int ex0 = e % w, ey0 = e / w;
                if (ex0 != 0 && ey0 != 0 && ex0 != w - 1 && ey0 != h - 1) continue;
                for (IVec2 d : DIRECTIONS) {
                    const int px = ex0 - d.x, py = ey0 - d.y;
                    if (inside(px, py) || ground_for({x0 + px, y0 + py}, hole) != Ground::FLOOR)
                        continue;
                    pushes.push_back({OUT, ex0, ey0, d});
                }
            }
            for (const Push& push : pushes) {
                const int tx = push.tx, ty = push.ty;
                const IVec2 d = push.d;
                // The chain in front of the player, and what its front meets.
                int ex = tx, ey = ty;
                while (inside(ex, ey) && occupied[static_cast<size_t>(ey * w + ex)]) {
                    ex += d.x;
                    ey += d.y;
                }
                const IVec2 end{x0 + ex, y0 + ey};
                Ground meets = inside(ex, ey) ? ground[static_cast<size_t>(ey * w + ex)]
                                              : ground_for(end, hole);
                if (meets == Ground::WALL) continue;
                const bool leaves = !inside(ex, ey) && meets == Ground::FLOOR;
                const bool stays = meets == Ground::HOLE_STAYS || meets == Ground::PIT_STAYS;
                const bool into_hole = meets == Ground::HOLE || meets == Ground::HOLE_STAYS;
                const auto front = static_cast<uint8_t>((ey - d.y) * w + ex - d.x);
                std::array<uint8_t, GROUP_MOST> moved = cells;
                for (uint8_t& m : moved) {
                    if (m == OUT) continue;
                    if (m == front && meets != Ground::FLOOR) {
                        m = OUT;
                    } else if (m == front && leaves) {
                        m = OUT;
                    } else if (!stays) {
                        // every egg of the chain moves one cell on
                        const int mx = m % w, my = m / w;
                        bool in_chain = false;
                        for (int sx = tx, sy = ty;
                             inside(sx, sy) && occupied[static_cast<size_t>(sy * w + sx)];
                             sx += d.x, sy += d.y)
                            in_chain = in_chain || (sx == mx && sy == my);
                        if (in_chain) m = static_cast<uint8_t>((my + d.y) * w + mx + d.x);
                    }
                }
                const int got = delivered + (into_hole || leaves);
                best = std::max(best, got);
                if (best >= enough) return best;
                occupied.fill(0);
                for (uint8_t m : moved)
                    if (m != OUT) occupied[m] = 1;
                const uint8_t now = stays ? push.from : static_cast<uint8_t>(ty * w + tx);
                const uint8_t walk = walk_from(now);
                if (!visit(key_of(moved, walk, got))) return -1;
                occupied.fill(0);
                for (uint8_t m : cells)
                    if (m != OUT) occupied[m] = 1;
            }
        }
        return best;
    }
};

// The groups this check has searched already, with their counts (emptied with the budget).
struct SearchedGroup {
    std::vector<IVec2> cells; // in reading order
    int own = 0;
    IVec2 hole{};
    int got = 0;
};
std::vector<SearchedGroup> searched_groups;

// The most push eggs of the group that today's floor can still bring onto the hole, at most
// `own` (the group's eggs that today's floor leads there; the rest only stand in the way); `own`
// when the group is too large or too spread out to search.
DeliverySearch delivery_search;
int deliverable(const std::vector<IVec2>& group, IVec2 hole, int own) {
    const int size = static_cast<int>(group.size());
    // Too many or too spread out with the eggs that only stand in the way: the group alone.
    const auto alone = [&] {
        return size > own ? deliverable({group.begin(), group.begin() + own}, hole, own) : own;
    };
    if (size > GROUP_MOST) return alone();
    int x0 = GRID_SIZE, y0 = GRID_SIZE, x1 = -1, y1 = -1;
    for (IVec2 c : group) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    x0 = std::max(0, x0 - GROUP_REACH);
    y0 = std::max(0, y0 - GROUP_REACH);
    x1 = std::min(GRID_SIZE - 1, x1 + GROUP_REACH);
    y1 = std::min(GRID_SIZE - 1, y1 + GROUP_REACH);
    if (x1 - x0 + 1 > BOX || y1 - y0 + 1 > BOX) return alone();
    delivery_search.x0 = x0;
    delivery_search.y0 = y0;
    delivery_search.w = x1 - x0 + 1;
    delivery_search.h = y1 - y0 + 1;
    delivery_search.hole = hole;
    for (int y = 0; y < delivery_search.h; ++y) {
        for (int x = 0; x < delivery_search.w; ++x) {
            const auto i = static_cast<size_t>(y * delivery_search.w + x);
            delivery_search.ground[i] = ground_for({x0 + x, y0 + y}, hole);
            delivery_search.opening[i] = 0;
            const bool edge =
                x == 0 || y == 0 || x == delivery_search.w - 1 || y == delivery_search.h - 1;
            if (!edge || delivery_search.ground[i] != Ground::FLOOR) continue;
            for (IVec2 d : DIRECTIONS) {
                const int ox = x + d.x, oy = y + d.y;
                if (delivery_search.inside(ox, oy)) continue;
                if (ground_for({x0 + ox, y0 + oy}, hole) == Ground::FLOOR)
                    delivery_search.opening[i] = 1;
            }
        }
    }
    // The search sees the hole only where it lies in the box or beside it: farther off, the
    // same group gives the same count for every hole, so the check searches it once.
    const bool near = hole.x >= x0 - 1 && hole.x <= x1 + 1 && hole.y >= y0 - 1 && hole.y <= y1 + 1;
    SearchedGroup key{group, own, near ? hole : IVec2{-1, -1}, 0};
    std::sort(key.cells.begin(), key.cells.end(),
              [](IVec2 a, IVec2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    for (const SearchedGroup& done : searched_groups)
        if (done.cells == key.cells && done.own == own && done.hole == key.hole) return done.got;
    const int got = delivery_search.run(group, own);
    key.got = got < 0 ? own : std::min(got, own);
    searched_groups.push_back(key);
    return key.got;
}

// The pushables on this side that today's floor leads onto the hole: the balls, and as many push
// eggs as the search of each group of them (part 5) can bring there. `need` is the fewest the
// hole takes: groups are searched only when the plain count lies close above it.
Region fed_from(const Region& side, IVec2 hole, int need) {
    const Cells feed = feeders(side.in, hole);
    Region reach;
    std::vector<IVec2> eggs, others; // push eggs that today's floor leads onto the hole, and not
    for (const Entity& e : g->entities) {
        if (!is_pushable(e.kind) || !on_grid(e.pos)) continue;
        const auto i = static_cast<size_t>(index_of(e.pos));
        if (!side.in[i]) continue;
        if (!feed[i]) {
            if (e.kind == EntityKind::PUSH_EGG) others.push_back(e.pos);
        } else if (e.kind == EntityKind::BALL) {
            reach.balls += 1;
        } else {
            eggs.push_back(e.pos);
        }
    }
    reach.push_eggs = static_cast<int>(eggs.size());
    if (reach.push_eggs + reach.balls < need ||
        reach.push_eggs + reach.balls > need + SEARCH_MARGIN)
        return reach;
    // Part 7, only where the count is close: an egg in a cut cell first pushed from the
    // player's side only, or it only stands in the way.
    if (!cuts.ready) walk_cuts(side.in);
    for (size_t k = eggs.size(); k-- > 0;) {
        const IVec2 e = eggs[k];
        if (!cuts.cut[static_cast<size_t>(index_of(e))] || feeds_from_cut(e, hole, side.in, feed))
            continue;
        others.push_back(e);
        eggs.erase(eggs.begin() + static_cast<std::ptrdiff_t>(k));
    }
    reach.push_eggs = static_cast<int>(eggs.size());
    if (reach.push_eggs + reach.balls < need) return reach;
    // Groups of eggs near one another, each searched on its own, with the other push eggs next
    // to them: these stand in the way (an egg that can only drop into a pit may hold the cell
    // the player must push another from), but only the group's own count.
    reach.push_eggs = 0;
    std::vector<uint8_t> taken(eggs.size(), 0);
    auto near = [](IVec2 a, IVec2 b) {
        return std::abs(a.x - b.x) <= GROUP_REACH && std::abs(a.y - b.y) <= GROUP_REACH;
    };
    struct Group {
        std::vector<IVec2> cells; // its own eggs first, then the others beside them
        int own = 0;
    };
    std::vector<Group> groups;
    for (size_t first = 0; first < eggs.size(); ++first) {
        if (taken[first]) continue;
        Group group{{eggs[first]}, 0};
        taken[first] = 1;
        for (size_t at = 0; at < group.cells.size(); ++at) {
            for (size_t j = 0; j < eggs.size(); ++j) {
                if (taken[j] || !near(eggs[j], group.cells[at])) continue;
                taken[j] = 1;
                group.cells.push_back(eggs[j]);
            }
        }
        group.own = static_cast<int>(group.cells.size());
        for (IVec2 other : others) {
            bool beside = false;
            for (int k = 0; k < group.own; ++k)
                beside = beside || near(other, group.cells[static_cast<size_t>(k)]);
            if (beside) group.cells.push_back(other);
        }
        groups.push_back(std::move(group));
    }
    // The smallest groups first: they search quickest, and the check's budget is shared.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return a.cells.size() < b.cells.size();
    });
    for (const Group& group : groups)
        reach.push_eggs += deliverable(group.cells, hole, group.own);
    return reach;
}

Cells cells_marked(const std::vector<IVec2>& cells) {
    Cells marked;
    for (IVec2 c : cells)
        marked.set(static_cast<size_t>(index_of(c)));
    return marked;
}

// Part 4 with the soft holes marked: `holes` are the holes at hand that are not soft, `side`
// where the player walks without crossing them.
IVec2 lost_gate_with(const Occupants& occupants, const Region& everywhere, const Region& side,
                     const std::vector<IVec2>& holes) {
    constexpr IVec2 NO_CELL{-1, -1};
    // The eggs past the holes at hand, and the parts of the level past them, each numbered.
    // part_of[i] holds cell i's part where `parted` has it.
    static std::vector<int> part_of(GRID_CELLS, 0);
    Cells parted;
    auto part = [&](size_t i) { return parted[i] ? part_of[i] : 0; };
    std::vector<int> queue;
    int parts = 0;
    std::vector<uint8_t> barred_part(1, 0);
    for (int start = 0; start < GRID_CELLS; ++start) {
        const auto s0 = static_cast<size_t>(start);
        if (!everywhere.in[s0] || side.in[s0] || part(s0)) continue;
        part_of[s0] = ++parts;
        parted.set(s0);
        barred_part.push_back(0);
        queue.assign(1, start);
        while (!queue.empty()) {
            const IVec2 c = cell_of(queue.back());
            queue.pop_back();
            for (IVec2 d : DIRECTIONS) {
                const IVec2 n = add(c, d);
                if (!on_grid(n)) continue;
                const auto i = static_cast<size_t>(index_of(n));
                if (!everywhere.in[i] || side.in[i] || part(i)) continue;
                part_of[i] = parts;
                parted.set(i);
                queue.push_back(index_of(n));
            }
        }
    }
    bool barred = false;
    for (const Entity& e : g->entities) {
        if (!is_egg(e.kind) || !on_grid(e.pos)) continue;
        const int p = part(static_cast<size_t>(index_of(e.pos)));
        if (p == 0) continue;
        barred_part[static_cast<size_t>(p)] = 1;
        barred = true;
    }
    if (!barred) return NO_CELL;
    const bool ball = side.balls > 0;
    // The gates: holes at hand that open onto a part holding barred eggs. (A hole that leads
    // there only by way of another hole at hand counts too; more gates only weaken the proof.)
    std::vector<uint8_t> is_gate(holes.size(), 0);
    IVec2 first_gate{-1, -1};
    bool named_gate = false;
    int cheapest_gate = 5;
    for (size_t k = 0; k < holes.size(); ++k) {
        const int p = part(static_cast<size_t>(index_of(holes[k])));
        bool leads = p != 0 && barred_part[static_cast<size_t>(p)];
        for (IVec2 d : DIRECTIONS) {
            const IVec2 n = add(holes[k], d);
            if (!on_grid(n)) continue;
            const int q = part(static_cast<size_t>(index_of(n)));
            leads = leads || (q != 0 && barred_part[static_cast<size_t>(q)]);
        }
        if (!leads) continue;
        is_gate[k] = 1;
        // The cell the panel's mark frames: a gate the level names (rooms.txt), else the first.
        bool named = false;
        for (IVec2 gate : LEVEL_GATES)
            named = named || gate == holes[k];
        if (!on_grid(first_gate) || (named && !named_gate)) first_gate = holes[k];
        named_gate = named_gate || named;
        cheapest_gate = std::min(cheapest_gate, fewest_to_fill(tile_at(holes[k]).kind, ball));
    }
    if (!on_grid(first_gate)) return NO_CELL;
    // The first hole to fill must be filled over today's floor. A gate that can be: not lost. A
    // pit filled first must leave enough pushables for the cheapest gate afterwards.
    // The gates first: in a run that goes on, one of them usually can be filled.
    const int pushables = side.push_eggs + side.balls;
    for (int gates = 1; gates >= 0; --gates) {
        for (size_t k = 0; k < holes.size(); ++k) {
            const IVec2 hole = holes[k];
            if (is_gate[k] != gates) continue;
            if (!gates && fewest_to_fill(tile_at(hole).kind, ball) + cheapest_gate > pushables)
                continue;
            const int need = fewest_to_fill(tile_at(hole).kind, ball);
            if (could_open(fed_from(side, hole, need), occupants, hole)) return NO_CELL;
        }
    }
    return first_gate;
}

// Part 4: the gate that can no longer be filled, or (-1, -1). `at_hand` are the holes at hand.
IVec2 lost_gate(const Occupants& occupants, const Region& everywhere) {
    // Where the player walks without crossing a hole. A ball there may smash a hard egg there:
    // the holes among its five cells count as floor, and this side may grow through them, so
    // again until nothing changes.
    std::vector<IVec2> open;
    for (int i = 0; i < GRID_CELLS; ++i)
        if (is_open_hole(cell_of(i))) open.push_back(cell_of(i));
    std::vector<int> softened;
    std::vector<IVec2> firm = open; // the open holes that are not soft
    delivery_search.budget = CHECK_STATES_MOST;
    searched_groups.clear();
    cuts.ready = false;
    Region side = player_region(occupants, cells_marked(firm));
    for (bool grew = side.balls > 0; grew;) {
        grew = false;
        for (const Entity& e : g->entities) {
            if (e.kind != EntityKind::HARD_EGG || !side.in[static_cast<size_t>(index_of(e.pos))])
                continue;
            for (IVec2 d :
                 {IVec2{0, 0}, ORTHOGONAL[0], ORTHOGONAL[1], ORTHOGONAL[2], ORTHOGONAL[3]}) {
                const IVec2 c = add(e.pos, d);
                if (!on_grid(c) || !is_open_hole(c) || is_soft(c)) continue;
                soft_holes[static_cast<size_t>(index_of(c))] = 1;
                softened.push_back(index_of(c));
                grew = true;
            }
        }
        if (!grew) break;
        firm.clear();
        for (IVec2 h : open)
            if (!is_soft(h)) firm.push_back(h);
        side = player_region(occupants, cells_marked(firm));
    }
    // The holes at hand: the firm holes beside this side. The first hole to fill is one of them.
    std::vector<IVec2> holes;
    for (IVec2 h : firm) {
        bool beside = false;
        for (IVec2 d : DIRECTIONS) {
            const IVec2 n = add(h, d);
            beside = beside || (on_grid(n) && side.in[static_cast<size_t>(index_of(n))]);
        }
        if (beside) holes.push_back(h);
    }
    const IVec2 found = lost_gate_with(occupants, everywhere, side, holes);
    for (int i : softened)
        soft_holes[static_cast<size_t>(i)] = 0;
    return found;
}

// Part 6: the cells some pushable of the kind, from the player's region, can ever stand on. A
// pushable moves only when pushed, from the cell behind it (where the player or the pushable
// pushing it stands) onto the cell in front of it, so neither is a wall; other entities are passed
// over, as they may move away. A ball stops in a hole that no push egg ever reaches (it cannot
// fill up behind it, so nothing stands on it either); every other hole is passed over, as it may
// fill up first.
Cells reach_of(const Region& region, EntityKind kind, const Cells* egg_reach) {
    auto sealed = [&](IVec2 c) {
        const TileKind k = tile_at(c).kind;
        return egg_reach != nullptr && (k == TileKind::NONE || k == TileKind::BALL) &&
               !(*egg_reach)[static_cast<size_t>(index_of(c))];
    };
    Cells cells;
    std::vector<int> queue;
    for (const Entity& e : g->entities) {
        if (e.kind != kind || !on_grid(e.pos)) continue;
        const auto i = static_cast<size_t>(index_of(e.pos));
        if (!region.in[i] || cells[i] || is_wall(e.pos)) continue;
        cells.set(i);
        queue.push_back(index_of(e.pos));
    }
    while (!queue.empty()) {
        const IVec2 c = cell_of(queue.back());
        queue.pop_back();
        for (IVec2 d : DIRECTIONS) {
            const IVec2 to = add(c, d), pusher{c.x - d.x, c.y - d.y};
            if (is_wall(to) || is_wall(pusher) || sealed(pusher)) continue;
            const auto i = static_cast<size_t>(index_of(to));
            if (cells[i]) continue;
            cells.set(i);
            if (!sealed(to)) queue.push_back(index_of(to));
        }
    }
    return cells;
}

// The pushables still taken as frozen while part 6 looks for them (set and cleared there).
std::vector<uint8_t> frozen_cells(GRID_CELLS, 0);

bool is_frozen(IVec2 c) {
    return on_grid(c) && frozen_cells[static_cast<size_t>(index_of(c))] != 0;
}

// A cell nobody can ever stand on while the frozen pushables stay: empty, not the player's, and
// every cell around it is a wall, a fixed entity or a frozen pushable (the player cannot step in,
// and nothing can be pushed in to push from there).
bool enclosed(const Occupants& occupants, IVec2 c) {
    if (c == g->player.pos || kind_at(occupants, c) != EntityKind::NONE) return false;
    for (IVec2 d : DIRECTIONS)
        if (!is_wall(add(c, d)) && !is_frozen(add(c, d))) return false;
    return true;
}

// Whether the row of frozen pushables from `rear` to `front` could be pushed along d: the cell
// past its front is no wall and someone can stand behind its rear (or push from there). A push
// egg pushed onto a dead cell stays in play for good, so a run that can still be finished never
// makes that push: it does not count either.
bool row_moves(const Occupants& occupants, const Cells& live, IVec2 front, IVec2 rear, IVec2 d) {
    const IVec2 to = add(front, d), from{rear.x - d.x, rear.y - d.y};
    if (is_wall(to) || is_wall(from) || enclosed(occupants, from)) return false;
    return kind_at(occupants, front) != EntityKind::PUSH_EGG ||
           live[static_cast<size_t>(index_of(to))];
}

// Whether the frozen pushable at c can never be pushed along the axis d, either way. A push
// moves the whole row of frozen pushables through c along d; the frozen ones move only with c.
bool held_on_axis(const Occupants& occupants, const Cells& live, IVec2 c, IVec2 d) {
    IVec2 front = c, rear = c;
    while (is_frozen(add(front, d)))
        front = add(front, d);
    while (is_frozen({rear.x - d.x, rear.y - d.y}))
        rear = {rear.x - d.x, rear.y - d.y};
    return !row_moves(occupants, live, front, rear, d) &&
           !row_moves(occupants, live, rear, front, {-d.x, -d.y});
}

// Part 6, frozen pushables: the largest set of push eggs and balls of which each is held on all
// four axes by walls, fixed entities and others of the set. None of them can be the first to
// move (the one in front along its push would need free cells at both ends of its row), so none
// ever moves. Each is marked fixed; returns the first push egg among them, or (-1, -1).
IVec2 mark_frozen(const Occupants& occupants, const Cells& live, const Region& region) {
    constexpr IVec2 AXES[4] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    std::vector<IVec2> frozen;
    for (const Entity& e : g->entities) {
        if (!is_pushable(e.kind) || !on_grid(e.pos)) continue;
        if (!region.in[static_cast<size_t>(index_of(e.pos))]) continue;
        frozen.push_back(e.pos);
        frozen_cells[static_cast<size_t>(index_of(e.pos))] = 1;
    }
    const std::vector<IVec2> all = frozen;
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (IVec2& c : frozen) {
            if (!on_grid(c)) continue;
            bool held = true;
            for (IVec2 d : AXES)
                held = held && held_on_axis(occupants, live, c, d);
            if (held) continue;
            frozen_cells[static_cast<size_t>(index_of(c))] = 0;
            c = {-1, -1};
            dropped = true;
        }
    }
    for (IVec2 c : all)
        frozen_cells[static_cast<size_t>(index_of(c))] = 0;
    IVec2 egg{-1, -1};
    for (IVec2 c : frozen) {
        if (!on_grid(c)) continue;
        mark_fixed(c);
        for (const Entity& e : g->entities)
            if (e.pos == c && e.kind == EntityKind::PUSH_EGG && !on_grid(egg)) egg = c;
    }
    return egg;
}

// Part 6: entities outside the region never move (the player never comes beside them).
void mark_outside(const Region& region) {
    for (const Entity& e : g->entities)
        if (e.kind != EntityKind::NONE && on_grid(e.pos) &&
            !region.in[static_cast<size_t>(index_of(e.pos))])
            mark_fixed(e.pos);
}

// Part 6, hard eggs no ball can reach: marked fixed, and the first of them returned, or (-1, -1).
Cells ball_reach; // the cells some ball can reach, for part 9 (set by mark_out_of_reach)

IVec2 mark_out_of_reach(const Region& region) {
    const Cells eggs = reach_of(region, EntityKind::PUSH_EGG, nullptr);
    ball_reach = reach_of(region, EntityKind::BALL, &eggs);
    const Cells& balls = ball_reach;
    IVec2 first{-1, -1};
    for (const Entity& e : g->entities) {
        if (e.kind != EntityKind::HARD_EGG || !on_grid(e.pos)) continue;
        const auto i = static_cast<size_t>(index_of(e.pos));
        if (!region.in[i] || balls[i]) continue;
        mark_fixed(e.pos);
        if (!on_grid(first)) first = e.pos;
    }
    return first;
}

// Part 8: every push egg ends in a hole, and a hole takes at most four (fewer as it fills up).
// A push egg whose pushes over no wall (holes passed over, as they may fill up first; entities
// passed over, as they may move) reach only a few cells can end only in the holes among them; when
// such eggs outnumber what those holes can take, some egg is left over whatever the order. An
// egg that reaches many cells is left out: the rest must still fit, so leaving it out only
// weakens the proof. Returns a push egg that cannot be given a hole, or (-1, -1).
constexpr int CLOSE_CELLS_MOST = 96; // eggs that reach more cells are left out

int room_in(TileKind kind) {
    switch (kind) {
    case TileKind::NONE:
        return 4;
    case TileKind::EGG_1:
        return 3;
    case TileKind::EGG_2:
        return 2;
    default: // EGG_3, or a ball's hole, which takes one push egg
        return 1;
    }
}

// The open holes the push egg at c can be brought to, or false when it reaches too many cells.
bool holes_within_reach(IVec2 c, std::vector<int>& holes, std::vector<int>& queue) {
    Cells seen;
    holes.clear();
    queue.assign(1, index_of(c));
    seen.set(static_cast<size_t>(index_of(c)));
    for (size_t at = 0; at < queue.size(); ++at) {
        const IVec2 from = cell_of(queue[at]);
        if (is_open_hole(from)) holes.push_back(queue[at]);
        for (IVec2 d : DIRECTIONS) {
            const IVec2 to = add(from, d);
            if (is_wall(to) || is_wall({from.x - d.x, from.y - d.y})) continue;
            const auto i = static_cast<size_t>(index_of(to));
            if (seen[i]) continue;
            if (static_cast<int>(queue.size()) >= CLOSE_CELLS_MOST) return false;
            seen.set(i);
            queue.push_back(index_of(to));
        }
    }
    return true;
}

// The push eggs that reach only a few cells, with the holes among them, and those that reach
// more (which may end anywhere).
struct Confined {
    IVec2 at;
    std::vector<int> holes; // indices into `hole_cells`
};
struct HoleReach {
    std::vector<Confined> eggs;
    std::vector<IVec2> free; // push eggs that reach too many cells to follow
    std::vector<int> hole_cells, room;
};

IVec2 egg_without_hole(HoleReach& reach) {
    std::vector<Confined>& eggs = reach.eggs;
    std::vector<int>& hole_cells = reach.hole_cells;
    std::vector<int>& room = reach.room;
    std::vector<int> found, queue;
    for (const Entity& e : g->entities) {
        if (e.kind != EntityKind::PUSH_EGG || !on_grid(e.pos) || is_wall(e.pos)) continue;
        if (!holes_within_reach(e.pos, found, queue)) {
            reach.free.push_back(e.pos);
            continue;
        }
        Confined egg{e.pos, {}};
        for (int h : found) {
            const auto at = std::find(hole_cells.begin(), hole_cells.end(), h);
            egg.holes.push_back(static_cast<int>(at - hole_cells.begin()));
            if (at == hole_cells.end()) {
                hole_cells.push_back(h);
                room.push_back(room_in(tile_at(cell_of(h)).kind));
            }
        }
        eggs.push_back(std::move(egg));
    }
    // Give each egg a hole with room, moving eggs already given one where that frees it (the
    // augmenting paths of a matching); an egg that finds none is left over.
    std::vector<std::vector<int>> taken(hole_cells.size()); // the eggs each hole is given
    std::vector<uint8_t> tried;
    auto give = [&](auto&& self, int egg) -> bool {
        for (int h : eggs[static_cast<size_t>(egg)].holes) {
            if (tried[static_cast<size_t>(h)]) continue;
            tried[static_cast<size_t>(h)] = 1;
            auto& held = taken[static_cast<size_t>(h)];
            if (static_cast<int>(held.size()) < room[static_cast<size_t>(h)]) {
                held.push_back(egg);
                return true;
            }
            for (int& other : held) {
                if (self(self, other)) {
                    other = egg;
                    return true;
                }
            }
        }
        return false;
    };
    for (size_t egg = 0; egg < eggs.size(); ++egg) {
        tried.assign(hole_cells.size(), 0);
        if (!give(give, static_cast<int>(egg))) return eggs[egg].at;
    }
    return {-1, -1};
}

// Part 9: an egg shut in by holes. The cells round an egg that are no wall and no open hole,
// entities included, make its pen; past the pen's edge lie only walls and holes, so the player
// comes in (or comes beside a push egg in it) only once one of those holes is full, and nothing in
// the pen moves before. Each hole at the pen's edge can take only the push eggs from outside the
// pen that can reach it (part 8: a push egg that reaches many cells is taken to reach it) and a
// ball whose cells (part 6) hold it; a hard egg beside it that a ball reaches may make it floor.
// When none of those holes can be filled so, the egg is never reached. Pens of more than a few
// cells, or holding the player, are left out.
constexpr int PEN_CELLS_MOST = 64;

bool pen_hole_fills(const HoleReach& reach, const Cells& pen, IVec2 hole) {
    int eggs = 0;
    for (IVec2 e : reach.free)
        eggs += !pen[static_cast<size_t>(index_of(e))];
    const auto at = std::find(reach.hole_cells.begin(), reach.hole_cells.end(), index_of(hole));
    const int h = static_cast<int>(at - reach.hole_cells.begin());
    for (const Confined& egg : reach.eggs)
        if (!pen[static_cast<size_t>(index_of(egg.at))] &&
            std::find(egg.holes.begin(), egg.holes.end(), h) != egg.holes.end())
            ++eggs;
    const bool ball = ball_reach[static_cast<size_t>(index_of(hole))];
    for (IVec2 d : ORTHOGONAL) {
        const IVec2 n = add(hole, d);
        if (!on_grid(n) || is_wall(n) || !ball_reach[static_cast<size_t>(index_of(n))]) continue;
        for (const Entity& e : g->entities)
            if (e.kind == EntityKind::HARD_EGG && e.pos == n) return true;
    }
    switch (tile_at(hole).kind) {
    case TileKind::NONE:
        return eggs >= 4 || (eggs >= 1 && ball);
    case TileKind::EGG_1:
        return eggs >= 3 || ball;
    case TileKind::EGG_2:
        return eggs >= 2 || ball;
    case TileKind::EGG_3:
        return eggs >= 1 || ball;
    default: // a ball's hole takes one push egg
        return eggs >= 1;
    }
}

IVec2 egg_shut_in(const HoleReach& reach) {
    Cells penned; // cells of pens already looked at
    std::vector<int> pen_cells, edge;
    for (const Entity& e : g->entities) {
        if (!is_egg(e.kind) || !on_grid(e.pos) || penned[static_cast<size_t>(index_of(e.pos))])
            continue;
        Cells pen;
        pen_cells.assign(1, index_of(e.pos));
        pen.set(static_cast<size_t>(index_of(e.pos)));
        bool open = false; // too large, or the player in it
        edge.clear();
        for (size_t at = 0; at < pen_cells.size() && !open; ++at) {
            const IVec2 c = cell_of(pen_cells[at]);
            penned.set(static_cast<size_t>(pen_cells[at]));
            open = c == g->player.pos;
            for (IVec2 d : DIRECTIONS) {
                const IVec2 n = add(c, d);
                const auto i = static_cast<size_t>(index_of(n));
                if (is_wall(n) || pen[i]) continue;
                pen.set(i);
                if (is_open_hole(n)) {
                    edge.push_back(index_of(n));
                } else if (static_cast<int>(pen_cells.size()) >= PEN_CELLS_MOST) {
                    open = true;
                } else {
                    pen_cells.push_back(index_of(n));
                }
            }
        }
        if (open || edge.empty()) continue;
        bool fills = false;
        for (int h : edge)
            fills = fills || pen_hole_fills(reach, pen, cell_of(h));
        if (!fills) return e.pos;
    }
    return {-1, -1};
}

} // namespace

namespace {

// The last verdict and the world it was found for. The verdict depends on the tiles, the entities
// and the walkable area the player stands in; a step that moved the player by one cell and
// changed nothing else keeps him in that area, so walking costs a comparison, not a check.
struct LastVerdict {
    bool valid = false;
    std::vector<Tile> tiles;
    std::vector<Entity> entities;
    IVec2 player{};
    LostTrap verdict = LostTrap::NONE;
    IVec2 cell{};
};
LastVerdict last;

bool only_walked() {
    if (!last.valid || std::abs(g->player.pos.x - last.player.x) > 1 ||
        std::abs(g->player.pos.y - last.player.y) > 1 ||
        last.entities.size() != g->entities.size() || last.tiles.size() != g->tiles.size())
        return false;
    for (size_t i = 0; i < g->entities.size(); ++i) {
        const Entity& a = g->entities[i];
        const Entity& b = last.entities[i];
        if (a.kind != b.kind || a.pos != b.pos) return false;
    }
    // Tiles change only where an entity was destroyed, so this rarely runs to a difference; a
    // tile is three bytes without padding, so the grid compares as one block of memory.
    static_assert(sizeof(Tile) == 3 && std::is_trivially_copyable_v<Tile>);
    return std::memcmp(g->tiles.data(), last.tiles.data(), g->tiles.size() * sizeof(Tile)) == 0;
}

LostTrap check_world(IVec2* cell);

} // namespace

LostTrap lost_run_check(IVec2* cell) {
    if (g->tiles.size() != static_cast<size_t>(GRID_CELLS)) return LostTrap::NONE;
    if (only_walked()) {
        last.player = g->player.pos;
        *cell = last.cell;
        return last.verdict;
    }
    last.verdict = check_world(&last.cell);
    last.tiles.assign(g->tiles.begin(), g->tiles.end());
    last.entities.assign(g->entities.begin(), g->entities.end());
    last.player = g->player.pos;
    last.valid = true;
    *cell = last.cell;
    return last.verdict;
}

namespace {

// An egg outside the region, or (-1, -1).
IVec2 egg_outside(const Region& region) {
    for (const Entity& e : g->entities)
        if (is_egg(e.kind) && !region.in[static_cast<size_t>(index_of(e.pos))]) return e.pos;
    return {-1, -1};
}

LostTrap verdict_of(IVec2* cell) {
    const Occupants occupants = find_occupants();
    Region region = player_region(occupants, Cells());
    for (const Entity& e : g->entities) {
        *cell = e.pos;
        if (e.kind == EntityKind::HARD_EGG && region.balls == 0 &&
            region.in[static_cast<size_t>(index_of(e.pos))])
            return LostTrap::NO_BALL;
    }
    *cell = egg_outside(region);
    if (on_grid(*cell)) return LostTrap::UNREACHABLE;
    // Part 6: what never moves again is a wall from here on, so the region may shrink.
    mark_outside(region);
    const size_t outside = fixed_list.size();
    *cell = mark_out_of_reach(region);
    if (on_grid(*cell)) return LostTrap::NO_BALL;
    const Cells live = live_cells();
    *cell = mark_frozen(occupants, live, region);
    if (on_grid(*cell)) return LostTrap::DEAD_PUSH_EGG;
    if (fixed_list.size() > outside) {
        region = player_region(occupants, Cells());
        *cell = egg_outside(region);
        if (on_grid(*cell)) return LostTrap::UNREACHABLE;
    }
    for (const Entity& e : g->entities) {
        if (e.kind != EntityKind::PUSH_EGG) continue;
        *cell = e.pos;
        if (!live[static_cast<size_t>(index_of(e.pos))]) return LostTrap::DEAD_PUSH_EGG;
        for (IVec2 d : DIRECTIONS) {
            if (jammed(occupants, live, e.pos, d)) return LostTrap::JAMMED;
        }
    }
    HoleReach reach;
    *cell = egg_without_hole(reach);
    if (on_grid(*cell)) return LostTrap::HOLES_FULL;
    *cell = lost_gate(occupants, region);
    if (on_grid(*cell)) return LostTrap::GATE;
    *cell = egg_shut_in(reach);
    if (on_grid(*cell)) return LostTrap::UNREACHABLE;
    return LostTrap::NONE;
}

LostTrap check_world(IVec2* cell) {
    mark_walls();
    const LostTrap verdict = verdict_of(cell);
    clear_fixed();
    return verdict;
}

} // namespace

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
    case LostTrap::HOLES_FULL:
        why = "TOO FEW HOLES ARE LEFT FOR THE PUSH EGGS";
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
