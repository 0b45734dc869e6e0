// SPDX-License-Identifier: MIT
// settings.cpp - the settings file and putting the settings in force.
//
// The file is plain text, one "name = value" a line; '#' starts a comment line. It is read once
// at start and written whenever the settings screen closes, F11 changes the window, and at the
// end of the game. Reading trusts nothing: a value out of range, a line too long, bytes that are
// no text, a file too large or no file at all each leave the defaults where they apply, with a
// warning in the log, and the game starts as usual.
#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "action_sounds.h"
#include "context.h"
#include "game_state.h"

// Our backend can show the recording mark steadily; raylib itself cannot, so the game asks only
// when the function is there (a weak symbol: null against a real raylib).
extern "C" void BackendSetSteadyRecordingMark(bool steady) __attribute__((weak));

namespace {

constexpr size_t MAX_LINE = 200; // longer lines are no settings line of ours
constexpr int32_t MIN_WINDOW_SIDE = 64;
constexpr int32_t MAX_WINDOW_SIDE = 16384;

// The settings that are on or off, by name in the file.
struct Switch {
    const char* name;
    bool Settings::*field;
};

constexpr Switch SWITCHES[] = {
    {"smooth_motion", &Settings::smooth_motion},
    {"action_sounds", &Settings::action_sounds},
    {"fullscreen", &Settings::fullscreen},
    {"steady_recording_mark", &Settings::steady_mark},
    {"high_contrast_map", &Settings::high_contrast_map},
    {"keep_window_size", &Settings::keep_window_size},
};

struct Percent {
    const char* name;
    int32_t Settings::*field;
};

constexpr Percent PERCENTS[] = {
    {"master_volume", &Settings::master_volume},
    {"effects_volume", &Settings::effects_volume},
};

constexpr const char* WINDOW_NAME = "window_size";

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A span of the file's bytes.
struct Span {
    const char* begin;
    const char* end;
};

Span trim(Span s) {
    while (s.begin < s.end && is_space(*s.begin))
        ++s.begin;
    while (s.end > s.begin && is_space(s.end[-1]))
        --s.end;
    return s;
}

bool equals(Span s, const char* word) {
    const size_t n = std::strlen(word);
    return static_cast<size_t>(s.end - s.begin) == n && std::memcmp(s.begin, word, n) == 0;
}

// Printable ASCII and tabs only: anything else (control bytes, NUL, bytes of other encodings)
// is not kept, so the file written back is always plain text.
bool plain_text(Span s) {
    for (const char* p = s.begin; p < s.end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c != '\t' && c != '\r' && (c < 0x20 || c > 0x7E)) return false;
    }
    return true;
}

// A whole decimal number from lo to hi, nothing else on the span.
bool parse_number(Span s, int32_t lo, int32_t hi, int32_t* out) {
    if (s.begin == s.end || s.end - s.begin > 6) return false;
    int32_t value = 0;
    for (const char* p = s.begin; p < s.end; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
    }
    if (value < lo || value > hi) return false;
    *out = value;
    return true;
}

bool parse_switch(Span s, bool* out) {
    if (equals(s, "on")) {
        *out = true;
        return true;
    }
    if (equals(s, "off")) {
        *out = false;
        return true;
    }
    return false;
}

// "WIDTHxHEIGHT".
bool parse_size(Span s, int32_t* w, int32_t* h) {
    const char* x = std::find(s.begin, s.end, 'x');
    if (x == s.end) return false;
    return parse_number({s.begin, x}, MIN_WINDOW_SIDE, MAX_WINDOW_SIDE, w) &&
           parse_number({x + 1, s.end}, MIN_WINDOW_SIDE, MAX_WINDOW_SIDE, h);
}

void keep_line(Settings& settings, Span line, int& warnings) {
    const auto n = static_cast<int32_t>(line.end - line.begin);
    if (settings.kept_size + n + 1 > SETTINGS_KEPT_BYTES) {
        ++warnings; // no room left: the line is dropped
        return;
    }
    std::memcpy(settings.kept_lines + settings.kept_size, line.begin, static_cast<size_t>(n));
    settings.kept_size += n;
    settings.kept_lines[settings.kept_size++] = '\n';
}

// One line of the file; false when it names a setting of ours but its value is not understood.
bool read_line(Settings& settings, Span raw, int& warnings) {
    const Span line = trim(raw);
    if (line.begin == line.end) return true;
    if (!plain_text(line) || static_cast<size_t>(line.end - line.begin) > MAX_LINE) return false;
    // Our own heading comment is written anew; other comments are kept like unknown lines.
    if (*line.begin == '#') {
        if (!equals(line, "# Vorrel settings")) keep_line(settings, line, warnings);
        return true;
    }
    const char* eq = std::find(line.begin, line.end, '=');
    if (eq == line.end) return false;
    const Span name = trim({line.begin, eq});
    const Span value = trim({eq + 1, line.end});
    for (const Switch& s : SWITCHES) {
        if (equals(name, s.name)) return parse_switch(value, &(settings.*s.field));
    }
    for (const Percent& p : PERCENTS) {
        if (!equals(name, p.name)) continue;
        int32_t percent = 0;
        if (!parse_number(value, 0, 100, &percent)) return false;
        settings.*p.field = percent;
        return true;
    }
    if (equals(name, WINDOW_NAME)) {
        int32_t w = 0;
        int32_t h = 0;
        if (!parse_size(value, &w, &h)) return false;
        settings.window_width = w;
        settings.window_height = h;
        return true;
    }
    keep_line(settings, line, warnings);
    return true;
}

