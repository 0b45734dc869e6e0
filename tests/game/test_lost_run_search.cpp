// SPDX-License-Identifier: MIT
// The lost-run check against the room search (tools/level/room_search.cpp, run as a program): in
// every puzzle room of data/level/rooms.txt, from the state the committed solution has when the
// player enters it, seeded random play (pushes and breaks anywhere the player can walk to, and
// plain steps). Wherever the check says "lost", the room search must find the room unfinishable
// from there. For walks that reach a state the search finds dead, the moves between the losing
// move and the check's verdict are counted (0: told at the losing move) and printed per room.
//
// The rooms and the solution are read as they are committed. The search sees the room's
// rectangle and a ring around it (tools/level/room_figures.txt names each room's widest; a
// narrower one is taken when the engine cannot hold it), and random play stays inside that: it
// moves only the room's own entities, and never one of them or the player out of the searched
// cells, so every state it reaches is one the search also reaches from the room's entry, and a
// state the search finds dead is followed only by dead states.
//
// CTest runs a short walk per room. Longer runs: tools/level/lost_run_soundness.sh, or the
// environment LOST_RUN_WALKS (walks per room), LOST_RUN_MOVES (moves per walk), LOST_RUN_LIMIT
// (the search's state limit), LOST_RUN_ROOMS (a room name to take alone), LOST_RUN_SEED (added
// to every walk's seed), LOST_RUN_VERBOSE=1 (the moves of every walk told late or not at all; 2:
// of every dead walk), LOST_RUN_EXTRA (entities added to the search's world alone, "K X Y" rows
// separated by ';', such as a ball another room can still send: with LOST_RUN_ROOMS).
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game_state.h"
#include "grid.h"
#include "level.h"
#include "lost_run.h"
#include "rules.h"
#include "solution_sections.h"

namespace {

struct RoomRow {
    std::string name;
    int x0, y0, x1, y1;
    IVec2 entry, exit;
    std::string section;
    int ring = 3;
};

// The rooms table, with each room's widest ring from the figures table.
std::vector<RoomRow> read_rooms() {
    std::vector<RoomRow> rooms;
    std::ifstream file(GAME_SOURCE_DIR "/data/level/rooms.txt");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("room ", 0) != 0) continue;
        const size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        std::istringstream in(line.substr(5, bar - 5));
        RoomRow r;
        in >> r.x0 >> r.y0 >> r.x1 >> r.y1 >> r.entry.x >> r.entry.y >> r.exit.x >> r.exit.y;
        std::string word;
        while (in >> word)
            r.name += (r.name.empty() ? "" : " ") + word;
        r.section = line.substr(bar + 1);
        r.section.erase(0, r.section.find_first_not_of(' '));
        rooms.push_back(r);
    }
    std::ifstream figures(GAME_SOURCE_DIR "/tools/level/room_figures.txt");
    while (std::getline(figures, line)) {
        if (line.empty() || line[0] == ';') continue;
        const size_t first = line.find('|'), last = line.rfind('|');
        if (first == std::string::npos || last == first) continue;
        std::string name = line.substr(0, first);
        name.erase(name.find_last_not_of(' ') + 1);
        for (RoomRow& r : rooms)
            if (r.name == name) r.ring = std::atoi(line.c_str() + last + 1);
    }
    return rooms;
}

