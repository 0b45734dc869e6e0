// SPDX-License-Identifier: MIT
// menu_help.cpp - the main menu's words, drawn by the game rather than into the picture, so that
// they fit whole in every shape of window.
//
// The picture fills the window's height and is cut at the sides of a narrow window: a 4:3 window
// shows its middle 240 columns of 320, a 9:16 one its middle 101. So the picture keeps only what
// fits in the middle (the title, the tagline and the diorama) and the text is laid out here: the
// controls over the picture's dark band (its bottom 56 rows), the legend beside the diorama when
// both sides have room for it, or else in the band with the controls.
#include "menu_help.h"

#include <algorithm>
#include <cstdint>

#include "game_state.h"
#include "panel_scale.h"
#include "sprite_sheet_layout.h"

namespace {

constexpr float PICTURE_HEIGHT = 180.0f; // the picture's rows, which fill the window's height
constexpr float PICTURE_WIDTH = 320.0f;  // and its columns
constexpr float BAND_TOP = 124.0f;       // the picture's row where its dark band begins
constexpr float DIORAMA_HALF = 70.0f;    // columns from the centre to the diorama's edge
constexpr float LEGEND_TOP = 48.0f;      // the rows beside the diorama that the legend uses
constexpr float LEGEND_BOTTOM = 120.0f;
constexpr Color KEY_COLOR{251, 242, 54, 255}; // the picture's yellow
constexpr Color WORD_COLOR{255, 255, 255, 255};
constexpr Color SHADOW{34, 32, 52, 255};
constexpr float MIN_SIZE = 6.0f;     // the smallest text size tried, in steps of 6
constexpr float SPRITE_SCALE = 3.0f; // a legend sprite's cell, in text sizes (the egg fills half)

// One line of the controls: alternating key names (yellow) and words (white), as the picture
// showed them.
struct Part {
    const char* text;
    bool key;
};
struct Line {
    Part parts[8];
    int count;
};

constexpr Line START_LINE{{{"ENTER", true},
                           {", ", false},
                           {"CLICK", true},
                           {" or ", false},
                           {"PAD A", true},
                           {" start", false}},
                          6};
constexpr Line CONTINUE_LINE{{{"C", true}, {" or ", false}, {"PAD Y", true}, {" continue", false}},
                             4};
constexpr Line WALK_LINE{{{"ARROWS", true},
                          {", ", false},
                          {"WASD", true},
                          {", ", false},
                          {"KEYPAD", true},
                          {", ", false},
                          {"MOUSE", true},
                          {" or PAD walk", false}},
                         8};
constexpr Line HELP_LINE{
    {{"F1", true}, {" or ", false}, {"PAD LT", true}, {" while playing: every control", false}}, 4};
constexpr Line QUIT_LINE{{{"ESCAPE", true},
                          {" or ", false},
                          {"PAD B", true},
                          {" quit   ", false},
                          {"O", true},
                          {" or ", false},
                          {"PAD MENU", true},
                          {" settings", false}},
                         8};

// The end screen's two lines, over its picture's band.
constexpr Line END_KEYS_LINE{{{"ENTER", true},
                              {", ", false},
                              {"ESCAPE", true},
                              {", ", false},
                              {"CLICK", true},
                              {", ", false},
                              {"PAD A", true},
                              {" or B", false}},
                             8};
constexpr Line END_WORDS_LINE{{{"to return to the menu", false}}, 1};
constexpr float END_BAND_TOP = 152.0f; // the end picture's row where its dark band begins

struct LegendEntry {
    Vector2 sprite;
    const char* name;
    const char* text; // two lines
    Color color;
};
constexpr LegendEntry LEGEND[4] = {
    {SPRITE_ENTITY_EGG, "EGG", "Walk into it\nto break it", {255, 255, 255, 255}},
    {SPRITE_ENTITY_PUSH_EGG, "PUSH EGG", "4 push eggs\nfill a hole", {203, 219, 252, 255}},
    {SPRITE_ENTITY_HARD_EGG, "HARD EGG", "Only a ball\nbreaks it", {155, 173, 183, 255}},
    {SPRITE_ENTITY_BALL, "BALL", "Or a ball\nand an egg", {203, 219, 252, 255}},
};

float line_width(const Line& line, float size) {
    float width = 0;
    for (int i = 0; i < line.count; ++i)
        width += MeasureTextEx(g->font, line.parts[i].text, size, 0).x;
    return width;
}

// The words are worked out once for a window size and font, as a list of draws, and the list is
// drawn in the frames after: measuring the texts at every size tried took most of a menu
// frame's time. The draws are the same calls in the same order, so the pixels are the same.
constexpr int MAX_HELP_DRAWS = 96;
constexpr int MAX_HELP_TEXT = 48;

// One draw: a legend sprite, or a text with its shadow.
struct HelpDraw {
    bool sprite;
    Rectangle source; // the sprite's cell
    Rectangle dest;   // and where it goes
    char text[MAX_HELP_TEXT];
    Vector2 at;
    float size;
    Color color;
};

// What a list of draws was worked out for; a list is drawn again only for the same. The draws
// depend on the font through its measures alone, so those are what is compared, not which font
// it is: a font loaded anew with other glyphs gets a new list, the same font for a new run not.
struct HelpKey {
    int w, h;
    bool can_continue;
    int base_size, glyph_count, glyph_padding;
    uint64_t measures; // a hash of each glyph's codepoint, advance, offset and width
    bool operator==(const HelpKey&) const = default;
};

struct HelpDraws {
    bool valid;
    HelpKey key;
    int count;
    bool overflow; // more draws than fit: drawn without the list
    bool direct;   // drawn at once instead of listed
    HelpDraw draws[MAX_HELP_DRAWS];
};

HelpDraws menu_draws;
HelpDraws end_draws;

HelpKey help_key(int w, int h, bool can_continue) {
    const Font& font = g->font;
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    auto mix = [&hash](float value) {
        hash =
            (hash ^ static_cast<uint64_t>(static_cast<int64_t>(value * 64.0f))) * 1099511628211ull;
    };
    for (int i = 0; font.glyphs != nullptr && font.recs != nullptr && i < font.glyphCount; ++i) {
        mix(static_cast<float>(font.glyphs[i].value));
        mix(static_cast<float>(font.glyphs[i].advanceX));
        mix(static_cast<float>(font.glyphs[i].offsetX));
        mix(font.recs[i].width);
    }
    return {w, h, can_continue, font.baseSize, font.glyphCount, font.glyphPadding, hash};
}

HelpDraw* next_draw(HelpDraws& out) {
    if (out.count == MAX_HELP_DRAWS) {
        out.overflow = true;
        return nullptr;
    }
    HelpDraw* draw = &out.draws[out.count++];
    *draw = HelpDraw{};
    return draw;
}

void draw_text_shadowed(const char* text, Vector2 at, float size, Color color) {
    const float drop = std::max(1.0f, size / 12.0f);
    DrawTextEx(g->font, text, {at.x + drop, at.y + drop}, size, 0, SHADOW);
    DrawTextEx(g->font, text, at, size, 0, color);
}

void add_text(HelpDraws& out, const char* text, Vector2 at, float size, Color color) {
    if (out.direct) {
        draw_text_shadowed(text, at, size, color);
        return;
    }
    HelpDraw* draw = next_draw(out);
    if (draw == nullptr) return;
    int length = 0;
    while (text[length] != '\0')
        ++length;
    if (length >= MAX_HELP_TEXT) {
        out.overflow = true;
        return;
    }
    std::copy(text, text + length + 1, draw->text);
    draw->at = at;
    draw->size = size;
    draw->color = color;
}

void add_sprite(HelpDraws& out, Rectangle source, Rectangle dest) {
    if (out.direct) {
        DrawTexturePro(g->spritesheet, source, dest, {0, 0}, 0.0f, WHITE);
        return;
    }
    HelpDraw* draw = next_draw(out);
    if (draw == nullptr) return;
    draw->sprite = true;
    draw->source = source;
    draw->dest = dest;
}

void draw_all(const HelpDraws& list) {
    for (int i = 0; i < list.count; ++i) {
        const HelpDraw& draw = list.draws[i];
        if (draw.sprite) {
            DrawTexturePro(g->spritesheet, draw.source, draw.dest, {0, 0}, 0.0f, WHITE);
        } else {
            draw_text_shadowed(draw.text, draw.at, draw.size, draw.color);
        }
    }
}

void add_line(HelpDraws& out, const Line& line, float centre_x, float y, float size) {
    float x = centre_x - line_width(line, size) * 0.5f;
    for (int i = 0; i < line.count; ++i) {
        const Part& part = line.parts[i];
        add_text(out, part.text, {x, y}, size, part.key ? KEY_COLOR : WORD_COLOR);
        x += MeasureTextEx(g->font, part.text, size, 0).x;
    }
}

// The legend's lines when it goes into the band: "EGG: walk into it to break it".
Line legend_line(const LegendEntry& entry, char* buffer, int size) {
    int at = 0;
    for (const char* c = entry.text; *c != '\0' && at < size - 1; ++c)
        buffer[at++] = *c == '\n' ? ' ' : *c;
    buffer[at] = '\0';
    return Line{{{entry.name, true}, {": ", false}, {buffer, false}}, 3};
}

// The width of one legend entry beside the diorama: its sprite above its two lines.
float legend_entry_width(const LegendEntry& entry, float size) {
    return std::max(MeasureTextEx(g->font, entry.text, size, 0).x, size * SPRITE_SCALE);
}

float legend_entry_height(const LegendEntry& entry, float size) {
    return size * SPRITE_SCALE + MeasureTextEx(g->font, entry.text, size, 0).y + size * 0.5f;
}

// The largest text size, in steps of 6, at which the legend fits beside the diorama; 0 if none.
// Below 18 it is too small to read there, and goes into the band instead.
float legend_side_size(float side_width, float side_height, int screen_w, int screen_h) {
    for (float size = panel_font_size(screen_w, screen_h); size >= 18.0f; size -= 6.0f) {
        bool fits = true;
        for (int i = 0; i < 4; i += 2) {
            const float w = std::max(legend_entry_width(LEGEND[i], size),
                                     legend_entry_width(LEGEND[i + 1], size));
            const float h =
                legend_entry_height(LEGEND[i], size) + legend_entry_height(LEGEND[i + 1], size);
            fits = fits && w <= side_width * 0.9f && h <= side_height;
        }
        if (fits) return size;
    }
    return 0.0f;
}

void add_legend_entry(HelpDraws& out, const LegendEntry& entry, float centre_x, float top,
                      float size) {
    const float sprite = size * SPRITE_SCALE;
    add_sprite(out, {entry.sprite.x, entry.sprite.y, SPRITE_CELL_SIZE, SPRITE_CELL_SIZE},
               {centre_x - sprite * 0.5f, top, sprite, sprite});
    // Each of the two lines centred under the sprite.
    const char* second = entry.text;
    while (*second != '\n' && *second != '\0')
        ++second;
    char first[32];
    const int length = std::min(static_cast<int>(second - entry.text), 31);
    std::copy(entry.text, entry.text + length, first);
    first[length] = '\0';
    const float y = top + sprite + size * 0.25f;
    add_text(out, first, {centre_x - MeasureTextEx(g->font, first, size, 0).x * 0.5f, y}, size,
             entry.color);
    if (*second == '\n') {
        ++second;
        add_text(out, second,
                 {centre_x - MeasureTextEx(g->font, second, size, 0).x * 0.5f, y + size}, size,
                 entry.color);
    }
}

// The widest of lines [from, to) at a text size.
float widest_line(const Line* lines, int from, int to, float size) {
    float widest = 0;
    for (int i = from; i < to; ++i)
        widest = std::max(widest, line_width(lines[i], size));
    return widest;
}

// The largest text size, in steps of 6 from 48, at which the lines fit the room: in one column,
// or with `split` > 0 in two, lines from `split` on in the second.
float fitting_size(const Line* lines, int count, int split, float room_w, float room_h) {
    float size = 48.0f;
    for (; size > MIN_SIZE; size -= 6.0f) {
        const int rows = split > 0 ? std::max(split, count - split) : count;
        const float width = split > 0 ? widest_line(lines, 0, split, size) +
                                            widest_line(lines, split, count, size) + size * 2.0f
                                      : widest_line(lines, 0, count, size);
        if (width <= room_w && size * 1.2f * static_cast<float>(rows) <= room_h) break;
    }
    return size;
}

// The band's lines in order: the controls (continuing only while a run can be continued), then
// the legend when it is not beside the diorama. `texts` holds the legend lines' words.
int menu_lines(bool can_continue, bool legend_in_band, Line lines[MAX_MENU_LINES],
               char texts[4][32]) {
    int count = 0;
    lines[count++] = START_LINE;
    if (can_continue) lines[count++] = CONTINUE_LINE;
    lines[count++] = WALK_LINE;
    lines[count++] = HELP_LINE;
    lines[count++] = QUIT_LINE;
    if (legend_in_band) {
        for (int i = 0; i < 4; ++i)
            lines[count++] = legend_line(LEGEND[i], texts[i], 32);
    }
    return count;
}

} // namespace

