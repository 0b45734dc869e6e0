// SPDX-License-Identifier: MIT
// game_state.cpp - creation and release of the game-state record.
#include "game_state.h"

#include "action_sounds.h"
#include "context.h"
#include "run_history.h"

GameMemory* g = nullptr;

void game_memory_create() {
    std::pmr::polymorphic_allocator<GameMemory> alloc(general_allocator());
    GameMemory* record = alloc.allocate(1);
    // The arrays remember the general allocator, so their storage is released through it.
    new (record) GameMemory{
        .tiles = std::pmr::vector<Tile>(general_allocator()),
        .entities = std::pmr::vector<Entity>(general_allocator()),
        .history = history_empty(),
        .autosave = AutosaveState{},
        .actions = std::pmr::vector<uint8_t>(general_allocator()),
    };
    g = record;
}

// NOTE: unloading here goes beyond the bare release of the arrays and the record: without it,
// every new run would leave a full set of textures, font and sounds loaded until exit.
static void unload_assets(GameMemory& record) {
    UnloadTexture(record.spritesheet);
    UnloadTexture(record.main_menu_bg);
    UnloadTexture(record.end_screen_bg);
    UnloadFont(record.font);
    UnloadRenderTexture(record.world_target);
    for (Sound& sound : record.sounds)
        UnloadSound(sound);
    action_sounds_unload(record);
}

void game_memory_release() {
    GameMemory* record = g;
    if (record == nullptr) return;
    settings_carry_out();
    unload_assets(*record);
    std::pmr::vector<Tile>(record->tiles.get_allocator()).swap(record->tiles);
    std::pmr::vector<Entity>(record->entities.get_allocator()).swap(record->entities);
    std::pmr::polymorphic_allocator<GameMemory> alloc(general_allocator());
    record->~GameMemory();
    alloc.deallocate(record, 1);
}
