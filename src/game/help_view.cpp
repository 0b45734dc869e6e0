// SPDX-License-Identifier: MIT
// help_view.cpp - the help over the playing screen: where each key walks, drawn from the player.
//
// The world is drawn turned by 45 degrees: the arrows walk along the grid, which runs diagonally
// on the screen (Up walks up and to the right), and two arrows at once walk straight up, down,
// left or right on the screen. So each of the eight directions gets a label placed where a step
// that way goes, joined to the player by a dotted line.
#include "help_view.h"

#include <algorithm>
#include <cmath>

#include "context.h"
#include "controls.h"
#include "game_state.h"
#include "panel_scale.h"
#include "text_panel.h"
#include "world_view.h"

namespace {

constexpr Color HELP_DOTS{245, 245, 245, 200};

struct HelpDirection {
    IVec2 step;
    const char* text;
};

// NOTE: the keypad's keys are where they walk when the keypad is read as the arrows: 8 is Up,
// 9 is Up and Right together, and so on round the pad.
constexpr HelpDirection DIRECTIONS[HELP_LABELS] = {
    {{0, -1}, "UP  W  KEYPAD 8\nPAD UP"},
    {{1, 0}, "RIGHT  D  KEYPAD 6\nPAD RIGHT"},
    {{0, 1}, "DOWN  S  KEYPAD 2\nPAD DOWN"},
    {{-1, 0}, "LEFT  A  KEYPAD 4\nPAD LEFT"},
    {{-1, -1}, "UP+LEFT  KEYPAD 7  HOME\nPAD UP+LEFT"},
    {{1, -1}, "UP+RIGHT  KEYPAD 9  PAGE UP\nPAD UP+RIGHT"},
    {{1, 1}, "DOWN+RIGHT  KEYPAD 3  PAGE DOWN\nPAD DOWN+RIGHT"},
    {{-1, 1}, "DOWN+LEFT  KEYPAD 1  END\nPAD DOWN+LEFT"},
};

// Short lines, so that the panel stays clear of the labels below the player.
constexpr const char* OTHER_CONTROLS = "F1 / PAD LT: this help\n"
                                       "PAD STICK: as the d-pad\n"
                                       "Z  BACKSPACE / LB  X: undo\n"
                                       "Y  SHIFT+Z / RB  Y: redo\n"
                                       "T / RT: restart the room\n"
                                       "R / VIEW: restart the run\n"
                                       "M  TAB / MENU: map\n"
                                       "ESCAPE / B: menu\n"
                                       "MOUSE: hold on a quarter";

// The window point a step from the player lands on, its world offset scaled by `scale`.
Vector2 label_centre(IVec2 step, float scale, int w, int h) {
    const Vector2 world = project_cell(step);
    return {static_cast<float>(w / 2) + world.x * scale,
            static_cast<float>(h / 2) + world.y * scale};
}

// Dots from the window's centre, where the player stands, toward a label.
void draw_dots(Vector2 to, float size) {
    const float cx = static_cast<float>(GetScreenWidth() / 2);
    const float cy = static_cast<float>(GetScreenHeight() / 2);
    const float dx = to.x - cx;
    const float dy = to.y - cy;
    const float length = std::sqrt(dx * dx + dy * dy);
    const int dot = std::max(2, static_cast<int>(size / 6.0f));
    const float gap = static_cast<float>(dot * 3);
    // Start a little out from the player and stop short of the label.
    for (float along = size * 1.5f; along < length - size * 1.5f; along += gap) {
        const int x = static_cast<int>(cx + dx * along / length) - dot / 2;
        const int y = static_cast<int>(cy + dy * along / length) - dot / 2;
        DrawRectangle(x, y, dot, dot, HELP_DOTS);
    }
}

// A panel of the help's style at a window rectangle's top-left corner.
void draw_label(const Panel& style, Rectangle at, const char* text) {
    Panel panel = style;
    panel.h_align = HAlignment::ABSOLUTE;
    panel.v_align = VAlignment::ABSOLUTE;
    panel.position[0] = static_cast<int32_t>(at.x);
    panel.position[1] = static_cast<int32_t>(at.y);
    text_panel(panel, text);
}

Rectangle to_rectangle(PanelLayout at) {
    return {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w),
            static_cast<float>(at.h)};
}

} // namespace

void update_help_input() {
    if (IsKeyPressed(KEY_F1) || pad_control_pressed(Control::HELP)) g->help_open = !g->help_open;
}

HelpLayout help_layout(int w, int h) {
    HelpLayout layout{};
    Panel style = panel_style_for(w, h);
    // A step's screen offset, scaled so that the labels stand clear of each other and of the
    // player: a cell's 16 x 8 world units become this many pixels each.
    float reach = style.font_size / 1.9f;
    // The help holds much text: one size below the other panels, where that is still 12 or more.
    if (style.font_size >= 24.0f) {
        style.font_size -= 6.0f;
        style.padding = style.border_thickness = std::round(style.font_size / 6.0f);
    }
    layout.style = style;
    // Nearer in a narrow window, so the labels straight left and right of the player fit whole:
    // a step that way is 32 world units across.
    float widest = 0;
    for (const HelpDirection& direction : DIRECTIONS)
        widest = std::max(widest, MeasureTextEx(g->font, direction.text, style.font_size, 0).x);
    const float frame = 2.0f * (style.padding + style.border_thickness);
    reach =
        std::min(reach, (static_cast<float>(w) * 0.5f - (widest + frame) * 0.5f - 4.0f) / 32.0f);
    for (int i = 0; i < HELP_LABELS; ++i) {
        const HelpDirection& direction = DIRECTIONS[i];
        const Vector2 centre = label_centre(direction.step, reach, w, h);
        const Vector2 text = MeasureTextEx(g->font, direction.text, style.font_size, 0);
        Panel panel = style;
        panel.h_align = HAlignment::ABSOLUTE;
        panel.v_align = VAlignment::ABSOLUTE;
        panel.position[0] = static_cast<int32_t>(centre.x - (text.x + frame) * 0.5f);
        panel.position[1] = static_cast<int32_t>(centre.y - (text.y + frame) * 0.5f);
        layout.labels[i] = to_rectangle(layout_panel(panel, text, w, h));
    }
    // The other controls: bottom left in a wide window, bottom centre in a tall one.
    Panel list = style;
    list.h_align = w > h ? HAlignment::LEFT : HAlignment::CENTER;
    list.v_align = VAlignment::BOTTOM;
    const Vector2 text = MeasureTextEx(g->font, OTHER_CONTROLS, style.font_size, 0);
    layout.list = to_rectangle(layout_panel(list, text, w, h));
    return layout;
}

void draw_help() {
    const HelpLayout layout = help_layout(GetScreenWidth(), GetScreenHeight());
    for (int i = 0; i < HELP_LABELS; ++i) {
        const Rectangle& at = layout.labels[i];
        draw_dots({at.x + at.width * 0.5f, at.y + at.height * 0.5f}, layout.style.font_size);
        draw_label(layout.style, at, DIRECTIONS[i].text);
    }
    draw_label(layout.style, layout.list, OTHER_CONTROLS);
}