MenuHelpLayout menu_help_layout(int screen_w, int screen_h, bool can_continue) {
    MenuHelpLayout layout{};
    const float w = static_cast<float>(screen_w);
    const float h = static_cast<float>(screen_h);
    const float zoom = h / PICTURE_HEIGHT;
    auto row_y = [&](float row) { return h * 0.5f + (row - PICTURE_HEIGHT * 0.5f) * zoom; };

    // The picture's part of the window: all of it, but in a window wider than 16:9.
    const float shown_half = std::min(w * 0.5f, PICTURE_WIDTH * 0.5f * zoom);
    const float shown_left = w * 0.5f - shown_half;
    const float shown_right = w * 0.5f + shown_half;
    layout.shown = {shown_left, 0, 2.0f * shown_half, h};

    // The legend beside the diorama, two entries a side, where both sides have room.
    const float side_w = shown_half - DIORAMA_HALF * zoom;
    const float side_top = row_y(LEGEND_TOP);
    layout.legend_size =
        side_w > 0 ? legend_side_size(side_w, row_y(LEGEND_BOTTOM) - side_top, screen_w, screen_h)
                   : 0.0f;
    if (layout.legend_size > 0) {
        const float size = layout.legend_size;
        for (int i = 0; i < 4; ++i) {
            const float x = i < 2 ? shown_left + side_w * 0.5f : shown_right - side_w * 0.5f;
            const float top =
                side_top + (i % 2 == 1 ? legend_entry_height(LEGEND[i - 1], size) : 0);
            const float entry_w = legend_entry_width(LEGEND[i], size);
            layout.legend[i] = {x - entry_w * 0.5f, top, entry_w,
                                legend_entry_height(LEGEND[i], size)};
        }
    }

    Line lines[MAX_MENU_LINES];
    char texts[4][32];
    layout.line_count = menu_lines(can_continue, layout.legend_size == 0, lines, texts);

    // The band, less the continue panel in its corner: beside it in a wide window, above it in
    // a tall one.
    const float margin = std::max(4.0f, h / 90.0f);
    float left = shown_left + margin;
    float right = shown_right - margin;
    const float top = row_y(BAND_TOP) + margin;
    float bottom = h - margin;
    if (can_continue) {
        const Panel panel = panel_style_for(screen_w, screen_h);
        const Vector2 text =
            MeasureTextEx(g->font, "C  CONTINUE\n000 EGGS LEFT", panel.font_size, 0);
        const float frame = 2.0f * (panel.padding + panel.border_thickness);
        if (w > h) {
            left += text.x + frame;
            right -= text.x + frame;
        } else {
            bottom -= text.y + frame;
        }
    }
    // One column, or where that leaves the text too small, the legend in a second column
    // beside the controls.
    const int legend_lines = layout.legend_size == 0 ? 4 : 0;
    const int controls = layout.line_count - legend_lines;
    const float room_w = right - left;
    const float room_h = bottom - top;
    const float one = fitting_size(lines, layout.line_count, 0, room_w, room_h);
    const float two =
        legend_lines > 0 ? fitting_size(lines, layout.line_count, controls, room_w, room_h) : 0;
    const bool split = two > one && one < 18.0f;
    layout.line_size = split ? two : one;
    const float size = layout.line_size;
    const float step = size * 1.2f;
    if (!split) {
        float y = top + (room_h - step * static_cast<float>(layout.line_count)) * 0.5f;
        for (int i = 0; i < layout.line_count; ++i, y += step) {
            const float line_w = line_width(lines[i], size);
            layout.lines[i] = {(left + right - line_w) * 0.5f, y, line_w, size};
        }
        return layout;
    }
    const float first_w = widest_line(lines, 0, controls, size);
    const float second_w = widest_line(lines, controls, layout.line_count, size);
    const float gap = (room_w - first_w - second_w) / 3.0f;
    for (int i = 0; i < layout.line_count; ++i) {
        const bool second = i >= controls;
        const int row = second ? i - controls : i;
        const int rows = second ? legend_lines : controls;
        const float column_x = second ? left + 2.0f * gap + first_w : left + gap;
        const float column_w = second ? second_w : first_w;
        const float line_w = line_width(lines[i], size);
        const float y = top + (room_h - step * static_cast<float>(rows)) * 0.5f +
                        step * static_cast<float>(row);
        layout.lines[i] = {column_x + (column_w - line_w) * 0.5f, y, line_w, size};
    }
    return layout;
}

