// SPDX-License-Identifier: MIT
// game_state.h - the one game-state record, the small types it is built from, and `g`.
//
// Every procedure of the game reads and writes the record through `g`. The record is plain data:
// it holds no pointers into the module's code or static data, so a host can keep it across a
// reload of the module.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <vector>

#include "raylib.h"

constexpr int GRID_SIZE = 128;                    // cells per row and per column
constexpr int GRID_CELLS = GRID_SIZE * GRID_SIZE; // cells of the whole grid
constexpr float STEP_INTERVAL = 0.18f;            // seconds between two steps of the player

// A grid position or a one-cell step.
struct IVec2 {
    int32_t x; // column (for a step: -1, 0 or +1)
    int32_t y; // row (for a step: -1, 0 or +1)
};

inline bool operator==(IVec2 a, IVec2 b) {
    return a.x == b.x && a.y == b.y;
}

// What the ground of a cell is.
enum class TileKind : uint8_t {
    NONE,     // a hole
    ROCK,     // rock ground
    DIRT,     // dirt ground
    GRASS,    // grass ground
    SAND,     // sand ground
    EGG_FULL, // a filled hole, or the cells a smashed hard egg covers; walkable
    EGG_1,    // a hole holding one fallen egg
    EGG_2,    // a hole holding two fallen eggs
    EGG_3,    // a hole holding three fallen eggs
    BALL,     // a hole holding a ball
};

enum class TileHeight : uint8_t {
    GROUND, // floor level
    WALL,   // a raised block that nothing enters
};

// A decoration drawn on top of a cell; it never affects movement.
enum class TileFeature : uint8_t {
    NONE,
    BROKEN_EGG, // where the player broke an egg
    MUSHROOMS,  // on rock ground
    ROCKS,      // on dirt ground
    FLOWERS,    // on grass ground
};

// What stands on a cell.
enum class EntityKind : uint8_t {
    NONE,     // destroyed
    PLAYER,   // only ever the player
    EGG,      // broken by the player walking into it
    PUSH_EGG, // pushed; drops into holes and fills them
    HARD_EGG, // broken only by a pushed ball
    BALL,     // pushed; drops into holes
};

enum class Direction : uint8_t {
    LEFT,  // step (-1, 0)
    UP,    // step (0, -1)
    RIGHT, // step (1, 0)
    DOWN,  // step (0, 1)
};

enum class Screen : uint8_t {
    MAIN_MENU,
    PLAYING,
    END_SCREEN,
};

struct Tile {
    TileKind kind;
    TileHeight height;
    TileFeature feature;
};

struct Entity {
    EntityKind kind;
    IVec2 pos; // (-1, -1) once destroyed
};

#include "history.h"
#include "feel_types.h"
#include "settings.h"

// Why the lost-run check holds a run to be lost (lost_run.cpp).
enum class LostTrap : uint8_t {
    NONE,          // the run may still be finished
    DEAD_PUSH_EGG, // a push egg stands where no pushes can ever bring it to an open hole
    JAMMED,        // a push egg is jammed in a one-cell corridor and can never leave it
    NO_BALL,       // a hard egg is left that no ball can ever reach
    UNREACHABLE,   // an egg stands where the player can never come
    GATE,          // a hole that bars the way to eggs can no longer be filled
    HOLES_FULL,    // some push eggs can only reach holes that cannot take them all
};

// One sprite of the world as drawn: its top-left corner on the sprite sheet and in the world.
struct WorldSprite {
    Vector2 source;
    Vector2 at;
};

// The most sprites the world draws at once: for each of the 437 cells near the player a ground
// tile or a wall tile with its overlay, a feature, an entity and the player.
constexpr int MAX_WORLD_SPRITES = 437 * 5;

// The most keys and buttons remembered as having closed the map in one frame.
constexpr int MAX_CLOSING_INPUTS = 8;

// The run's save file as the game sees it. Starting a new run carries it over to the new record.
struct AutosaveState {
    bool checked = false;        // run.sav has been looked at since the start
    bool enabled = false;        // the host keeps files for the game, and no write has failed
    bool owns_file = false;      // run.sav holds this run (a new run: after its first action)
    bool file_holds_run = false; // run.sav holds a run to continue
    int32_t file_eggs_left = 0;  // eggs left in that run, for the menu
    uint32_t written = 0;        // this run's actions already handed to the host for run.sav
    float notice_left = 0.0f;    // seconds the playing screen still shows `notice`
    char notice[96] = {};        // why saving turned off, for the playing screen
    char kept[64] = {};          // the menu's line about a save kept aside, or empty
    char previous[40] = {};      // the saved run this new run replaced, kept under this name
    int32_t previous_eggs_left = 0;
};

