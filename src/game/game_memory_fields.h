// SPDX-License-Identifier: MIT
// game_memory_fields.h - every field of GameMemory, in order, and the record's layout
// fingerprint made from them (layout_fingerprint.h). The module exports the fingerprint
// (game_layout_fingerprint), and the development host restarts the game instead of handing a
// record to a build that lays it out differently.
//
// A field added to GameMemory goes into this list too: until it is, the build stops here with
// "N names provided for structured binding ... decomposes into M elements".
#pragma once

#include "game_state.h"
#include "layout_fingerprint.h"

// The list holds bare member names, and the macro passed as X decides what is made of each, so the
// same 41 names serve both the completeness check and the fingerprint below. Keep them in the
// order GameMemory declares its members; an array or a nested record counts as one name. The
// fingerprint covers offsets and sizes: raising MAX_CLOSING_INPUTS from 8 to 9, for instance,
// grows closing_inputs from 32 to 36 bytes and moves closing_count 4 bytes further on. Each line
// but the last ends in a backslash, so a // comment inside the list would swallow the names after
// it.
#define GAME_MEMORY_FIELDS(X)                                                                      \
    X(tiles)                                                                                       \
    X(player)                                                                                      \
    X(facing)                                                                                      \
    X(entities)                                                                                    \
    X(eggs_destroyed)                                                                              \
    X(eggs_total)                                                                                  \
    X(steps)                                                                                       \
    X(spritesheet)                                                                                 \
    X(main_menu_bg)                                                                                \
    X(end_screen_bg)                                                                               \
    X(sounds)                                                                                      \
    X(font)                                                                                        \
    X(move_timer)                                                                                  \
    X(screen)                                                                                      \
    X(run)                                                                                         \
    X(history)                                                                                     \
    X(history_key_timer)                                                                           \
    X(run_kept)                                                                                    \
    X(lost)                                                                                        \
    X(lost_cell)                                                                                   \
    X(autosave)                                                                                    \
    X(actions)                                                                                     \
    X(replaying)                                                                                   \
    X(map_open)                                                                                    \
    X(world_target)                                                                                \
    X(world_drawn)                                                                                 \
    X(world_drawn_count)                                                                           \
    X(world_drawn_offset)                                                                          \
    X(world_drawn_sheet)                                                                           \
    X(pad_in_use)                                                                                  \
    X(stick_sector)                                                                                \
    X(closing_inputs)                                                                              \
    X(closing_count)                                                                               \
    X(help_open)                                                                                   \
    X(settings)                                                                                    \
    X(settings_open)                                                                               \
    X(settings_row)                                                                                \
    X(glide)                                                                                       \
    X(action_sounds)                                                                               \
    X(heard_lost)                                                                                  \
    X(world_drawn_target)

// A structured binding must name exactly as many elements as the type has non-static data members,
// which is how a forgotten field becomes a compile error: a 42nd member in GameMemory against 41
// names here does not build. The binding matches by position and compares only the count, so it
// does not notice two names that have changed places. It also needs the members to be accessible
// and all declared in one class, so GameMemory has to stay a plain struct; private fields, or
// fields divided between it and a base, would break this line.
LAYOUT_EVERY_FIELD_LISTED(GameMemory, GAME_MEMORY_FIELDS)

// The fingerprint of GameMemory's layout in this build.
inline constexpr uint64_t GAME_MEMORY_FINGERPRINT =
    LAYOUT_FINGERPRINT(GameMemory, GAME_MEMORY_FIELDS);
