// SPDX-License-Identifier: MIT
// The fast engine of dead_states.py: searches one room for dead states with the same rules as
// rules.py, in compiled code, so that rooms with many push eggs finish in seconds.
//
// Reads a room from standard input (written by dead_states.py):
//   room X0 Y0 W H        the searched rectangle in level cells (at most 4,095 of them open)
//   W characters, H lines  '#' wall, '.' ground, 'F' a filled hole, 'O' an empty hole,
//                          '1' '2' '3' a hole with that many eggs, 'B' a hole with a ball
//   entity K X Y           e plain egg, p push egg, h hard egg, b ball (level cells)
//   player X Y / exit X Y / limit N
//   steps S               the solution's steps in the room (U D L R 7 9 1 3), optional
// Writes one line of figures and the shortest ways into dead states.
//
// A state is the player's walkable area (its smallest cell), the live entities and the kinds of
// the cells play can change. Only steps that change more than the player's cell are moves. A
// state is dead when no finished state (no egg left, the exit in the player's area) is
// reachable from it. Two states are known dead without searching on: a push egg on a cell from
// which no push can ever bring it to a hole (walls never move), and a hard egg with no ball
// left; their successors are not explored, which changes no verdict above them.
//
// The figures line also tells how many states put a room entity on the searched rectangle's
// outer edge: only there can the cells left out of the search change a verdict (a push from
// beyond the edge), so with none the verdicts are exact.
//
// NOTE: rooms with six or more free push eggs reach tens of millions of states, so a state is a
// fixed run of units (one per entity cell, one per changeable cell) kept in one flat array and
// found again through an open-addressing table of indexes; nothing is allocated per state. A
// unit is a byte while the searched area has fewer than 255 open cells, two bytes up to 4,095
// (a room with a wide ring of its surroundings): the engine is compiled for both widths and
// takes the narrow one when it can, so small rooms keep their speed and memory.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum Kind : uint8_t {
    NONE,
    ROCK,
    EGG_FULL,
    EGG_1,
    EGG_2,
    EGG_3,
    BALL_TILE
};
enum EntityKind : uint8_t {
    PLAYER,
    EGG,
    PUSH_EGG,
    HARD_EGG,
    BALL
};

