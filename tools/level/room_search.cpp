// SPDX-License-Identifier: MIT
// The fast engine of dead_states.py: searches one room for dead states with the same rules as
// rules.py, in compiled code, so that rooms with many push eggs finish in seconds.
//
// Reads a room from standard input (written by dead_states.py):
//   room X0 Y0 W H        the room's rectangle in level cells
//   W characters, H lines  '#' wall, '.' ground, 'F' a filled hole, 'O' an empty hole,
//                          '1' '2' '3' a hole with that many eggs, 'B' a hole with a ball
//   entity K X Y           e plain egg, p push egg, h hard egg, b ball (level cells)
//   player X Y / exit X Y / limit N
//   steps S               the solution's steps in the room (U D L R 7 9 1 3), optional
// Writes one line of figures and the shortest ways into dead states.
//
// A state is the player's walkable area (its first cell), the live entities and the kinds of
// the cells play can change. Only steps that change more than the player's cell are moves. A
// state is dead when no finished state (no egg left, the exit in the player's area) is
// reachable from it. Two states are known dead without searching on: a push egg on a cell from
// which no push can ever bring it to a hole (walls never move), and a hard egg with no ball
// left; their successors are not explored, which changes no verdict above them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_map>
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

bool is_hole(uint8_t k) {
    return k == NONE || k == EGG_1 || k == EGG_2 || k == EGG_3 || k == BALL_TILE;
}

struct Ent {
    uint8_t kind;
    int16_t cell; // -1 once destroyed
};

struct Room {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<uint8_t> wall;
    std::vector<uint8_t> kind;
    std::vector<int> tracked;     // cells whose kind play can change
    std::vector<uint8_t> push_ok; // a push egg here can still reach a hole
    int exit = -1;
};