int env_or(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

// The world as the rules change it, to try a move and take it back.
struct Snapshot {
    std::vector<Tile> tiles;
    std::vector<Entity> entities;
    Entity player{};
    int eggs_destroyed = 0;
};

Snapshot snapshot() {
    return {{g->tiles.begin(), g->tiles.end()},
            {g->entities.begin(), g->entities.end()},
            g->player,
            g->eggs_destroyed};
}

void restore(const Snapshot& s) {
    std::copy(s.tiles.begin(), s.tiles.end(), g->tiles.begin());
    std::copy(s.entities.begin(), s.entities.end(), g->entities.begin());
    g->player = s.player;
    g->eggs_destroyed = s.eggs_destroyed;
}

constexpr IVec2 STEPS[8] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

struct SearchVerdict {
    bool dead = false;
    bool known = true; // false: the search was cut before it could tell
    bool too_big = false;
};

// One room being played: its searched cells, its own entities, and the room search's engine.
struct RoomPlay {
    RoomRow row;
    int ring = 0;
    int limit = 0;
    std::vector<uint8_t> own; // per entity index: one of the room's own entities
    std::string dir;

    int sx0() const { return std::max(0, row.x0 - ring); }
    int sy0() const { return std::max(0, row.y0 - ring); }
    int sx1() const { return std::min(GRID_SIZE - 1, row.x1 + ring); }
    int sy1() const { return std::min(GRID_SIZE - 1, row.y1 + ring); }
    bool searched(IVec2 c) const {
        return c.x >= sx0() && c.y >= sy0() && c.x <= sx1() && c.y <= sy1();
    }

    // The world as the room search reads it (dead_states.py writes the same).
    std::string describe() const {
        std::ostringstream out;
        out << "room " << sx0() << " " << sy0() << " " << sx1() - sx0() + 1 << " "
            << sy1() - sy0() + 1 << "\n";
        std::vector<uint8_t> stranger(GRID_CELLS, 0);
        for (size_t i = 0; i < g->entities.size(); ++i) {
            const Entity& e = g->entities[i];
            if (e.kind != EntityKind::NONE && on_grid(e.pos) && !own[i])
                stranger[static_cast<size_t>(e.pos.y * GRID_SIZE + e.pos.x)] = 1;
        }
        for (int y = sy0(); y <= sy1(); ++y) {
            for (int x = sx0(); x <= sx1(); ++x) {
                const Tile t = tile_at({x, y});
                char c = '.';
                if (t.height == TileHeight::WALL ||
                    stranger[static_cast<size_t>(y * GRID_SIZE + x)])
                    c = '#';
                else if (t.kind == TileKind::NONE)
                    c = 'O';
                else if (t.kind == TileKind::EGG_1)
                    c = '1';
                else if (t.kind == TileKind::EGG_2)
                    c = '2';
                else if (t.kind == TileKind::EGG_3)
                    c = '3';
                else if (t.kind == TileKind::BALL)
                    c = 'B';
                else if (t.kind == TileKind::EGG_FULL)
                    c = 'F';
                out << c;
            }
            out << "\n";
        }
        for (size_t i = 0; i < g->entities.size(); ++i) {
            const Entity& e = g->entities[i];
            if (e.kind == EntityKind::NONE || !own[i]) continue;
            const char k = e.kind == EntityKind::EGG        ? 'e'
                           : e.kind == EntityKind::PUSH_EGG ? 'p'
                           : e.kind == EntityKind::HARD_EGG ? 'h'
                                                            : 'b';
            out << "entity " << k << " " << e.pos.x << " " << e.pos.y << "\n";
        }
        // Entities of the search's world only, standing for help from outside the room (a ball
        // another room can still send): "K X Y" rows, separated by ';'.
        if (const char* extra = std::getenv("LOST_RUN_EXTRA")) {
            std::istringstream rows(extra);
            std::string one;
            while (std::getline(rows, one, ';'))
                if (!one.empty()) out << "entity " << one << "\n";
        }
        out << "player " << g->player.pos.x << " " << g->player.pos.y << "\n";
        out << "exit " << row.exit.x << " " << row.exit.y << "\n";
        out << "limit " << limit << "\n";
        return out.str();
    }

    SearchVerdict search(const std::string& world) const {
        const std::string in = dir + "/in.txt", out = dir + "/out.txt";
        std::ofstream(in) << world;
        const std::string command =
            std::string("\"") + ROOM_SEARCH + "\" < \"" + in + "\" > \"" + out + "\" 2> /dev/null";
        const int rc = std::system(command.c_str());
        SearchVerdict v;
        if (rc != 0) {
            v.too_big = true;
            v.known = false;
            return v;
        }
        std::ifstream result(out);
        std::string text((std::istreambuf_iterator<char>(result)),
                         std::istreambuf_iterator<char>());
        const bool cut = text.find("search cut at the limit") != std::string::npos;
        v.dead = text.find("the room cannot be finished from its start") != std::string::npos;
        v.known = !(cut && v.dead);
        return v;
    }

    // The cells the player walks to without touching anything, inside the searched cells.
    std::vector<IVec2> walk_area() const {
        std::vector<uint8_t> blocked(GRID_CELLS, 0), seen(GRID_CELLS, 0);
        for (const Entity& e : g->entities)
            if (e.kind != EntityKind::NONE && on_grid(e.pos))
                blocked[static_cast<size_t>(e.pos.y * GRID_SIZE + e.pos.x)] = 1;
        std::vector<IVec2> area{g->player.pos};
        seen[static_cast<size_t>(g->player.pos.y * GRID_SIZE + g->player.pos.x)] = 1;
        for (size_t i = 0; i < area.size(); ++i) {
            for (IVec2 d : STEPS) {
                const IVec2 n{area[i].x + d.x, area[i].y + d.y};
                if (!on_grid(n) || !searched(n)) continue;
                const auto k = static_cast<size_t>(n.y * GRID_SIZE + n.x);
                const Tile t = tile_at(n);
                if (seen[k] || blocked[k] || t.height == TileHeight::WALL || is_hole(t.kind))
                    continue;
                seen[k] = 1;
                area.push_back(n);
            }
        }
        return area;
    }

    // After a tried move: something of the room changed, nothing else did, and everything of
    // the room is still inside the searched cells.
    bool move_kept(const Snapshot& before) const {
        bool changed = false;
        for (size_t i = 0; i < g->entities.size(); ++i) {
            const Entity& now = g->entities[i];
            const Entity& was = before.entities[i];
            const bool same = now.kind == was.kind && now.pos == was.pos;
            if (!own[i] && !same) return false;
            if (own[i] && now.kind != EntityKind::NONE && !searched(now.pos)) return false;
            changed = changed || !same;
        }
        return changed && searched(g->player.pos);
    }
};

struct RoomTally {
    int walks = 0, moves = 0, lost_verdicts = 0, unsound = 0, unknown = 0, dead_walks = 0,
        untold = 0;
    std::map<int, int> delay; // moves from the losing move to the verdict: walks
    std::string failures;
};

class LostRunSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/lost_run_search_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::remove((dir_ + "/in.txt").c_str());
        std::remove((dir_ + "/out.txt").c_str());
        std::remove(dir_.c_str());
    }
    std::string dir_;
};