// Appends to a buffer that never overflows: what does not fit is cut.
struct Writer {
    char* out;
    size_t capacity;
    size_t size;
};

void put(Writer& w, const char* format, const char* name, const char* value) {
    if (w.size >= w.capacity) return;
    const int n = std::snprintf(w.out + w.size, w.capacity - w.size, format, name, value);
    if (n > 0) w.size = std::min(w.capacity, w.size + static_cast<size_t>(n));
}

// The window's size now, if it is an ordinary window the game may reopen at.
void note_window_size() {
    if (!g->settings.keep_window_size || IsWindowFullscreen()) return;
    g->settings.window_width = std::clamp(GetScreenWidth(), MIN_WINDOW_SIDE, MAX_WINDOW_SIDE);
    g->settings.window_height = std::clamp(GetScreenHeight(), MIN_WINDOW_SIDE, MAX_WINDOW_SIDE);
}

// Only the time between the release of a record and the creation of the next one: carried
// settings never outlive a call into the module.
Settings t_carried;
bool t_carrying = false;

} // namespace

SettingsRead settings_parse(const uint8_t* bytes, size_t size) {
    SettingsRead result;
    const char* text = reinterpret_cast<const char*>(bytes);
    const char* end = text + size;
    while (text < end) {
        const char* newline = std::find(text, end, '\n');
        if (!read_line(result.settings, {text, newline}, result.warnings)) ++result.warnings;
        text = newline == end ? end : newline + 1;
    }
    return result;
}

size_t settings_format(const Settings& settings, char* out, size_t capacity) {
    Writer w{out, capacity, 0};
    put(w, "%s%s\n", "# Vorrel settings", "");
    for (const Switch& s : SWITCHES)
        put(w, "%s = %s\n", s.name, settings.*s.field ? "on" : "off");
    for (const Percent& p : PERCENTS) {
        char number[16];
        std::snprintf(number, sizeof(number), "%d", static_cast<int>(settings.*p.field));
        put(w, "%s = %s\n", p.name, number);
    }
    if (settings.window_width > 0 && settings.window_height > 0) {
        char size[32];
        std::snprintf(size, sizeof(size), "%dx%d", static_cast<int>(settings.window_width),
                      static_cast<int>(settings.window_height));
        put(w, "%s = %s\n", WINDOW_NAME, size);
    }
    const auto kept = static_cast<size_t>(std::clamp(settings.kept_size, 0, SETTINGS_KEPT_BYTES));
    const size_t room = std::min(kept, w.capacity - w.size);
    std::memcpy(w.out + w.size, settings.kept_lines, room);
    return w.size + room;
}

void settings_load() {
    g->settings = Settings{};
    const HostFiles* files = context().files;
    if (files == nullptr || files->read == nullptr) return;
    std::pmr::vector<uint8_t> bytes(scratch_allocator());
    const FileResult result = files->read(SETTINGS_FILE_NAME, SETTINGS_FILE_LIMIT, &bytes);
    if (result.status == FileStatus::MISSING) return;
    if (result.status != FileStatus::OK) {
        GAME_LOG(LogLevel::WARNING,
                 scratch_format("settings.txt could not be read (status %d, error %d): defaults",
                                static_cast<int>(result.status), result.error));
        return;
    }
    const SettingsRead read = settings_parse(bytes.data(), bytes.size());
    g->settings = read.settings;
    if (read.warnings > 0) {
        GAME_LOG(LogLevel::WARNING,
                 scratch_format("settings.txt: %d line(s) not understood, left at their defaults",
                                read.warnings));
    }
}

void settings_save() {
    const HostFiles* files = context().files;
    if (files == nullptr || files->replace == nullptr) return;
    note_window_size();
    static_assert(SETTINGS_KEPT_BYTES < 4096, "the kept lines and ours fit the buffer");
    char text[4096];
    const size_t size = settings_format(g->settings, text, sizeof(text));
    files->replace(SETTINGS_FILE_NAME, reinterpret_cast<const uint8_t*>(text), size);
}

void settings_apply_volumes() {
    SetMasterVolume(static_cast<float>(g->settings.master_volume) / 100.0f);
    action_sounds_set_volume(static_cast<float>(g->settings.effects_volume) / 100.0f);
}

void settings_apply_recording_mark() {
    if (BackendSetSteadyRecordingMark != nullptr)
        BackendSetSteadyRecordingMark(g->settings.steady_mark);
}

void settings_apply_window() {
    const Settings& s = g->settings;
    if (s.keep_window_size && s.window_width > 0 && s.window_height > 0)
        SetWindowSize(s.window_width, s.window_height);
    if (s.fullscreen && !IsWindowFullscreen()) ToggleFullscreen();
}

void settings_frame_keys() {
    if (!IsKeyPressed(KEY_F11)) return;
    note_window_size(); // the windowed size, before fullscreen takes it over
    ToggleFullscreen();
    g->settings.fullscreen = IsWindowFullscreen();
    settings_save();
}

void settings_at_shutdown() {
    if (g->settings.keep_window_size) settings_save();
}

void settings_carry_out() {
    t_carried = g->settings;
    t_carrying = true;
}

bool settings_carry_in() {
    if (!t_carrying) return false;
    g->settings = t_carried;
    t_carrying = false;
    return true;
}

void settings_carry_drop() {
    t_carrying = false;
}

void settings_for_new_record() {
    if (!settings_carry_in()) {
        settings_load();
        settings_apply_window();
        settings_apply_recording_mark();
    }
    settings_apply_volumes();
}