namespace {

void add_menu_help(HelpDraws& out, int screen_w, int screen_h, bool can_continue) {
    const MenuHelpLayout layout = menu_help_layout(screen_w, screen_h, can_continue);
    if (layout.legend_size > 0) {
        for (int i = 0; i < 4; ++i) {
            const Rectangle& at = layout.legend[i];
            add_legend_entry(out, LEGEND[i], at.x + at.width * 0.5f, at.y, layout.legend_size);
        }
    }
    Line lines[MAX_MENU_LINES];
    char texts[4][32];
    menu_lines(can_continue, layout.legend_size == 0, lines, texts);
    for (int i = 0; i < layout.line_count; ++i) {
        const Rectangle& at = layout.lines[i];
        add_line(out, lines[i], at.x + at.width * 0.5f, at.y, layout.line_size);
    }
}

void add_end_help(HelpDraws& out, int screen_w, int screen_h, bool /*can_continue*/) {
    const MenuHelpLayout layout = end_help_layout(screen_w, screen_h);
    const Line lines[2] = {END_KEYS_LINE, END_WORDS_LINE};
    for (int i = 0; i < layout.line_count; ++i) {
        const Rectangle& at = layout.lines[i];
        add_line(out, lines[i], at.x + at.width * 0.5f, at.y, layout.line_size);
    }
}

// Draws the list for this window and font, working it out again first when either changed.
void draw_kept(HelpDraws& list, void (*add)(HelpDraws&, int, int, bool), bool can_continue) {
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    const HelpKey key = help_key(w, h, can_continue);
    if (!list.valid || list.overflow || !(list.key == key)) {
        list.valid = true;
        list.key = key;
        list.count = 0;
        list.overflow = false;
        add(list, w, h, can_continue);
    }
    if (list.overflow) {
        // Never with the game's texts; then drawn as they are worked out, rather than cut short.
        HelpDraws direct{};
        direct.direct = true;
        add(direct, w, h, can_continue);
        return;
    }
    draw_all(list);
}

} // namespace

