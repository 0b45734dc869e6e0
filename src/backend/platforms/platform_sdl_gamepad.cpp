// SPDX-License-Identifier: MIT
/*
 * platform_sdl_gamepad.cpp - gamepads on SDL2's game controller: hot-plug, buttons and axes in
 * raylib's numbers, mappings and rumble.
 *
 * NOTES:
 *   SDL's game controller turns any pad its mapping database knows into one standard layout, so
 *   raylib's button names (by place: RIGHT_FACE_DOWN is the south button whatever its label) map
 *   one to one. Face buttons are taken by place on every pad, labels aside, as raylib names them.
 *   A pad takes the lowest free slot 0..3 when it is plugged in and gives it back when it goes;
 *   pads already there at start are announced by SDL at the first poll, like a plug-in.
 *   Stick axes come as -32768..32767 and go out as -1..1; triggers come as 0..32767 and go out as
 *   -1 (released) to 1 (fully pressed), and also press the LEFT/RIGHT_TRIGGER_2 buttons.
 *
 * DEPENDENCIES: SDL2 (game controller, joystick), the core (core_on_gamepad_*()).
 */
#include <algorithm>
#include <cstring>

#include "platforms/platform_sdl.h"
#include "rcore_internal.h"

//----------------------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------------------
#define TRIGGER_BUTTON_THRESHOLD -0.8f // a trigger pressed past a tenth of its travel is down

//----------------------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------------------

// raylib's button for each SDL_GameControllerButton, in SDL's order.
static const int BUTTON_MAP[SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1] = {
    GAMEPAD_BUTTON_RIGHT_FACE_DOWN,  // A: south
    GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, // B: east
    GAMEPAD_BUTTON_RIGHT_FACE_LEFT,  // X: west
    GAMEPAD_BUTTON_RIGHT_FACE_UP,    // Y: north
    GAMEPAD_BUTTON_MIDDLE_LEFT,      // back, select, view
    GAMEPAD_BUTTON_MIDDLE,           // guide
    GAMEPAD_BUTTON_MIDDLE_RIGHT,     // start, menu
    GAMEPAD_BUTTON_LEFT_THUMB,       // left stick pressed
    GAMEPAD_BUTTON_RIGHT_THUMB,      // right stick pressed
    GAMEPAD_BUTTON_LEFT_TRIGGER_1,   // left shoulder
    GAMEPAD_BUTTON_RIGHT_TRIGGER_1,  // right shoulder
    GAMEPAD_BUTTON_LEFT_FACE_UP,     // d-pad
    GAMEPAD_BUTTON_LEFT_FACE_DOWN,   GAMEPAD_BUTTON_LEFT_FACE_LEFT, GAMEPAD_BUTTON_LEFT_FACE_RIGHT,
};

//----------------------------------------------------------------------------------------------
// Definitions: start and stop
//----------------------------------------------------------------------------------------------

// Starts SDL's game controller system (and its joystick system under it), once per window.
// NOTE: the core calls this at the first poll of input, which comes after the first frame is
// shown: starting it reads SDL's whole mapping database and opens the joystick devices, time
// the first frame need not wait for. Nothing is lost by it: a pad plugged in before is announced
// at that same poll, the first one a pad could be seen at before too.
bool platform_gamepads_init(void) {
    if (PLATFORM.gamepads_tried) return PLATFORM.gamepads_started;
    PLATFORM.gamepads_tried = true;
    // NOTE: some makers print B where others print A on the south button; SDL follows the labels
    // by default, raylib's names follow the place.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        TraceLog(LOG_WARNING, "INPUT: Failed to initialize gamepads: %s", SDL_GetError());
        return false;
    }
    PLATFORM.gamepads_started = true;
    return true;
}

// Closes every pad still open and stops the game controller system.
void platform_gamepads_shutdown(void) {
    for (int i = 0; i < MAX_GAMEPADS; i++) {
        if (PLATFORM.gamepads[i] != nullptr) SDL_GameControllerClose(PLATFORM.gamepads[i]);
        PLATFORM.gamepads[i] = nullptr;
    }
    if (PLATFORM.gamepads_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    PLATFORM.gamepads_started = false;
    PLATFORM.gamepads_tried = false;
}

//----------------------------------------------------------------------------------------------
// Definitions: plugging in and out
//----------------------------------------------------------------------------------------------

// The slot of the pad with SDL's instance id, or -1.
static int slot_of_instance(SDL_JoystickID instance) {
    for (int i = 0; i < MAX_GAMEPADS; i++) {
        if (PLATFORM.gamepads[i] != nullptr && PLATFORM.gamepad_ids[i] == instance) return i;
    }
    return -1;
}

// The number of raylib axes the pad's mapping gives it.
static int mapped_axis_count(SDL_GameController* pad) {
    int count = 0;
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; axis++) {
        if (SDL_GameControllerHasAxis(pad, static_cast<SDL_GameControllerAxis>(axis))) count++;
    }
    return count;
}