constexpr std::array<std::array<int, 2>, 8> DIRS = {
    {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};
constexpr const char* DIR_NAMES = "UDLR7913";
constexpr std::array<int, 8> OPPOSITE = {1, 0, 3, 2, 7, 6, 5, 4};
constexpr int MAX_ENTITIES = 64; // far more than any room holds
constexpr int MAX_OPEN_CELLS = 4095;

bool is_hole(uint8_t k) {
    return k == NONE || k == EGG_1 || k == EGG_2 || k == EGG_3 || k == BALL_TILE;
}

uint8_t tile_of(char c) {
    switch (c) {
    case 'F':
        return EGG_FULL;
    case 'O':
        return NONE;
    case '1':
        return EGG_1;
    case '2':
        return EGG_2;
    case '3':
        return EGG_3;
    case 'B':
        return BALL_TILE;
    default:
        return ROCK;
    }
}

// The room as read from standard input.
struct Input {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<std::string> rows;
    std::vector<std::pair<char, std::array<int, 2>>> ents;
    int px = 0, py = 0, ex = 0, ey = 0;
    size_t limit = 3000000;
    std::string steps;

    int open_cells() const {
        int n = 0;
        for (const std::string& row : rows)
            n += static_cast<int>(
                std::count_if(row.begin(), row.end(), [](char c) { return c != '#'; }));
        return n;
    }
};

// The search with one open cell's index in a unit of type C: uint8_t for areas of fewer than
// 255 open cells, uint16_t for larger ones. GONE, the largest value, marks a destroyed entity or
// an empty cell; N is the size of the fixed per-cell arrays.
template <typename C> struct Engine {
    using Cell = C;
    static constexpr Cell GONE = static_cast<Cell>(~Cell{0});
    static constexpr size_t N = sizeof(Cell) == 1 ? 256 : MAX_OPEN_CELLS + 1;

    struct Room {
        int x0 = 0, y0 = 0, w = 0, h = 0, cells = 0;
        std::vector<int> grid_of; // each cell's index in the rectangle, row by row
        std::array<uint8_t, N> wall{};
        std::array<uint8_t, N> kind{};
        std::array<uint8_t, N> push_ok{}; // a push egg here can still reach a hole
        std::array<uint8_t, N> edge{};    // on the searched rectangle's outer edge
        std::vector<int> step_to;         // cell * 8 + direction: the cell one step away, or -1
        std::vector<int> tracked;         // cells whose kind play can change
        std::vector<uint8_t> slot_kind;   // entity slots, grouped by kind
        int exit = -1;
        size_t key_len = 0; // units: the area's cell, the entity cells, the tracked kinds
    };

    struct World {
        const Room* room;
        std::array<uint8_t, N> kind;
        std::array<Cell, N> at;              // entity slot on the cell, or GONE
        std::array<Cell, MAX_ENTITIES> cell; // cell of each slot, or GONE
        int player;

        void destroy(int i) {
            at[cell[static_cast<size_t>(i)]] = GONE;
            cell[static_cast<size_t>(i)] = GONE;
        }
        void place(int i, int c) {
            at[cell[static_cast<size_t>(i)]] = GONE;
            cell[static_cast<size_t>(i)] = static_cast<Cell>(c);
            at[static_cast<size_t>(c)] = static_cast<Cell>(i);
        }
        int step(int from, int d) const { return room->step_to[static_cast<size_t>(from * 8 + d)]; }

        // One step of the player (mover -1) or of entity `mover`, as rules.World.move.
        bool move(int mover, int d) {
            const int from = mover < 0 ? player : cell[static_cast<size_t>(mover)];
            const uint8_t mkind =
                mover < 0 ? uint8_t{PLAYER} : room->slot_kind[static_cast<size_t>(mover)];
            const int t = step(from, d);
            if (t < 0) return false; // the room's edge holds like a wall
            const Cell occ = at[static_cast<size_t>(t)];
            if (occ != GONE) {
                const uint8_t other = room->slot_kind[occ];
                if (other == EGG) {
                    if (mkind != PLAYER) return false;
                    destroy(occ);
                } else if (other == PUSH_EGG || other == BALL) {
                    if (!move(occ, d)) return false;
                } else if (other == HARD_EGG) {
                    if (mkind != BALL) return false;
                    destroy(occ);
                    kind[static_cast<size_t>(t)] = EGG_FULL;
                    for (int s = 0; s < 4; ++s) {
                        const int n = step(t, s);
                        if (n >= 0) kind[static_cast<size_t>(n)] = EGG_FULL;
                    }
                    if (room->wall[static_cast<size_t>(t)]) return false;
                    place(mover, t);
                    return true;
                }
            }
            const uint8_t tile = kind[static_cast<size_t>(t)];
            if (!is_hole(tile)) {
                if (room->wall[static_cast<size_t>(t)]) return false;
                if (mover < 0)
                    player = t;
                else
                    place(mover, t);
                return true;
            }
            if (mkind == PLAYER || (mkind == BALL && tile == BALL_TILE)) return false;
            uint8_t filled;
            if (tile == NONE)
                filled = mkind == BALL ? BALL_TILE : EGG_1;
            else if ((tile == EGG_1 || tile == EGG_2) && mkind != BALL)
                filled = static_cast<uint8_t>(tile + 1);
            else
                filled = EGG_FULL;
            destroy(mover);
            kind[static_cast<size_t>(t)] = filled;
            return tile != BALL_TILE;
        }
    };

    // Every state's key, one after another, and an open-addressing table of their indexes.
    struct StateStore {
        size_t len = 0; // units
        std::vector<Cell> keys;
        std::vector<uint32_t> table; // index + 1, 0 for an empty slot
        size_t count = 0;

        const Cell* key(size_t i) const { return keys.data() + i * len; }

        static uint64_t hash(const Cell* k, size_t n) {
            uint64_t h = 0x9e3779b97f4a7c15ull;
            for (size_t i = 0; i < n; ++i)
                h = (h ^ k[i]) * 0x100000001b3ull;
            h ^= h >> 29;
            h *= 0xbf58476d1ce4e5b9ull;
            return h ^ (h >> 32);
        }

        size_t slot_of(const Cell* k) const {
            const size_t mask = table.size() - 1;
            for (size_t s = hash(k, len) & mask;; s = (s + 1) & mask) {
                const uint32_t v = table[s];
                if (v == 0 || std::memcmp(key(v - 1), k, len * sizeof(Cell)) == 0) return s;
            }
        }

        void grow() {
            std::vector<uint32_t> old(table.empty() ? 1024 : table.size() * 2, 0);
            old.swap(table);
            for (size_t i = 0; i < count; ++i)
                table[slot_of(key(i))] = static_cast<uint32_t>(i + 1);
        }

        // The state's index, or -1 when it has not been seen.
        long find(const Cell* k) const {
            const uint32_t v = table[slot_of(k)];
            return v == 0 ? -1 : static_cast<long>(v - 1);
        }

        // The state's index; fresh tells whether it was added now.
        size_t add(const Cell* k, bool& fresh) {
            if ((count + 1) * 2 > table.size()) grow();
            const size_t s = slot_of(k);
            fresh = table[s] == 0;
            if (!fresh) return table[s] - 1;
            keys.insert(keys.end(), k, k + len);
            table[s] = static_cast<uint32_t>(++count);
            return count - 1;
        }
    };

    struct Search {
        Room room;
        World base; // the start
        StateStore store;
        std::vector<uint32_t> parent;      // UINT32_MAX for the start
        std::vector<uint16_t> parent_move; // cell * 8 + direction
        std::vector<uint8_t> verdict;      // 0 open, 1 known dead (pruned), 2 finished
        size_t on_edge = 0;                // states with a room entity on the outer edge
        // scratch for one area search at a time
        std::array<uint32_t, N> mark{};
        uint32_t stamp = 0;
        std::vector<int> queue;
        // scratch for one expansion at a time
        std::vector<int> cells;
        std::array<uint8_t, N> in_area{};
        std::vector<Cell> here, next_key;

        // The player's walkable area from `from` into `queue`; its cells carry the current stamp.
        void area(const World& w, int from) {
            ++stamp;
            queue.clear();
            queue.push_back(from);
            mark[static_cast<size_t>(from)] = stamp;
            for (size_t i = 0; i < queue.size(); ++i) {
                const int c = queue[i];
                for (int d = 0; d < 8; ++d) {
                    const int n = room.step_to[static_cast<size_t>(c * 8 + d)];
                    if (n < 0) continue;
                    const size_t u = static_cast<size_t>(n);
                    if (mark[u] == stamp || room.wall[u] || is_hole(w.kind[u]) || w.at[u] != GONE)
                        continue;
                    mark[u] = stamp;
                    queue.push_back(n);
                }
            }
        }

        void key(const World& w, Cell* out) {
            area(w, w.player);
            out[0] = static_cast<Cell>(*std::min_element(queue.begin(), queue.end()));
            const size_t n = room.slot_kind.size();
            std::copy(w.cell.begin(), w.cell.begin() + static_cast<long>(n), out + 1);
            // Entities of one kind are alike: their cells sorted make the key canonical.
            for (size_t a = 0; a < n;) {
                size_t b = a;
                while (b < n && room.slot_kind[b] == room.slot_kind[a])
                    ++b;
                std::sort(out + 1 + a, out + 1 + b);
                a = b;
            }
            Cell* k = out + 1 + n;
            for (const int c : room.tracked)
                *k++ = w.kind[static_cast<size_t>(c)];
        }

        World load(const Cell* k) const {
            World w = base;
            w.player = k[0];
            w.at.fill(GONE);
            const size_t n = room.slot_kind.size();
            for (size_t i = 0; i < n; ++i) {
                w.cell[i] = k[1 + i];
                if (k[1 + i] != GONE) w.at[k[1 + i]] = static_cast<Cell>(i);
            }
            const Cell* kinds = k + 1 + n;
            for (const int c : room.tracked)
                w.kind[static_cast<size_t>(c)] = static_cast<uint8_t>(*kinds++);
            return w;
        }

        uint8_t judge(const World& w) {
            bool eggs = false, hard = false, ball = false, edge = false;
            for (size_t i = 0; i < room.slot_kind.size(); ++i) {
                const Cell c = w.cell[i];
                const uint8_t kind = room.slot_kind[i];
                if (c == GONE) continue;
                edge |= room.edge[c] != 0;
                if (kind == PUSH_EGG && !room.push_ok[c]) {
                    on_edge += edge;
                    return 1;
                }
                eggs |= kind == EGG || kind == PUSH_EGG || kind == HARD_EGG;
                hard |= kind == HARD_EGG;
                ball |= kind == BALL;
            }
            on_edge += edge;
            if (hard && !ball) return 1;
            if (eggs) return 0;
            area(w, w.player);
            return mark[static_cast<size_t>(room.exit)] == stamp ? 2 : 0;
        }

        size_t add(const Cell* k, size_t from, int mv) {
            bool fresh = false;
            const size_t id = store.add(k, fresh);
            if (!fresh) return id;
            parent.push_back(static_cast<uint32_t>(from));
            parent_move.push_back(static_cast<uint16_t>(mv));
            verdict.push_back(judge(load(k)));
            return id;
        }

        // Nothing but the player's cell differs, so the state is the same.
        bool same_things(const World& a, const World& b) const {
            if (!std::equal(a.cell.begin(),
                            a.cell.begin() + static_cast<long>(room.slot_kind.size()),
                            b.cell.begin()))
                return false;
            for (const int c : room.tracked) {
                if (a.kind[static_cast<size_t>(c)] != b.kind[static_cast<size_t>(c)]) return false;
            }
            return true;
        }

        // Calls out(move, next key) for every move from the state: a step from the player's area
        // onto an entity that changes the state.
        template <typename Out> void moves(size_t id, Out out) {
            here.assign(store.key(id), store.key(id) + store.len);
            next_key.resize(store.len);
            const World now = load(here.data());
            area(now, now.player);
            // NOTE: the area searches below (the next keys, the verdicts of new states) overwrite
            // the marks, so this area is kept apart.
            cells = queue;
            for (const int c : cells)
                in_area[static_cast<size_t>(c)] = 1;
            for (const int c : cells) {
                for (int d = 0; d < 8; ++d) {
                    const int t = room.step_to[static_cast<size_t>(c * 8 + d)];
                    if (t < 0 || now.at[static_cast<size_t>(t)] == GONE) continue;
                    if (in_area[static_cast<size_t>(t)]) continue;
                    World next = now;
                    next.player = c;
                    next.move(-1, d);
                    if (same_things(now, next)) continue; // a push against a wall: nothing moved
                    key(next, next_key.data());
                    if (next_key == here) continue;
                    out(c * 8 + d, next_key.data());
                }
            }
            for (const int c : cells)
                in_area[static_cast<size_t>(c)] = 0;
        }

        std::string describe(int mv) const {
            const int cell = room.grid_of[static_cast<size_t>(mv / 8)], dir = mv % 8;
            const int x = cell % room.w + room.x0, y = cell / room.w + room.y0;
            std::ostringstream s;
            s << "from (" << x << ", " << y << ") step " << DIR_NAMES[dir] << " onto ("
              << x + DIRS[static_cast<size_t>(dir)][0] << ", "
              << y + DIRS[static_cast<size_t>(dir)][1] << ")";
            return s.str();
        }
    };

    static int run(const Input& in) {
        static Search s;
        Room& r = s.room;
        r.x0 = in.x0;
        r.y0 = in.y0;
        r.w = in.w;
        r.h = in.h;
        // Only cells that are not walls get an index: walls never change, so a cell past a
        // wall and one past the rectangle are alike.
        std::vector<int> index_of(static_cast<size_t>(r.w * r.h), -1);
        for (int y = 0; y < r.h; ++y) {
            for (int x = 0; x < r.w; ++x) {
                const char c = in.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                if (c == '#') continue;
                index_of[static_cast<size_t>(y * r.w + x)] = r.cells;
                r.grid_of.push_back(y * r.w + x);
                r.kind[static_cast<size_t>(r.cells)] = tile_of(c);
                r.edge[static_cast<size_t>(r.cells)] =
                    x == 0 || y == 0 || x == r.w - 1 || y == r.h - 1;
                ++r.cells;
            }
        }
        std::vector<std::pair<uint8_t, int>> ents;
        for (const auto& [k, at] : in.ents) {
            const uint8_t kind = k == 'e' ? EGG : k == 'p' ? PUSH_EGG : k == 'h' ? HARD_EGG : BALL;
            ents.emplace_back(kind,
                              index_of[static_cast<size_t>((at[1] - r.y0) * r.w + at[0] - r.x0)]);
        }
        const size_t cells = static_cast<size_t>(r.cells);
        auto open_cell = [&](int x, int y) {
            const bool inside = x >= 0 && y >= 0 && x < r.w && y < r.h;
            return inside ? index_of[static_cast<size_t>(y * r.w + x)] : -1;
        };
        r.exit = open_cell(in.ex - r.x0, in.ey - r.y0);
        r.step_to.assign(cells * 8, -1);
        for (int c = 0; c < r.cells; ++c) {
            const int at = r.grid_of[static_cast<size_t>(c)];
            for (int d = 0; d < 8; ++d) {
                const int x = at % r.w + DIRS[static_cast<size_t>(d)][0],
                          y = at / r.w + DIRS[static_cast<size_t>(d)][1];
                r.step_to[static_cast<size_t>(c * 8 + d)] = open_cell(x, y);
            }
        }
        std::vector<uint8_t> tracked(cells, 0);
        for (size_t i = 0; i < cells; ++i)
            tracked[i] = is_hole(r.kind[i]);
        std::stable_sort(ents.begin(), ents.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        World& w = s.base;
        w.room = &r;
        w.kind = r.kind;
        w.at.fill(GONE);
        w.cell.fill(GONE);
        w.player = open_cell(in.px - r.x0, in.py - r.y0);
        for (const auto& [kind, cell] : ents) {
            w.at[static_cast<size_t>(cell)] = static_cast<Cell>(r.slot_kind.size());
            w.cell[r.slot_kind.size()] = static_cast<Cell>(cell);
            r.slot_kind.push_back(kind);
            if (kind == HARD_EGG) {
                tracked[static_cast<size_t>(cell)] = 1;
                for (int d = 0; d < 4; ++d) {
                    const int n = r.step_to[static_cast<size_t>(cell * 8 + d)];
                    if (n >= 0) tracked[static_cast<size_t>(n)] = 1;
                }
            }
        }
        for (size_t i = 0; i < cells; ++i) {
            if (tracked[i]) r.tracked.push_back(static_cast<int>(i));
        }
        // Cells from which pushes could bring a push egg to a hole, other entities aside and
        // every hole counted as a possible floor (it may fill up): walls alone decide.
        for (size_t i = 0; i < cells; ++i)
            r.push_ok[i] = is_hole(r.kind[i]);
        for (bool grew = true; grew;) {
            grew = false;
            for (int c = 0; c < r.cells; ++c) {
                if (r.push_ok[static_cast<size_t>(c)] || r.wall[static_cast<size_t>(c)]) continue;
                for (int d = 0; d < 8; ++d) {
                    const int ahead = r.step_to[static_cast<size_t>(c * 8 + d)];
                    const int behind =
                        r.step_to[static_cast<size_t>(c * 8 + OPPOSITE[static_cast<size_t>(d)])];
                    if (ahead < 0 || behind < 0 || r.wall[static_cast<size_t>(behind)]) continue;
                    if (!r.push_ok[static_cast<size_t>(ahead)]) continue;
                    r.push_ok[static_cast<size_t>(c)] = 1;
                    grew = true;
                    break;
                }
            }
        }
        r.key_len = 1 + r.slot_kind.size() + r.tracked.size();
        s.store.len = r.key_len;
        const size_t limit = in.limit;
        const std::string& steps = in.steps;
        std::vector<Cell> k(r.key_len);
        s.key(w, k.data());
        s.add(k.data(), UINT32_MAX, 0);
        // Each state's distinct successors, for the backward pass that finds the live states.
        std::vector<uint64_t> edge_start;
        std::vector<uint32_t> edges;
        std::vector<uint32_t> found;
        bool truncated = false;
        for (size_t at = 0; at < s.store.count; ++at) {
            edge_start.push_back(edges.size());
            if (s.verdict[at] == 1) continue;
            if (s.store.count >= limit) {
                truncated = true;
                continue;
            }
            found.clear();
            s.moves(at, [&](int mv, const Cell* next) {
                found.push_back(static_cast<uint32_t>(s.add(next, at, mv)));
            });
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            edges.insert(edges.end(), found.begin(), found.end());
        }
        edge_start.push_back(edges.size());

        const size_t n = s.store.count;
        std::vector<uint8_t> alive(n, 0);
        for (size_t i = 0; i < n; ++i)
            alive[i] = s.verdict[i] == 2;
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = n; i-- > 0;) {
                if (alive[i]) continue;
                for (uint64_t e = edge_start[i]; e < edge_start[i + 1]; ++e) {
                    if (alive[edges[e]]) {
                        alive[i] = 1;
                        grew = true;
                        break;
                    }
                }
            }
        }
        size_t finished = 0, dead = 0, pruned = 0;
        std::vector<std::vector<int>> traps;
        for (size_t i = 0; i < n; ++i) {
            finished += s.verdict[i] == 2;
            pruned += s.verdict[i] == 1;
            if (alive[i]) continue;
            ++dead;
            if (s.parent[i] == UINT32_MAX || alive[s.parent[i]]) {
                std::vector<int> path;
                for (size_t node = i; s.parent[node] != UINT32_MAX; node = s.parent[node])
                    path.push_back(s.parent_move[node]);
                std::reverse(path.begin(), path.end());
                traps.push_back(path);
            }
        }
        std::stable_sort(traps.begin(), traps.end(),
                         [](const auto& a, const auto& b) { return a.size() < b.size(); });
        std::printf(
            "%zu states%s, %zu finished, %zu dead (%zu known dead without search), %zu ways in\n",
            n, truncated ? " (search cut at the limit)" : "", finished, dead, pruned, traps.size());
        std::printf("    %zu states with a room entity on the searched area's outer edge\n",
                    s.on_edge);
        for (size_t i = 0; i < traps.size() && i < 3; ++i) {
            if (traps[i].empty()) {
                std::printf("    the room cannot be finished from its start\n");
                continue;
            }
            std::string path;
            for (const int mv : traps[i])
                path += (path.empty() ? "" : "; ") + s.describe(mv);
            std::printf("    after %zu moves: %s\n", traps[i].size(), path.c_str());
        }

        // The shortest way through (in moves: pushes and breaks) and its decision points: states on
        // it from which some move leads into a dead state. States are numbered in the order the
        // breadth-first search found them, so a parent's depth is known before its child's.
        std::vector<uint32_t> depth(n, 0);
        for (size_t i = 1; i < n; ++i)
            depth[i] = depth[s.parent[i]] + 1;
        size_t best = SIZE_MAX;
        for (size_t i = 0; i < n; ++i) {
            if (s.verdict[i] == 2 && (best == SIZE_MAX || depth[i] < depth[best])) best = i;
        }
        auto leads_to_death = [&](size_t id) {
            bool dies = false;
            s.moves(id, [&](int, const Cell* next) {
                const long to = s.store.find(next);
                if (to >= 0 && !alive[static_cast<size_t>(to)]) dies = true;
            });
            return dies;
        };
        size_t decisions = 0;
        std::string marks; // along the way from the start: 'x' a decision point, '.' none
        if (best != SIZE_MAX) {
            for (size_t node = best; s.parent[node] != UINT32_MAX;) {
                node = s.parent[node];
                const bool dies = leads_to_death(node);
                decisions += dies;
                marks += dies ? 'x' : '.';
            }
            std::reverse(marks.begin(), marks.end());
        }
        // The greedy player: always the move that leaves the fewest eggs, then brings the pushables
        // nearest to an open hole (walls alone in the way), until it finishes or can make no move
        // it has not made before.
        auto score = [&](const World& at) {
            std::vector<int> far(cells, 1000);
            std::vector<int> q;
            for (int c = 0; c < r.cells; ++c) {
                if (is_hole(at.kind[static_cast<size_t>(c)])) {
                    far[static_cast<size_t>(c)] = 0;
                    q.push_back(c);
                }
            }
            for (size_t i = 0; i < q.size(); ++i) {
                for (int d = 0; d < 8; ++d) {
                    const int nb = r.step_to[static_cast<size_t>(q[i] * 8 + d)];
                    if (nb < 0 ||
                        far[static_cast<size_t>(nb)] <= far[static_cast<size_t>(q[i])] + 1)
                        continue;
                    far[static_cast<size_t>(nb)] = far[static_cast<size_t>(q[i])] + 1;
                    q.push_back(nb);
                }
            }
            long eggs = 0, distance = 0;
            for (size_t i = 0; i < r.slot_kind.size(); ++i) {
                const Cell c = at.cell[i];
                const uint8_t kind = r.slot_kind[i];
                if (c == GONE) continue;
                eggs += kind != BALL;
                if (kind == PUSH_EGG || kind == BALL) distance += far[c];
            }
            return eggs * 1000000 + distance;
        };
        std::vector<uint8_t> greedy_seen(n, 0);
        size_t greedy_at = 0, greedy_moves = 0;
        bool greedy_died = false;
        while (s.verdict[greedy_at] != 2) {
            greedy_seen[greedy_at] = 1;
            greedy_died = greedy_died || !alive[greedy_at];
            long pick = -1, pick_score = 0;
            s.moves(greedy_at, [&](int, const Cell* next) {
                const long to = s.store.find(next);
                if (to < 0 || greedy_seen[static_cast<size_t>(to)]) return;
                const long sc = score(s.load(next));
                if (pick < 0 || sc < pick_score) {
                    pick = to;
                    pick_score = sc;
                }
            });
            if (pick < 0) break;
            greedy_at = static_cast<size_t>(pick);
            ++greedy_moves;
        }
        const bool greedy_finishes = s.verdict[greedy_at] == 2;
        if (best == SIZE_MAX) {
            std::printf("    no way through\n");
        } else {
            std::printf(
                "    shortest way through: %u moves, %zu decision points; the greedy player "
                "%s after %zu moves\n",
                depth[best], decisions,
                greedy_finishes ? "finishes"
                : greedy_died   ? "loses"
                                : "is stuck",
                greedy_moves);
            std::vector<int> way;
            for (size_t node = best; s.parent[node] != UINT32_MAX; node = s.parent[node])
                way.push_back(s.parent_move[node]);
            std::reverse(way.begin(), way.end());
            std::string text;
            for (const int mv : way)
                text += (text.empty() ? "" : "; ") + s.describe(mv);
            std::printf("    the way: %s\n", text.c_str());
            std::printf("    its states' decision points, from the start: %s\n", marks.c_str());
        }

        // The solution's own play through the room: from each state it passes, how many single
        // moves lose the run.
        if (!steps.empty()) {
            World now = w;
            std::vector<uint8_t> checked(n, 0);
            size_t passed = 0, losing = 0;
            std::string first;
            auto check = [&](const World& at) {
                s.key(at, k.data());
                const long id = s.store.find(k.data());
                if (id < 0 || checked[static_cast<size_t>(id)]) return;
                checked[static_cast<size_t>(id)] = 1;
                ++passed;
                if (!alive[static_cast<size_t>(id)]) return;
                s.moves(static_cast<size_t>(id), [&](int mv, const Cell* next) {
                    const long to = s.store.find(next);
                    if (to < 0 || alive[static_cast<size_t>(to)]) return; // past a cut search
                    ++losing;
                    if (first.empty()) first = s.describe(mv);
                });
            };
            check(now);
            for (const char c : steps) {
                const char* d = std::strchr(DIR_NAMES, c);
                if (d == nullptr) continue;
                now.move(-1, static_cast<int>(d - DIR_NAMES));
                check(now);
            }
            std::printf(
                "    the solution passes %zu states; %zu single moves from them lose the run%s%s\n",
                passed, losing, first.empty() ? "" : ", first: ", first.c_str());
        }
        return 0;
    }
};

} // namespace

