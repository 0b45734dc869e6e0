// SPDX-License-Identifier: MIT
// controls.cpp - the numeric keypad, the navigation keys and gamepads, read as the arrows' four
// directions and the game's keys, and the names the hints give them.
//
// Every pad counts: the buttons of all connected pads are read alike, so a second pad or a
// Steam Deck's own controls with a pad plugged in both work. Face buttons go by place (south,
// east, west, north), named as on an Xbox pad and a Steam Deck: A, B, X, Y.
#include "controls.h"

#include <cmath>

namespace {

constexpr int PAD_COUNT = 4;            // raylib's gamepads 0..3
constexpr float STICK_THRESHOLD = 0.5f; // how far the stick must lean to walk

// The pad buttons of each control, in Control's order; 0 where there is no second one.
struct PadButtons {
    int first;
    int second;
};
constexpr PadButtons PAD_BUTTONS[CONTROL_COUNT] = {
    {GAMEPAD_BUTTON_RIGHT_FACE_DOWN, 0},                             // CONFIRM: A
    {GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, 0},                            // BACK: B
    {GAMEPAD_BUTTON_RIGHT_FACE_UP, 0},                               // CONTINUE: Y
    {GAMEPAD_BUTTON_LEFT_TRIGGER_1, GAMEPAD_BUTTON_RIGHT_FACE_LEFT}, // UNDO: LB, X
    {GAMEPAD_BUTTON_RIGHT_TRIGGER_1, GAMEPAD_BUTTON_RIGHT_FACE_UP},  // REDO: RB, Y
    {GAMEPAD_BUTTON_MIDDLE_LEFT, 0},                                 // RESTART: View
    {GAMEPAD_BUTTON_RIGHT_TRIGGER_2, 0},                             // RESTART_ROOM: RT
    {GAMEPAD_BUTTON_MIDDLE_RIGHT, 0},                                // MAP: Menu
    {GAMEPAD_BUTTON_LEFT_TRIGGER_2, 0},                              // HELP: LT
};

struct ControlNames {
    const char* keys;
    const char* pad;
};
constexpr ControlNames NAMES[CONTROL_COUNT] = {
    {"ENTER", "A"}, {"ESCAPE", "B"}, {"C", "Y"},    {"Z", "LB"},  {"Y", "RB"},
    {"R", "VIEW"},  {"T", "RT"},     {"M", "MENU"}, {"F1", "LT"},
};

// The extra keys of each direction: the keypad's straight key, then the two corner keys of the
// keypad and the two navigation keys that hold it together with another direction.
struct DirectionKeys {
    Direction direction;
    int keys[5];
    int dpad;
};
constexpr DirectionKeys DIRECTION_KEYS[] = {
    {Direction::UP,
     {KEY_KP_8, KEY_KP_7, KEY_KP_9, KEY_HOME, KEY_PAGE_UP},
     GAMEPAD_BUTTON_LEFT_FACE_UP},
    {Direction::DOWN,
     {KEY_KP_2, KEY_KP_1, KEY_KP_3, KEY_END, KEY_PAGE_DOWN},
     GAMEPAD_BUTTON_LEFT_FACE_DOWN},
    {Direction::LEFT,
     {KEY_KP_4, KEY_KP_7, KEY_KP_1, KEY_HOME, KEY_END},
     GAMEPAD_BUTTON_LEFT_FACE_LEFT},
    {Direction::RIGHT,
     {KEY_KP_6, KEY_KP_9, KEY_KP_3, KEY_PAGE_UP, KEY_PAGE_DOWN},
     GAMEPAD_BUTTON_LEFT_FACE_RIGHT},
};

const DirectionKeys& keys_of(Direction direction) {
    for (const DirectionKeys& keys : DIRECTION_KEYS) {
        if (keys.direction == direction) return keys;
    }
    return DIRECTION_KEYS[0];
}

bool pad_down(int button) {
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        if (IsGamepadButtonDown(pad, button)) return true;
    }
    return false;
}

bool pad_pressed(int button) {
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        if (IsGamepadButtonPressed(pad, button)) return true;
    }
    return false;
}

bool pad_released(int button) {
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        if (IsGamepadButtonReleased(pad, button)) return true;
    }
    return false;
}

// The left stick of the first pad whose stick leans, as one of eight directions counted
// anticlockwise from right (0 right, 2 up, 4 left, 6 down), or -1 at rest. The stick turns like the
// d-pad: pushed up it is the d-pad's Up, pushed up and right the d-pad's Up and Right together.
int stick_sector() {
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        const float x = GetGamepadAxisMovement(pad, GAMEPAD_AXIS_LEFT_X);
        const float y = GetGamepadAxisMovement(pad, GAMEPAD_AXIS_LEFT_Y);
        if (x * x + y * y < STICK_THRESHOLD * STICK_THRESHOLD) continue;
        const float turns = std::atan2(-y, x) / (2.0f * PI); // -0.5..0.5, y grows downward
        const int sector = static_cast<int>(std::lround(turns * 8.0f));
        return (sector + 8) % 8;
    }
    return -1;
}