// A pad came in (SDL's device index): it takes the lowest free slot, if any is left.
static void connect_pad(int device_index) {
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device_index);
    if (instance < 0 || slot_of_instance(instance) >= 0) return; // already open
    int slot = 0;
    while (slot < MAX_GAMEPADS && PLATFORM.gamepads[slot] != nullptr)
        slot++;
    if (slot == MAX_GAMEPADS) return;
    SDL_GameController* pad = SDL_GameControllerOpen(device_index);
    if (pad == nullptr) {
        TraceLog(LOG_WARNING, "INPUT: Failed to open gamepad: %s", SDL_GetError());
        return;
    }
    PLATFORM.gamepads[slot] = pad;
    PLATFORM.gamepad_ids[slot] = instance;
    const char* name = SDL_GameControllerName(pad);
    core_on_gamepad_connected(slot, name != nullptr ? name : "", mapped_axis_count(pad));
    TraceLog(LOG_INFO, "INPUT: Gamepad %i connected: %s", slot, name != nullptr ? name : "");
}

// A pad went (SDL's instance id): its slot is free again.
static void disconnect_pad(SDL_JoystickID instance) {
    int slot = slot_of_instance(instance);
    if (slot < 0) return;
    SDL_GameControllerClose(PLATFORM.gamepads[slot]);
    PLATFORM.gamepads[slot] = nullptr;
    core_on_gamepad_disconnected(slot);
    TraceLog(LOG_INFO, "INPUT: Gamepad %i disconnected", slot);
}

//----------------------------------------------------------------------------------------------
// Definitions: buttons and axes
//----------------------------------------------------------------------------------------------

// raylib's button for an SDL button, or GAMEPAD_BUTTON_UNKNOWN (paddles, touchpad, misc).
static int button_from_sdl(Uint8 button) {
    if (button >= sizeof(BUTTON_MAP) / sizeof(BUTTON_MAP[0])) return GAMEPAD_BUTTON_UNKNOWN;
    return BUTTON_MAP[button];
}

// An axis moved: sticks to -1..1, triggers to -1..1 with their buttons.
static void move_axis(int slot, Uint8 axis, Sint16 raw) {
    if (axis >= SDL_CONTROLLER_AXIS_MAX) return;
    float value = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        value = value * 2.0f - 1.0f;
        int button = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? GAMEPAD_BUTTON_LEFT_TRIGGER_2
                                                             : GAMEPAD_BUTTON_RIGHT_TRIGGER_2;
        bool down = value > TRIGGER_BUTTON_THRESHOLD;
        if (down != static_cast<bool>(CORE.input.gamepad.current_state[slot][button]))
            core_on_gamepad_button(slot, button, down);
    }
    // SDL's axis numbers are raylib's: left x, left y, right x, right y, left and right trigger.
    core_on_gamepad_axis(slot, axis, value);
}

// Hands one game controller event to the core; false for events of other kinds.
bool platform_gamepad_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        connect_pad(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        disconnect_pad(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        int slot = slot_of_instance(event.cbutton.which);
        int button = button_from_sdl(event.cbutton.button);
        if (slot >= 0 && button != GAMEPAD_BUTTON_UNKNOWN)
            core_on_gamepad_button(slot, button, event.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        int slot = slot_of_instance(event.caxis.which);
        if (slot >= 0) move_axis(slot, event.caxis.axis, event.caxis.value);
        return true;
    }
    default:
        return false;
    }
}

//----------------------------------------------------------------------------------------------
// Definitions: mappings and rumble
//----------------------------------------------------------------------------------------------

// Adds SDL_GameControllerDB lines; pads plugged in later use them.
int platform_add_gamepad_mappings(const char* mappings) {
    if (mappings == nullptr) return -1;
    // Added to the database the system reads as it starts, so it is started first.
    if (SDL_WasInit(SDL_INIT_VIDEO)) platform_gamepads_init();
    SDL_RWops* stream = SDL_RWFromConstMem(mappings, static_cast<int>(strlen(mappings)));
    if (stream == nullptr) return -1;
    return SDL_GameControllerAddMappingsFromRW(stream, 1);
}

// Rumbles both motors of a pad; pads without motors ignore it.
void platform_gamepad_vibrate(int gamepad, float left, float right, unsigned int milliseconds) {
    if (gamepad < 0 || gamepad >= MAX_GAMEPADS || PLATFORM.gamepads[gamepad] == nullptr) return;
    auto strength = [](float motor) {
        return static_cast<Uint16>(std::clamp(motor, 0.0f, 1.0f) * 65535.0f);
    };
    SDL_GameControllerRumble(PLATFORM.gamepads[gamepad], strength(left), strength(right),
                             milliseconds);
}
