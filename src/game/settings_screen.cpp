// SPDX-License-Identifier: MIT
// settings_screen.cpp - the settings screen: a column of lines in the look of the game's panels.
#include "settings_screen.h"

#include <algorithm>
#include <cstring>

#include "action_sounds.h"
#include "context.h"
#include "controls.h"
#include "settings.h"
#include "text_panel.h"

namespace {

constexpr int ROW_WIDTH = 560; // every line the same width, so the column reads as one
constexpr int ROW_HEIGHT = 40; // a 24-pixel line with the panel's padding and outline
constexpr int ROW_GAP = 6;
constexpr int TITLE_GAP = 18;           // between the title and the first line
constexpr Color SHADE{24, 20, 37, 200}; // dims what lies behind

const char* on_off(bool on) {
    return on ? "ON" : "OFF";
}

bool is_volume(SettingsRow row) {
    return row == SettingsRow::MASTER_VOLUME || row == SettingsRow::EFFECTS_VOLUME;
}

int32_t* volume_of(SettingsRow row) {
    return row == SettingsRow::MASTER_VOLUME ? &g->settings.master_volume
                                             : &g->settings.effects_volume;
}

void close_screen() {
    g->settings_open = false;
    settings_save();
}

// Changes a line: `direction` -1 or +1 for a volume, any for a switch.
void change(SettingsRow row, int direction) {
    Settings& s = g->settings;
    switch (row) {
    case SettingsRow::SMOOTH_MOTION:
        s.smooth_motion = !s.smooth_motion;
        break;
    case SettingsRow::ACTION_SOUNDS:
        s.action_sounds = !s.action_sounds;
        action_sound_play(ActionSound::STEP);
        break;
    case SettingsRow::MASTER_VOLUME:
    case SettingsRow::EFFECTS_VOLUME: {
        int32_t* volume = volume_of(row);
        *volume = std::clamp(*volume + direction * VOLUME_STEP, 0, 100);
        settings_apply_volumes();
        action_sound_play(ActionSound::STEP); // hear the new level at once
        break;
    }
    case SettingsRow::FULLSCREEN:
        ToggleFullscreen();
        s.fullscreen = IsWindowFullscreen();
        break;
    case SettingsRow::STEADY_MARK:
        s.steady_mark = !s.steady_mark;
        settings_apply_recording_mark();
        break;
    case SettingsRow::HIGH_CONTRAST_MAP:
        s.high_contrast_map = !s.high_contrast_map;
        break;
    case SettingsRow::KEEP_WINDOW_SIZE:
        s.keep_window_size = !s.keep_window_size;
        if (!s.keep_window_size) {
            s.window_width = 0;
            s.window_height = 0;
        }
        break;
    case SettingsRow::BACK:
    case SettingsRow::COUNT:
        close_screen();
        break;
    }
}

constexpr int PAD_COUNT = 4; // raylib's gamepads 0..3, read alike

// True in the frame the button went down on any pad.
bool pad_pressed(int button) {
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        if (IsGamepadAvailable(pad) && IsGamepadButtonPressed(pad, button)) return true;
    }
    return false;
}

// The pad's Menu button: on the main menu it opens the settings (on the playing screen it opens
// the map), and on the settings screen it closes them.
bool pad_menu_pressed() {
    return pad_pressed(GAMEPAD_BUTTON_MIDDLE_RIGHT);
}

SettingsRow selected() {
    return static_cast<SettingsRow>(std::clamp(g->settings_row, 0, SETTINGS_ROW_COUNT - 1));
}

// The keys and the pad's d-pad and A alike.
void keyboard_input() {
    if (IsKeyPressed(KEY_UP) || IsKeyPressed(KEY_W) || pad_pressed(GAMEPAD_BUTTON_LEFT_FACE_UP))
        g->settings_row = (g->settings_row + SETTINGS_ROW_COUNT - 1) % SETTINGS_ROW_COUNT;
    if (IsKeyPressed(KEY_DOWN) || IsKeyPressed(KEY_S) || pad_pressed(GAMEPAD_BUTTON_LEFT_FACE_DOWN))
        g->settings_row = (g->settings_row + 1) % SETTINGS_ROW_COUNT;
    const SettingsRow row = selected();
    const bool left =
        IsKeyPressed(KEY_LEFT) || IsKeyPressed(KEY_A) || pad_pressed(GAMEPAD_BUTTON_LEFT_FACE_LEFT);
    const bool right = IsKeyPressed(KEY_RIGHT) || IsKeyPressed(KEY_D) ||
                       pad_pressed(GAMEPAD_BUTTON_LEFT_FACE_RIGHT);
    const bool enter =
        IsKeyPressed(KEY_ENTER) || IsKeyPressed(KEY_SPACE) || pad_control_pressed(Control::CONFIRM);
    if (is_volume(row)) {
        if (left) change(row, -1);
        if (right || enter) change(row, +1);
    } else if (row != SettingsRow::BACK && (left || right || enter)) {
        change(row, 0);
    } else if (row == SettingsRow::BACK && enter) {
        close_screen();
    }
}