void draw_menu_help() {
    draw_kept(menu_draws, add_menu_help, g->run_kept || g->autosave.file_holds_run);
}

MenuHelpLayout end_help_layout(int screen_w, int screen_h) {
    MenuHelpLayout layout{};
    const float w = static_cast<float>(screen_w);
    const float h = static_cast<float>(screen_h);
    const float zoom = h / PICTURE_HEIGHT;
    const float shown_half = std::min(w * 0.5f, PICTURE_WIDTH * 0.5f * zoom);
    layout.shown = {w * 0.5f - shown_half, 0, 2.0f * shown_half, h};
    const Line lines[2] = {END_KEYS_LINE, END_WORDS_LINE};
    layout.line_count = 2;
    const float margin = std::max(2.0f, h / 180.0f);
    const float top = h * 0.5f + (END_BAND_TOP - PICTURE_HEIGHT * 0.5f) * zoom + margin;
    const float room_w = 2.0f * shown_half - 2.0f * margin;
    const float room_h = h - margin - top;
    layout.line_size = fitting_size(lines, 2, 0, room_w, room_h);
    const float step = layout.line_size * 1.2f;
    float y = top + (room_h - 2.0f * step) * 0.5f;
    for (int i = 0; i < 2; ++i, y += step) {
        const float line_w = line_width(lines[i], layout.line_size);
        layout.lines[i] = {(w - line_w) * 0.5f, y, line_w, layout.line_size};
    }
    return layout;
}

void draw_end_help() {
    draw_kept(end_draws, add_end_help, false);
}