int main() {
    Input in;
    std::string word;
    while (std::cin >> word) {
        if (word == "room") {
            std::cin >> in.x0 >> in.y0 >> in.w >> in.h;
            in.rows.resize(static_cast<size_t>(in.h));
            for (std::string& row : in.rows)
                std::cin >> row;
        } else if (word == "entity") {
            char k;
            int x, y;
            std::cin >> k >> x >> y;
            in.ents.push_back({k, {x, y}});
        } else if (word == "player") {
            std::cin >> in.px >> in.py;
        } else if (word == "exit") {
            std::cin >> in.ex >> in.ey;
        } else if (word == "limit") {
            std::cin >> in.limit;
        } else if (word == "steps") {
            std::cin >> in.steps;
        }
    }
    if (in.ents.size() > MAX_ENTITIES) {
        std::fprintf(stderr, "a room holds at most %d entities\n", MAX_ENTITIES);
        return 2;
    }
    const int open = in.open_cells();
    if (open > MAX_OPEN_CELLS) {
        std::fprintf(stderr, "a room holds at most %d open cells\n", MAX_OPEN_CELLS);
        return 2;
    }
    // One byte a unit while every open cell's index and GONE fit in it.
    return open < 255 ? Engine<uint8_t>::run(in) : Engine<uint16_t>::run(in);
}
