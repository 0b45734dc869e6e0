// SPDX-License-Identifier: MIT
// virtual_pad.h - a gamepad for tests: SDL's virtual joystick, made to look like a standard game
// controller, so its buttons and sticks reach the game through SDL's own game controller path
// (plug-in event, mapping, button and axis events), exactly as a real pad's do.
//
// Buttons and axes are given in SDL's numbers (SDL_CONTROLLER_BUTTON_*, SDL_CONTROLLER_AXIS_*),
// not raylib's, so a test also checks the backend's translation between the two. Changes are
// seen at the next PollInputEvents(), like a real pad's.
#pragma once

#include <SDL2/SDL.h>

// Holds the SDL joystick system open in tests that have no window yet, and lets the pad's events
// through while the headless window has no keyboard focus.
inline void virtual_pad_prepare() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
}

struct VirtualPad {
    int device_index = -1;
    SDL_Joystick* joystick = nullptr;
};

// Plugs in a pad with the standard controller's 15 buttons and 6 axes; the sticks at rest and
// the triggers released. Before the game controller system runs (the backend starts it at the
// first poll after InitWindow) too, as a pad plugged in before the game starts: SDL announces it
// when the system starts.
inline VirtualPad virtual_pad_attach(const char* name = "Test Pad") {
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.name = name;
    VirtualPad pad;
    pad.device_index = SDL_JoystickAttachVirtualEx(&desc);
    if (pad.device_index < 0) return pad;
    pad.joystick = SDL_JoystickOpen(pad.device_index);
    if (pad.joystick == nullptr) return pad;
    // SDL's virtual pad starts its triggers at 0, half way: released is the lowest value.
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    return pad;
}

inline void virtual_pad_button(const VirtualPad& pad, SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(pad.joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
}

// A raw axis value, as the joystick reports it (-32768..32767).
inline void virtual_pad_axis(const VirtualPad& pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(pad.joystick, axis, value);
}

// Unplugs the pad.
inline void virtual_pad_detach(VirtualPad& pad) {
    if (pad.joystick != nullptr) SDL_JoystickClose(pad.joystick);
    pad.joystick = nullptr;
    if (pad.device_index >= 0) SDL_JoystickDetachVirtual(pad.device_index);
    pad.device_index = -1;
}