struct World {
    const Room* room;
    std::vector<uint8_t> kind;
    std::vector<Ent> ents;
    std::vector<int16_t> at; // cell -> entity index or -1
    int player;

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < room->w && y < room->h; }

    void destroy(int i) {
        at[static_cast<size_t>(ents[static_cast<size_t>(i)].cell)] = -1;
        ents[static_cast<size_t>(i)].cell = -1;
    }
    void place(int i, int cell) {
        at[static_cast<size_t>(ents[static_cast<size_t>(i)].cell)] = -1;
        ents[static_cast<size_t>(i)].cell = static_cast<int16_t>(cell);
        at[static_cast<size_t>(cell)] = static_cast<int16_t>(i);
    }

    // One step of the player (mover -1) or of entity `mover`, as rules.World.move.
    bool move(int mover, int dx, int dy) {
        const int from = mover < 0 ? player : ents[static_cast<size_t>(mover)].cell;
        const uint8_t mkind = mover < 0 ? uint8_t{PLAYER} : ents[static_cast<size_t>(mover)].kind;
        const int x = from % room->w + dx, y = from / room->w + dy;
        if (!inside(x, y)) return false; // the room's edge holds like a wall
        const int t = y * room->w + x;
        const int occ = at[static_cast<size_t>(t)];
        if (occ >= 0) {
            const uint8_t other = ents[static_cast<size_t>(occ)].kind;
            if (other == EGG) {
                if (mkind != PLAYER) return false;
                destroy(occ);
            } else if (other == PUSH_EGG || other == BALL) {
                if (!move(occ, dx, dy)) return false;
            } else if (other == HARD_EGG) {
                if (mkind != BALL) return false;
                destroy(occ);
                const int plus[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (const auto& p : plus) {
                    if (inside(x + p[0], y + p[1]))
                        kind[static_cast<size_t>((y + p[1]) * room->w + x + p[0])] = EGG_FULL;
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

struct Search {
    Room room;
    World base; // the start
    std::unordered_map<std::string, int> index;
    std::vector<std::string> states;
    std::vector<int> parent;
    std::vector<int> parent_move; // cell * 8 + direction
    std::vector<uint8_t> verdict; // 0 open, 1 known dead (pruned), 2 finished
    std::vector<int> edge_start;
    std::vector<int> edges;

    // The player's walkable area from `cell`.
    std::vector<int> area(const World& w, int cell, std::vector<uint8_t>& seen) const {
        std::fill(seen.begin(), seen.end(), 0);
        std::vector<int> out{cell};
        seen[static_cast<size_t>(cell)] = 1;
        for (size_t i = 0; i < out.size(); ++i) {
            const int c = out[i];
            for (const auto& d : DIRS) {
                const int x = c % room.w + d[0], y = c / room.w + d[1];
                if (!w.inside(x, y)) continue;
                const int n = y * room.w + x;
                if (seen[static_cast<size_t>(n)] || room.wall[static_cast<size_t>(n)] ||
                    is_hole(w.kind[static_cast<size_t>(n)]) || w.at[static_cast<size_t>(n)] >= 0)
                    continue;
                seen[static_cast<size_t>(n)] = 1;
                out.push_back(n);
            }
        }
        return out;
    }

    std::string key(const World& w, std::vector<uint8_t>& seen) const {
        const std::vector<int> a = area(w, w.player, seen);
        const int first = *std::min_element(a.begin(), a.end());
        std::vector<std::pair<uint8_t, int16_t>> live;
        for (const Ent& e : w.ents) {
            if (e.cell >= 0) live.emplace_back(e.kind, e.cell);
        }
        std::sort(live.begin(), live.end());
        std::string k;
        k.push_back(static_cast<char>(first & 0xff));
        k.push_back(static_cast<char>(first >> 8));
        for (const auto& [kind, cell] : live) {
            k.push_back(static_cast<char>(kind));
            k.push_back(static_cast<char>(cell & 0xff));
            k.push_back(static_cast<char>(cell >> 8));
        }
        k.push_back('|');
        for (const int c : room.tracked)
            k.push_back(static_cast<char>(w.kind[static_cast<size_t>(c)]));
        return k;
    }

    World load(const std::string& k) const {
        World w = base;
        w.player = static_cast<uint8_t>(k[0]) | (static_cast<uint8_t>(k[1]) << 8);
        std::fill(w.at.begin(), w.at.end(), -1);
        w.ents.clear();
        size_t i = 2;
        while (k[i] != '|') {
            const uint8_t kind = static_cast<uint8_t>(k[i]);
            const int cell = static_cast<uint8_t>(k[i + 1]) | (static_cast<uint8_t>(k[i + 2]) << 8);
            w.at[static_cast<size_t>(cell)] = static_cast<int16_t>(w.ents.size());
            w.ents.push_back({kind, static_cast<int16_t>(cell)});
            i += 3;
        }
        ++i;
        for (const int c : room.tracked)
            w.kind[static_cast<size_t>(c)] = static_cast<uint8_t>(k[i++]);
        return w;
    }

    uint8_t judge(const World& w, std::vector<uint8_t>& seen) const {
        bool eggs = false, hard = false, ball = false;
        for (const Ent& e : w.ents) {
            if (e.cell < 0) continue;
            if (e.kind == PUSH_EGG && !room.push_ok[static_cast<size_t>(e.cell)]) return 1;
            eggs |= e.kind == EGG || e.kind == PUSH_EGG || e.kind == HARD_EGG;
            hard |= e.kind == HARD_EGG;
            ball |= e.kind == BALL;
        }
        if (hard && !ball) return 1;
        if (eggs) return 0;
        const std::vector<int> a = area(w, w.player, seen);
        return std::find(a.begin(), a.end(), room.exit) != a.end() ? 2 : 0;
    }

    int add(const std::string& k, int from, int mv, std::vector<uint8_t>& seen) {
        auto [it, fresh] = index.emplace(k, static_cast<int>(states.size()));
        if (!fresh) return it->second;
        states.push_back(k);
        parent.push_back(from);
        parent_move.push_back(mv);
        verdict.push_back(judge(load(k), seen));
        return it->second;
    }

    std::string describe(int mv) const {
        const int cell = mv / 8, dir = mv % 8;
        const int x = cell % room.w + room.x0, y = cell / room.w + room.y0;
        std::ostringstream s;
        s << "from (" << x << ", " << y << ") step " << DIR_NAMES[dir] << " onto ("
          << x + DIRS[static_cast<size_t>(dir)][0] << ", " << y + DIRS[static_cast<size_t>(dir)][1]
          << ")";
        return s.str();
    }
};

} // namespace

int main() {
    Search s;
    Room& r = s.room;
    std::string word;
    std::vector<std::pair<char, int>> ents;
    int px = 0, py = 0, ex = 0, ey = 0;
    size_t limit = 3000000;
    std::string steps;
    while (std::cin >> word) {
        if (word == "room") {
            std::cin >> r.x0 >> r.y0 >> r.w >> r.h;
            r.wall.assign(static_cast<size_t>(r.w * r.h), 0);
            r.kind.assign(static_cast<size_t>(r.w * r.h), ROCK);
            for (int y = 0; y < r.h; ++y) {
                std::string row;
                std::cin >> row;
                for (int x = 0; x < r.w; ++x) {
                    const size_t i = static_cast<size_t>(y * r.w + x);
                    switch (row[static_cast<size_t>(x)]) {
                    case '#':
                        r.wall[i] = 1;
                        break;
                    case 'F':
                        r.kind[i] = EGG_FULL;
                        break;
                    case 'O':
                        r.kind[i] = NONE;
                        break;
                    case '1':
                        r.kind[i] = EGG_1;
                        break;
                    case '2':
                        r.kind[i] = EGG_2;
                        break;
                    case '3':
                        r.kind[i] = EGG_3;
                        break;
                    case 'B':
                        r.kind[i] = BALL_TILE;
                        break;
                    default:
                        break;
                    }
                }
            }
        } else if (word == "entity") {
            char k;
            int x, y;
            std::cin >> k >> x >> y;
            ents.emplace_back(k, (y - r.y0) * r.w + x - r.x0);
        } else if (word == "player") {
            std::cin >> px >> py;
        } else if (word == "exit") {
            std::cin >> ex >> ey;
        } else if (word == "limit") {
            std::cin >> limit;
        } else if (word == "steps") {
            std::cin >> steps;
        }
    }
    const size_t cells = static_cast<size_t>(r.w * r.h);
    r.exit = (ey - r.y0) * r.w + ex - r.x0;
    std::vector<uint8_t> tracked(cells, 0);
    for (size_t i = 0; i < cells; ++i)
        tracked[i] = is_hole(r.kind[i]);
    World& w = s.base;
    w.room = &r;
    w.kind = r.kind;
    w.at.assign(cells, -1);
    w.player = (py - r.y0) * r.w + px - r.x0;
    for (const auto& [k, cell] : ents) {
        const uint8_t kind = k == 'e' ? EGG : k == 'p' ? PUSH_EGG : k == 'h' ? HARD_EGG : BALL;
        w.at[static_cast<size_t>(cell)] = static_cast<int16_t>(w.ents.size());
        w.ents.push_back({kind, static_cast<int16_t>(cell)});
        if (kind == HARD_EGG) {
            const int x = cell % r.w, y = cell / r.w;
            const int plus[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            for (const auto& p : plus) {
                if (w.inside(x + p[0], y + p[1]))
                    tracked[static_cast<size_t>((y + p[1]) * r.w + x + p[0])] = 1;
            }
        }
    }
    for (size_t i = 0; i < cells; ++i) {
        if (tracked[i]) r.tracked.push_back(static_cast<int>(i));
    }
    // Cells from which pushes could bring a push egg to a hole, other entities aside and every
    // hole counted as a possible floor (it may fill up): walls alone decide.
    r.push_ok.assign(cells, 0);
    for (size_t i = 0; i < cells; ++i)
        r.push_ok[i] = is_hole(r.kind[i]);
    for (bool grew = true; grew;) {
        grew = false;
        for (int c = 0; c < static_cast<int>(cells); ++c) {
            if (r.push_ok[static_cast<size_t>(c)] || r.wall[static_cast<size_t>(c)]) continue;
            const int x = c % r.w, y = c / r.w;
            for (const auto& d : DIRS) {
                const int nx = x + d[0], ny = y + d[1], bx = x - d[0], by = y - d[1];
                if (!w.inside(nx, ny) || !w.inside(bx, by)) continue;
                if (r.wall[static_cast<size_t>(by * r.w + bx)]) continue;
                if (!r.push_ok[static_cast<size_t>(ny * r.w + nx)]) continue;
                r.push_ok[static_cast<size_t>(c)] = 1;
                grew = true;
                break;
            }
        }
    }

    std::vector<uint8_t> seen(cells, 0);
    s.add(s.key(w, seen), -1, -1, seen);
    bool truncated = false;
    for (size_t at = 0; at < s.states.size(); ++at) {
        s.edge_start.push_back(static_cast<int>(s.edges.size()));
        if (s.verdict[at] == 1) continue;
        if (s.states.size() >= limit) {
            truncated = true;
            continue;
        }
        const std::string k = s.states[at];
        const World now = s.load(k);
        const std::vector<int> a = s.area(now, now.player, seen);
        std::vector<uint8_t> in_area(cells, 0);
        for (const int c : a)
            in_area[static_cast<size_t>(c)] = 1;
        for (const int c : a) {
            for (int d = 0; d < 8; ++d) {
                const int tx = c % r.w + DIRS[static_cast<size_t>(d)][0],
                          ty = c / r.w + DIRS[static_cast<size_t>(d)][1];
                if (!now.inside(tx, ty)) continue;
                const int t = ty * r.w + tx;
                if (in_area[static_cast<size_t>(t)] || now.at[static_cast<size_t>(t)] < 0) continue;
                World next = now;
                next.player = c;
                next.move(-1, DIRS[static_cast<size_t>(d)][0], DIRS[static_cast<size_t>(d)][1]);
                const std::string nk = s.key(next, seen);
                if (nk == k) continue;
                s.edges.push_back(s.add(nk, static_cast<int>(at), c * 8 + d, seen));
            }
        }
    }
    s.edge_start.push_back(static_cast<int>(s.edges.size()));

    const size_t n = s.states.size();
    std::vector<uint8_t> alive(n, 0);
    for (size_t i = 0; i < n; ++i)
        alive[i] = s.verdict[i] == 2;
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = n; i-- > 0;) {
            if (alive[i]) continue;
            for (int e = s.edge_start[i]; e < s.edge_start[i + 1]; ++e) {
                if (alive[static_cast<size_t>(s.edges[static_cast<size_t>(e)])]) {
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
        if (s.parent[i] < 0 || alive[static_cast<size_t>(s.parent[i])]) {
            std::vector<int> path;
            for (int node = static_cast<int>(i); s.parent[static_cast<size_t>(node)] >= 0;
                 node = s.parent[static_cast<size_t>(node)])
                path.push_back(s.parent_move[static_cast<size_t>(node)]);
            std::reverse(path.begin(), path.end());
            traps.push_back(path);
        }
    }
    std::stable_sort(traps.begin(), traps.end(),
                     [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::printf(
        "%zu states%s, %zu finished, %zu dead (%zu known dead without search), %zu ways in\n", n,
        truncated ? " (search cut at the limit)" : "", finished, dead, pruned, traps.size());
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

    // The solution's own play through the room: from each state it passes, how many single
    // moves lose the run.
    if (!steps.empty()) {
        World now = w;
        std::vector<uint8_t> checked(n, 0);
        size_t passed = 0, losing = 0;
        std::string first;
        auto check = [&](const World& at) {
            const auto found = s.index.find(s.key(at, seen));
            if (found == s.index.end()) return;
            const size_t id = static_cast<size_t>(found->second);
            if (checked[id]) return;
            checked[id] = 1;
            ++passed;
            for (int e = s.edge_start[id]; e < s.edge_start[id + 1]; ++e) {
                const size_t to = static_cast<size_t>(s.edges[static_cast<size_t>(e)]);
                if (alive[id] && !alive[to]) {
                    ++losing;
                    if (first.empty()) {
                        for (size_t m = 0; m < n; ++m) {
                            if (static_cast<size_t>(s.parent[m]) == id && m == to)
                                first = s.describe(s.parent_move[m]);
                        }
                        if (first.empty()) first = "(a move into a state first reached otherwise)";
                    }
                }
            }
        };
        check(now);
        for (const char c : steps) {
            const char* d = std::strchr(DIR_NAMES, c);
            if (d == nullptr) continue;
            const auto& step = DIRS[static_cast<size_t>(d - DIR_NAMES)];
            now.move(-1, step[0], step[1]);
            check(now);
        }
        std::printf(
            "    the solution passes %zu states; %zu single moves from them lose the run%s%s\n",
            passed, losing, first.empty() ? "" : ", first: ", first.c_str());
    }
    return 0;
}
