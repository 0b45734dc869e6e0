// SPDX-License-Identifier: MIT
// glide.cpp - smooth motion, drawn from the last step's change and the time since it.
//
// The history entry of a step holds the old value of every entity and tile it changed, and the
// record holds the new ones, so the glide needs nothing from the rules: it reads the entry once,
// when the step is made, and draws the player and the pushed entities between their two cells
// for one step interval. Offsets are rounded to whole world units, so every sprite lands on
// whole texels of the art and the world may still be drawn small and scaled up; at the end they
// are all zero and the frame is the plain picture.
#include "glide.h"

#include <algorithm>
#include <cmath>

#include "settings.h"
#include "world_view.h"

namespace {

constexpr float BUMP_UNITS = 3.0f;  // how far a blocked step leans toward the wall
constexpr float SINK_UNITS = 10.0f; // how deep a falling egg goes before it is gone

uint32_t tiles_begin(uint32_t entry) {
    return entry == 0 ? 0 : g->history.entries[entry - 1].tiles_end;
}
uint32_t entities_begin(uint32_t entry) {
    return entry == 0 ? 0 : g->history.entries[entry - 1].entities_end;
}

bool is_hole(TileKind kind) {
    return kind == TileKind::NONE || kind == TileKind::EGG_1 || kind == TileKind::EGG_2 ||
           kind == TileKind::EGG_3 || kind == TileKind::BALL;
}

Vector2 scaled(Vector2 v, float s) {
    return {v.x * s, v.y * s};
}

Vector2 rounded(Vector2 v) {
    return {std::round(v.x), std::round(v.y)};
}

// The world offset from cell `to` to cell `from`.
Vector2 between(IVec2 from, IVec2 to) {
    const Vector2 a = project_cell(from);
    const Vector2 b = project_cell(to);
    return {a.x - b.x, a.y - b.y};
}

// Where a sprite that moved from `from` to `to` is drawn, as an offset from `to`.
Vector2 motion_offset(IVec2 from, IVec2 to) {
    return rounded(scaled(between(from, to), 1.0f - glide_progress()));
}

} // namespace

StepSummary step_summary(uint32_t entry) {
    StepSummary s;
    const History& h = g->history;
    if (entry >= h.entries.size()) return s;
    const HistoryEntry& e = h.entries[entry];
    s.player_moved = !(e.player_before == g->player.pos);
    for (uint32_t i = entities_begin(entry); i < e.entities_end; ++i) {
        const EntityChange& c = h.entity_changes[i];
        const Entity& now = g->entities[c.index];
        s.changed = true;
        if (now.kind != EntityKind::NONE) {
            ++s.moved;
        } else if (c.before.kind == EntityKind::HARD_EGG) {
            s.smashed = true;
        } else if (c.before.kind == EntityKind::PUSH_EGG || c.before.kind == EntityKind::BALL) {
            s.dropped = c.before.kind;
        }
    }
    for (uint32_t i = tiles_begin(entry); i < e.tiles_end; ++i) {
        const TileChange& c = h.tile_changes[i];
        s.changed = true;
        if (is_hole(c.before.kind) && g->tiles[c.cell].kind == TileKind::EGG_FULL) s.filled = true;
    }
    // A smashed hard egg turns its own cell to egg ground, which is no hole filling up.
    if (s.smashed && s.dropped == EntityKind::NONE) s.filled = false;
    s.changed = s.changed || s.player_moved;
    return s;
}

void glide_start() {
    const History& h = g->history;
    Glide& glide = g->glide;
    glide = Glide{};
    if (h.cursor == 0 || h.entries[h.cursor - 1].kind != HistoryKind::STEP) return;
    const uint32_t entry = h.cursor - 1;
    const HistoryEntry& e = h.entries[entry];
    glide.active = true;
    glide.elapsed = GetFrameTime(); // the frame of the step already shows it under way
    glide.steps = g->steps;
    glide.cursor = h.cursor;
    glide.player_from = e.player_before;
    for (uint32_t i = entities_begin(entry); i < e.entities_end; ++i) {
        const EntityChange& c = h.entity_changes[i];
        const Entity& now = g->entities[c.index];
        if (now.kind != EntityKind::NONE) {
            if (glide.moved_count < MAX_GLIDE_MOVED)
                glide.moved[glide.moved_count++] = {c.index, c.before.pos};
        } else if (c.before.kind == EntityKind::PUSH_EGG || c.before.kind == EntityKind::BALL) {
            glide.dropped = c.before.kind;
            glide.drop_from = c.before.pos;
            glide.drop_hole = {c.before.pos.x + e.step.x, c.before.pos.y + e.step.y};
        }
    }
    if (!step_summary(entry).changed) glide.bump = e.step;
}

void glide_advance(float seconds) {
    if (g->glide.active) g->glide.elapsed += seconds;
}

bool glide_running() {
    const Glide& glide = g->glide;
    return g->settings.smooth_motion && glide.active && glide.elapsed < GLIDE_SECONDS &&
           glide.steps == g->steps && glide.cursor == g->history.cursor;
}