// All state of the game. Fields in this order; defaults as a fresh run starts.
struct GameMemory {
    std::pmr::vector<Tile> tiles;              // 128 x 128 after a level build, row-major
    Entity player{EntityKind::PLAYER, {0, 0}}; // not an element of entities
    Direction facing = Direction::DOWN;        // direction of the last step request
    std::pmr::vector<Entity> entities;         // every entity but the player, in level scan order
    int32_t eggs_destroyed = 0;                // eggs destroyed so far in this run
    int32_t eggs_total = 0;                    // eggs of the level (EGG, PUSH_EGG, HARD_EGG)
    int32_t steps = 0;                         // step requests, blocked ones included
    Texture2D spritesheet{};                   // all world sprites
    Texture2D main_menu_bg{};                  // main menu picture
    Texture2D end_screen_bg{};                 // end screen picture
    Sound sounds[3]{};                         // the three egg sounds, by built-in slot
    Font font{};                               // the font of all text panels
    float move_timer = STEP_INTERVAL;          // seconds since the last step, within [0, 0.18]
    Screen screen = Screen::MAIN_MENU;         // the screen shown
    bool run = true;                           // false ends the main loop

    // Ours, beyond the original design: undo and redo, restart, continue, the lost-run check.
    History history;                         // the run's undo history (history.h)
    float history_key_timer = STEP_INTERVAL; // repeat timer of a held undo or redo key
    bool run_kept = false;                   // a run left by Escape, which C on the menu resumes
    LostTrap lost = LostTrap::NONE;          // why the run can no longer be finished, or NONE
    IVec2 lost_cell{-1, -1};                 // where the entity stands that makes it lost

    // -- Autosave --
    AutosaveState autosave;            // the run's save file (autosave.h)
    std::pmr::vector<uint8_t> actions; // the run's actions in order: what the save holds
    bool replaying = false;            // a save is being played back: eggs break silently

    // -- The level map (M or Tab on the playing screen) --
    bool map_open = false;             // the map covers the playing screen and holds the input
    RenderTexture2D world_target = {}; // the world at one texel per unit, made on first use

    // -- What world_target holds, so that a world unchanged since it was drawn is not drawn
    // again (screens.cpp) --
    WorldSprite world_drawn[MAX_WORLD_SPRITES] = {}; // its sprites, in drawing order
    int32_t world_drawn_count = -1;                  // -1: world_target holds no world yet
    Vector2 world_drawn_offset{};                    // the camera offset it was drawn with
    uint32_t world_drawn_sheet = 0;                  // the sprite sheet it was drawn from

    // -- Controls: the keypad, gamepads and the help (controls.cpp, help_view.cpp) --
    bool pad_in_use = false;  // a pad was used last: the hints name its buttons
    int8_t stick_sector = -1; // the left stick's direction last frame, -1 at rest
    int32_t closing_inputs[MAX_CLOSING_INPUTS] = {}; // keys and buttons that closed the map,
    int32_t closing_count = 0;                       // used up until all are let go (controls.cpp)
    bool help_open = false; // the controls are shown over the playing screen

    // -- The player's settings and what they add: smooth motion, action sounds (settings.h,
    // settings_screen.h, glide.h, action_sounds.h) --
    Settings settings{};                       // carried over to every new record
    bool settings_open = false;                // the settings screen holds the input
    int32_t settings_row = 0;                  // the line chosen on it
    Glide glide{};                             // the last step, drawn in motion
    Sound action_sounds[ACTION_SOUND_COUNT]{}; // by ActionSound
    LostTrap heard_lost = LostTrap::NONE;      // the lost-run verdict the last frame saw
    Vector2 world_drawn_target{};              // the camera target world_target was drawn with
};

// The current record; null until the first game_init.
extern GameMemory* g;

// Allocates a record from the general allocator with every field at its default, and points `g`
// at it. Loads nothing.
void game_memory_create();

// Releases the tiles, then the entities, then the record `g` points at, each through the
// allocator that created it. The record's textures, font and sounds are unloaded first, so a
// replaced record leaks nothing. `g` keeps its old value.
void game_memory_release();

// The tile of cell (x, y); the cell must lie on the grid.
inline Tile& tile_at(IVec2 cell) {
    return g->tiles[static_cast<size_t>(cell.y * GRID_SIZE + cell.x)];
}