TEST_F(LostRunSearch, LostOnlyWhereTheRoomSearchFindsTheRoomDead) {
    const int walks = env_or("LOST_RUN_WALKS", 2);
    const int most_moves = env_or("LOST_RUN_MOVES", 24);
    const int limit = env_or("LOST_RUN_LIMIT", 60000);
    const int seed = env_or("LOST_RUN_SEED", 0);
    const bool verbose = env_or("LOST_RUN_VERBOSE", 0) != 0;
    const bool verbose_all = env_or("LOST_RUN_VERBOSE", 0) >= 2;
    const char* only = std::getenv("LOST_RUN_ROOMS");
    const std::vector<RoomRow> rooms = read_rooms();
    ASSERT_GE(rooms.size(), 5u) << "data/level/rooms.txt lists too few rooms";
    std::printf("| room | ring | walks | moves | lost verdicts | dead walks | told at the losing "
                "move (0) / later: walks | not told within the walk | unknown (search cut) |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
    int total_lost = 0;
    for (const RoomRow& row : rooms) {
        if (only != nullptr && *only != '\0' && row.name != only) continue;
        const SolutionSection section = read_solution_section(row.section);
        ASSERT_TRUE(section.found) << row.name << ": no section " << row.section;
        RoomTally tally;
        RoomPlay play;
        play.row = row;
        play.limit = limit;
        play.dir = dir_;
        for (int walk = 0; walk < walks; ++walk) {
            GameMemory record{};
            g = &record;
            level_build_builtin();
            for (IVec2 s : section.before)
                move_entity_ivec2(g->player, s);
            for (size_t i = 0; i < section.own.size() && g->player.pos != row.entry; ++i)
                move_entity_ivec2(g->player, section.own[i]);
            ASSERT_EQ(g->player.pos, row.entry) << row.name << ": the solution never enters it";
            play.own.assign(g->entities.size(), 0);
            for (size_t i = 0; i < g->entities.size(); ++i) {
                const Entity& e = g->entities[i];
                play.own[i] = e.kind != EntityKind::NONE && e.pos.x >= row.x0 &&
                              e.pos.x <= row.x1 && e.pos.y >= row.y0 && e.pos.y <= row.y1;
            }
            if (walk == 0) {
                // The widest ring the engine holds.
                for (play.ring = row.ring; play.ring > 0; --play.ring)
                    if (!play.search(play.describe()).too_big) break;
            }
            IVec2 cell{};
            ASSERT_EQ(lost_run_check(&cell), LostTrap::NONE) << row.name << ": lost at its entry";
            std::seed_seq seeds{walk, seed}; // every (walk, seed) pair its own sequence
            std::mt19937 random(seeds);
            std::vector<std::string> worlds{play.describe()};
            std::string taken;
            size_t told = 0; // the move after which the check said lost; 0: never
            for (int move = 1; move <= most_moves && told == 0; ++move) {
                const std::vector<IVec2> area = play.walk_area();
                // Now and then a plain step, as a player walks between pushes.
                if (random() % 4 == 0) {
                    const IVec2 to = area[random() % area.size()];
                    g->player.pos = to;
                    if (lost_run_check(&cell) != LostTrap::NONE) told = worlds.size() - 1;
                    if (told != 0) break;
                }
                const Snapshot before = snapshot();
                // Every step from the area onto an entity, in a random order, until one is kept.
                std::vector<uint8_t> occupied(GRID_CELLS, 0);
                for (const Entity& e : g->entities)
                    if (e.kind != EntityKind::NONE && on_grid(e.pos))
                        occupied[static_cast<size_t>(e.pos.y * GRID_SIZE + e.pos.x)] = 1;
                std::vector<std::pair<IVec2, IVec2>> tries;
                for (IVec2 from : area) {
                    for (IVec2 d : STEPS) {
                        const IVec2 at{from.x + d.x, from.y + d.y};
                        if (on_grid(at) && occupied[static_cast<size_t>(at.y * GRID_SIZE + at.x)])
                            tries.emplace_back(from, d);
                    }
                }
                std::shuffle(tries.begin(), tries.end(), random);
                bool moved = false;
                for (const auto& [from, d] : tries) {
                    g->player.pos = from;
                    move_entity_ivec2(g->player, d);
                    moved = play.move_kept(before);
                    if (moved) {
                        taken += "(" + std::to_string(from.x) + "," + std::to_string(from.y) +
                                 ")+(" + std::to_string(d.x) + "," + std::to_string(d.y) + ") ";
                        break;
                    }
                    restore(before);
                }
                if (!moved) break;
                ++tally.moves;
                worlds.push_back(play.describe());
                if (lost_run_check(&cell) != LostTrap::NONE) told = worlds.size() - 1;
                bool any_egg = false;
                for (size_t i = 0; i < g->entities.size(); ++i)
                    any_egg = any_egg || (play.own[i] && is_egg(g->entities[i].kind));
                if (!any_egg) break;
            }
            ++tally.walks;
            if (worlds.size() == 1) continue; // no move could be made
            // The last state of the walk, or the first the check called lost.
            const size_t last = told != 0 ? told : worlds.size() - 1;
            const SearchVerdict at_last = play.search(worlds[last]);
            if (told != 0) {
                ++tally.lost_verdicts;
                if (!at_last.known) {
                    ++tally.unknown;
                    continue;
                }
                if (!at_last.dead) {
                    ++tally.unsound;
                    tally.failures += row.name + ", walk " + std::to_string(walk) +
                                      ": lost after move " + std::to_string(told) +
                                      " but the room search finishes the room; moves " + taken +
                                      "\n" + worlds[last];
                    continue;
                }
            }
            if (!at_last.known) {
                ++tally.unknown;
                continue;
            }
            if (!at_last.dead) continue;
            // The first dead state: states only die along a walk, so halve the range.
            ++tally.dead_walks;
            size_t alive = 0, dead = last;
            bool known = true;
            while (dead - alive > 1 && known) {
                const size_t mid = (alive + dead) / 2;
                const SearchVerdict v = play.search(worlds[mid]);
                known = v.known;
                (v.dead ? dead : alive) = mid;
            }
            if (!known) {
                ++tally.unknown;
            } else if (told != 0) {
                tally.delay[static_cast<int>(told - dead)] += 1;
            } else {
                ++tally.untold;
            }
            if (known && (verbose_all || (verbose && told != dead))) {
                std::printf("%s, walk %d: dead after move %zu, told after %zu; moves %s\n",
                            row.name.c_str(), walk, dead, told, taken.c_str());
            }
        }
        total_lost += tally.lost_verdicts;
        std::string delays;
        for (const auto& [moves, count] : tally.delay)
            delays +=
                (delays.empty() ? "" : ", ") + std::to_string(moves) + ": " + std::to_string(count);
        std::printf("| %s | %d | %d | %d | %d | %d | %s | %d | %d |\n", row.name.c_str(), play.ring,
                    tally.walks, tally.moves, tally.lost_verdicts, tally.dead_walks,
                    delays.empty() ? "-" : delays.c_str(), tally.untold, tally.unknown);
        EXPECT_EQ(tally.unsound, 0) << tally.failures;
    }
    RecordProperty("lost_verdicts", total_lost);
}

} // namespace