// Whether a stick sector holds a direction: each direction covers its own sector and the two
// beside it.
bool sector_holds(int sector, Direction direction) {
    if (sector < 0) return false;
    int centre = 0;
    switch (direction) {
    case Direction::RIGHT:
        centre = 0;
        break;
    case Direction::UP:
        centre = 2;
        break;
    case Direction::LEFT:
        centre = 4;
        break;
    case Direction::DOWN:
        centre = 6;
        break;
    }
    const int apart = (sector - centre + 8) % 8;
    return apart <= 1 || apart == 7;
}

bool any_key_pressed() {
    for (int key = KEY_SPACE; key <= KEY_KB_MENU; ++key) {
        if (IsKeyPressed(key)) return true;
    }
    return IsMouseButtonPressed(MOUSE_BUTTON_LEFT) || IsMouseButtonPressed(MOUSE_BUTTON_RIGHT);
}

// What closed the map, as one code each: a key's own code, a mouse button as MOUSE_CODE plus
// the button, a pad's button as PAD_CODE plus the pad times 32 plus the button.
constexpr int MOUSE_CODE = 1000;
constexpr int PAD_CODE = 2000;

bool code_held(int code) {
    if (code >= PAD_CODE)
        return IsGamepadButtonDown((code - PAD_CODE) / 32, (code - PAD_CODE) % 32);
    if (code >= MOUSE_CODE) return IsMouseButtonDown(code - MOUSE_CODE);
    return IsKeyDown(code);
}

void note_closing(int code) {
    if (g->closing_count < MAX_CLOSING_INPUTS) g->closing_inputs[g->closing_count++] = code;
}

} // namespace

void update_controls() {
    if (any_pad_button_pressed() || stick_sector() >= 0) g->pad_in_use = true;
    if (any_key_pressed()) g->pad_in_use = false;
}

bool pad_control_pressed(Control control) {
    const PadButtons& buttons = PAD_BUTTONS[static_cast<int>(control)];
    return pad_pressed(buttons.first) || (buttons.second != 0 && pad_pressed(buttons.second));
}

bool pad_control_down(Control control) {
    const PadButtons& buttons = PAD_BUTTONS[static_cast<int>(control)];
    return pad_down(buttons.first) || (buttons.second != 0 && pad_down(buttons.second));
}

bool continue_pressed() {
    return IsKeyPressed(KEY_C) || pad_control_pressed(Control::CONTINUE);
}

bool any_pad_button_pressed() {
    for (int button = GAMEPAD_BUTTON_LEFT_FACE_UP; button <= GAMEPAD_BUTTON_RIGHT_THUMB; ++button) {
        if (pad_pressed(button)) return true;
    }
    return false;
}

bool extra_direction_held(Direction direction) {
    const DirectionKeys& keys = keys_of(direction);
    for (int key : keys.keys) {
        if (IsKeyDown(key)) return true;
    }
    return pad_down(keys.dpad) || sector_holds(stick_sector(), direction);
}

bool extra_direction_released() {
    bool released = false;
    for (const DirectionKeys& keys : DIRECTION_KEYS) {
        for (int key : keys.keys)
            released = released || IsKeyReleased(key);
        released = released || pad_released(keys.dpad);
    }
    const int sector = stick_sector();
    if (sector != g->stick_sector && g->stick_sector >= 0) released = true;
    g->stick_sector = static_cast<int8_t>(sector);
    return released;
}

const char* control_name(Control control) {
    const ControlNames& names = NAMES[static_cast<int>(control)];
    return g->pad_in_use ? names.pad : names.keys;
}

void controls_hold_until_released() {
    g->closing_count = 0;
    for (int key = KEY_SPACE; key <= KEY_KB_MENU; ++key) {
        if (IsKeyPressed(key)) note_closing(key);
    }
    for (int button = MOUSE_BUTTON_LEFT; button <= MOUSE_BUTTON_BACK; ++button) {
        if (IsMouseButtonPressed(button)) note_closing(MOUSE_CODE + button);
    }
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        for (int button = GAMEPAD_BUTTON_LEFT_FACE_UP; button <= GAMEPAD_BUTTON_RIGHT_THUMB;
             ++button) {
            if (IsGamepadButtonPressed(pad, button)) note_closing(PAD_CODE + pad * 32 + button);
        }
    }
}

bool controls_held_until_released() {
    if (g->closing_count == 0) return false;
    for (int i = 0; i < g->closing_count; ++i) {
        if (code_held(g->closing_inputs[i])) return true;
    }
    g->closing_count = 0;
    g->move_timer = STEP_INTERVAL;
    g->history_key_timer = STEP_INTERVAL;
    return false;
}