float glide_progress() {
    if (!glide_running()) return 1.0f;
    const float t = std::clamp(g->glide.elapsed / GLIDE_SECONDS, 0.0f, 1.0f);
    return t * (2.0f - t); // quick off the mark, settling softly
}

Vector2 glide_camera_offset() {
    if (!glide_running()) return {0, 0};
    return motion_offset(g->glide.player_from, g->player.pos);
}

Vector2 glide_player_offset() {
    if (!glide_running()) return {0, 0};
    const Glide& glide = g->glide;
    if (glide.bump.x == 0 && glide.bump.y == 0)
        return motion_offset(glide.player_from, g->player.pos);
    // Out toward the wall and back: a sine hump over the glide.
    const float t = std::clamp(glide.elapsed / GLIDE_SECONDS, 0.0f, 1.0f);
    const Vector2 toward =
        between({g->player.pos.x + glide.bump.x, g->player.pos.y + glide.bump.y}, g->player.pos);
    const float length = std::sqrt(toward.x * toward.x + toward.y * toward.y);
    const float lean = BUMP_UNITS * std::sin(3.14159265f * t) / length;
    return rounded(scaled(toward, lean));
}

Vector2 glide_entity_offset(size_t index) {
    if (!glide_running()) return {0, 0};
    const Glide& glide = g->glide;
    for (int i = 0; i < glide.moved_count; ++i) {
        if (glide.moved[i].index == index)
            return motion_offset(glide.moved[i].from, g->entities[index].pos);
    }
    return {0, 0};
}

namespace {

// Whether a sprite on its way from `from` to `to` is drawn in the turn of `from`: when `from`
// comes later in the drawing order (rows, then columns) and is drawn at all.
bool drawn_at_origin(IVec2 from, IVec2 to) {
    const bool later = from.y > to.y || (from.y == to.y && from.x > to.x);
    if (!later || from.x < 0 || from.y < 0 || from.x >= GRID_SIZE || from.y >= GRID_SIZE)
        return false;
    const int dx = from.x - g->player.pos.x;
    const int dy = from.y - g->player.pos.y;
    return dx * dx + dy * dy < VIEW_RADIUS * VIEW_RADIUS && tile_at(from).kind != TileKind::NONE;
}

bool player_moving() {
    const Glide& glide = g->glide;
    return glide.bump.x == 0 && glide.bump.y == 0 && !(glide.player_from == g->player.pos);
}

// Where the falling egg or ball is, as an offset from the hole's point; the first half it rolls
// to the hole, the second it sinks in.
Vector2 drop_offset() {
    const Glide& glide = g->glide;
    const float s = glide_progress();
    if (s < 0.5f)
        return rounded(scaled(between(glide.drop_from, glide.drop_hole), 1.0f - 2.0f * s));
    return rounded({0.0f, SINK_UNITS * (2.0f * s - 1.0f)});
}

Vector2 plus(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}

} // namespace

int glide_sprites_drawn_at(IVec2 cell, GlideSprite out[MAX_GLIDE_SPRITES_AT_CELL]) {
    if (!glide_running()) return 0;
    const Glide& glide = g->glide;
    int count = 0;
    for (int i = 0; i < glide.moved_count && count < MAX_GLIDE_SPRITES_AT_CELL; ++i) {
        const GlideMoved& m = glide.moved[i];
        const Entity& entity = g->entities[m.index];
        if (!(m.from == cell) || !drawn_at_origin(m.from, entity.pos)) continue;
        out[count++] = {false, entity.kind,
                        plus(project_cell(entity.pos), glide_entity_offset(m.index))};
    }
    if (glide.dropped != EntityKind::NONE && count < MAX_GLIDE_SPRITES_AT_CELL) {
        const bool at_origin =
            glide_progress() < 0.5f && drawn_at_origin(glide.drop_from, glide.drop_hole);
        if ((at_origin ? glide.drop_from : glide.drop_hole) == cell)
            out[count++] = {false, glide.dropped,
                            plus(project_cell(glide.drop_hole), drop_offset())};
    }
    if (player_moving() && glide.player_from == cell && count < MAX_GLIDE_SPRITES_AT_CELL &&
        drawn_at_origin(glide.player_from, g->player.pos))
        out[count++] = {true, EntityKind::PLAYER,
                        plus(project_cell(g->player.pos), glide_player_offset())};
    return count;
}

bool glide_entity_drawn_elsewhere(size_t index) {
    if (!glide_running()) return false;
    const Glide& glide = g->glide;
    for (int i = 0; i < glide.moved_count; ++i) {
        if (glide.moved[i].index == index)
            return drawn_at_origin(glide.moved[i].from, g->entities[index].pos);
    }
    return false;
}

bool glide_player_drawn_elsewhere() {
    return glide_running() && player_moving() &&
           drawn_at_origin(g->glide.player_from, g->player.pos);
}
