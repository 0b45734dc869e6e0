// SPDX-License-Identifier: MIT
// settings.h - the player's settings: what they are, the text file that keeps them between runs
// (settings.txt beside the save, through the host's file service), and putting them in force.
//
// Every setting is off (or at full volume) by default, and the defaults are the game exactly as
// it plays without a settings file. The record is plain data with no pointers, so it can live in
// the game-state record and be carried over a module reload.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char* SETTINGS_FILE_NAME = "settings.txt";
constexpr size_t SETTINGS_FILE_LIMIT = 8192; // a larger file is not read at all
constexpr int SETTINGS_KEPT_BYTES = 2048;    // room for lines of the file the game does not know
constexpr int32_t VOLUME_STEP = 10;          // percent the settings screen changes a volume by

struct Settings {
    bool smooth_motion = false;     // glide between cells instead of jumping
    bool action_sounds = false;     // a sound for every action beside the egg sounds
    int32_t master_volume = 100;    // percent, 0 to 100: everything the game plays
    int32_t effects_volume = 100;   // percent, 0 to 100: the action sounds
    bool fullscreen = false;        // the window fills the screen (also F11)
    bool steady_mark = false;       // the recording mark shows steadily instead of blinking
    bool high_contrast_map = false; // the level map in a few strongly different colours
    bool keep_window_size = false;  // the window opens at the size it had when the game ended
    int32_t window_width = 0;       // the kept size; 0 while none is kept
    int32_t window_height = 0;
    // Lines of the file the game does not know, each ending in '\n', written back as they came.
    char kept_lines[SETTINGS_KEPT_BYTES] = {};
    int32_t kept_size = 0;
};

// What reading a settings file found; `warnings` counts the lines that were not understood
// (unknown but well-formed lines are kept and are no warning).
struct SettingsRead {
    Settings settings;
    int warnings = 0;
};

// Reads settings from the bytes of a file. Never fails: whatever is not understood keeps its
// default, and a line the game does not know is kept if it is plain text.
SettingsRead settings_parse(const uint8_t* bytes, size_t size);

// The file's text for `settings` into `out` (at most `capacity` bytes); returns its length.
size_t settings_format(const Settings& settings, char* out, size_t capacity);

// Reads settings.txt through the host's file service into g->settings; with no service, no file
// or a file that cannot be read, the defaults. Logs a warning for a damaged file.
void settings_load();

// Writes g->settings to settings.txt through the host's file service (nothing without one).
void settings_save();

// Puts the volumes in force on the audio device and the record's sounds.
void settings_apply_volumes();

// Shows the recording mark steadily or blinking, as the setting says, where the backend can.
void settings_apply_recording_mark();

// Puts the window settings in force at start: the kept size, then fullscreen.
void settings_apply_window();

// Called every frame: F11 toggles fullscreen and keeps it.
void settings_frame_keys();

// At the end of the game: keeps the window's size when the player asked for it.
void settings_at_shutdown();

// The settings carried from a record that is being released to the one that replaces it.
void settings_carry_out();
// True, with g->settings filled, when a released record left settings for this new one.
bool settings_carry_in();
// Forgets carried settings (the game ended: the next start reads the file again).
void settings_carry_drop();

// The settings of a new record: those carried from the record it replaces, or at the first
// start the file's, with the window settings put in force; then the volumes.
void settings_for_new_record();