// The pointer chooses the line it is over; a click changes it when the button comes up, so the
// button is no longer down when the screen underneath takes the input back.
void mouse_input() {
    const Vector2 mouse = GetMousePosition();
    for (int i = 0; i < SETTINGS_ROW_COUNT; ++i) {
        const auto row = static_cast<SettingsRow>(i);
        const Rectangle r = settings_row_rect(row, GetScreenWidth(), GetScreenHeight());
        if (mouse.x < r.x || mouse.x >= r.x + r.width || mouse.y < r.y || mouse.y >= r.y + r.height)
            continue;
        if (!IsMouseButtonReleased(MOUSE_BUTTON_LEFT)) return;
        g->settings_row = i;
        change(row, mouse.x < r.x + r.width * 0.5f ? -1 : +1);
        return;
    }
}

Panel row_style(bool chosen) {
    Panel panel = counters_panel_style();
    panel.h_align = HAlignment::ABSOLUTE;
    panel.v_align = VAlignment::ABSOLUTE;
    panel.min_size[0] = ROW_WIDTH;
    panel.min_size[1] = ROW_HEIGHT;
    if (chosen) {
        panel.background_colors[0] = {80, 80, 80, 255};
        panel.border_color = {245, 245, 245, 255};
    }
    return panel;
}

int column_top(int screen_h) {
    const int rows = SETTINGS_ROW_COUNT * ROW_HEIGHT + (SETTINGS_ROW_COUNT - 1) * ROW_GAP;
    return std::max(ROW_HEIGHT + TITLE_GAP, (screen_h - rows) / 2);
}

} // namespace

bool settings_screen_input() {
    if (!g->settings_open) {
        const bool pad_opens = g->screen == Screen::MAIN_MENU && pad_menu_pressed();
        if (!IsKeyPressed(KEY_O) && !pad_opens) return false;
        g->settings_open = true;
        g->settings_row = 0;
        return true;
    }
    if (IsKeyPressed(KEY_ESCAPE) || IsKeyPressed(KEY_O) || IsKeyPressed(KEY_BACKSPACE) ||
        pad_control_pressed(Control::BACK) || pad_menu_pressed()) {
        close_screen();
        return true;
    }
    keyboard_input();
    if (g->settings_open) mouse_input();
    return true;
}

const char* settings_row_text(SettingsRow row) {
    const Settings& s = g->settings;
    switch (row) {
    case SettingsRow::SMOOTH_MOTION:
        return scratch_format("SMOOTH MOTION  %s", on_off(s.smooth_motion));
    case SettingsRow::ACTION_SOUNDS:
        return scratch_format("ACTION SOUNDS  %s", on_off(s.action_sounds));
    case SettingsRow::MASTER_VOLUME:
        return scratch_format("MASTER VOLUME  %d%%", static_cast<int>(s.master_volume));
    case SettingsRow::EFFECTS_VOLUME:
        return scratch_format("EFFECTS VOLUME  %d%%", static_cast<int>(s.effects_volume));
    case SettingsRow::FULLSCREEN:
        return scratch_format("FULLSCREEN (F11)  %s", on_off(s.fullscreen));
    case SettingsRow::STEADY_MARK:
        return scratch_format("STEADY RECORDING MARK  %s", on_off(s.steady_mark));
    case SettingsRow::HIGH_CONTRAST_MAP:
        return scratch_format("HIGH-CONTRAST MAP  %s", on_off(s.high_contrast_map));
    case SettingsRow::KEEP_WINDOW_SIZE:
        return scratch_format("KEEP WINDOW SIZE  %s", on_off(s.keep_window_size));
    case SettingsRow::BACK:
    case SettingsRow::COUNT:
        break;
    }
    return "BACK";
}

Rectangle settings_row_rect(SettingsRow row, int screen_w, int screen_h) {
    const int i = static_cast<int>(row);
    const int x = (screen_w - ROW_WIDTH) / 2;
    const int y = column_top(screen_h) + i * (ROW_HEIGHT + ROW_GAP);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(ROW_WIDTH),
            static_cast<float>(ROW_HEIGHT)};
}

void draw_settings_screen() {
    if (!g->settings_open) return;
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    DrawRectangle(0, 0, w, h, SHADE);
    Panel title = row_style(false);
    title.min_size[0] = 0;
    title.h_align = HAlignment::CENTER;
    title.position[1] = column_top(h) - ROW_HEIGHT - TITLE_GAP;
    text_panel(title, "SETTINGS");
    for (int i = 0; i < SETTINGS_ROW_COUNT; ++i) {
        const auto row = static_cast<SettingsRow>(i);
        const Rectangle r = settings_row_rect(row, w, h);
        Panel panel = row_style(row == selected());
        panel.position[0] = static_cast<int32_t>(r.x);
        panel.position[1] = static_cast<int32_t>(r.y);
        text_panel(panel, settings_row_text(row));
    }
    Panel hint = counters_panel_style();
    hint.font_size = 16;
    hint.v_align = VAlignment::BOTTOM;
    // The hint names the pad's buttons once a pad was used last, as the game's other hints do.
    const bool pad = std::strcmp(control_name(Control::CONFIRM), "ENTER") != 0;
    text_panel(hint, pad ? "D-PAD CHOOSES AND CHANGES   A CHANGES   B OR MENU CLOSES"
                         : "ARROWS CHOOSE AND CHANGE   ENTER CHANGES   ESC OR O CLOSES");
}
