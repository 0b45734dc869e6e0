// SPDX-License-Identifier: MIT
// Gamepads through SDL's game controller: plugging in and out, buttons in raylib's numbers with
// the keys' one-frame rules, sticks and triggers, the last button pressed and added mappings. The
// pad is SDL's virtual joystick, so every check goes through SDL's own events.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_testing.h"
#include "raylib.h"
#include "virtual_pad.h"

namespace {

class CoreGamepad : public ::testing::Test {
  protected:
    void SetUp() override {
        SetTraceLogLevel(LOG_WARNING);
        virtual_pad_prepare();
        InitWindow(160, 90, "gamepad");
        ASSERT_TRUE(IsWindowReady());
        BackendSetFixedFrameTime(1.0f / 60.0f);
    }
    void TearDown() override {
        for (VirtualPad& pad : pads_)
            virtual_pad_detach(pad);
        CloseWindow();
    }
    // Plugs in a pad and lets the plug-in event through.
    VirtualPad& plug(const char* name = "Test Pad") {
        pads_.push_back(virtual_pad_attach(name));
        EXPECT_NE(pads_.back().joystick, nullptr) << SDL_GetError();
        frame();
        return pads_.back();
    }
    static void frame() {
        BeginDrawing();
        EndDrawing();
    }
    std::vector<VirtualPad> pads_;
};

struct ButtonView {
    bool pressed, down, released, up;
    bool operator==(const ButtonView&) const = default;
};

ButtonView view(int gamepad, int button) {
    return {IsGamepadButtonPressed(gamepad, button), IsGamepadButtonDown(gamepad, button),
            IsGamepadButtonReleased(gamepad, button), IsGamepadButtonUp(gamepad, button)};
}

TEST_F(CoreGamepad, NoPadMeansNothingIsAvailable) {
    frame();
    EXPECT_FALSE(IsGamepadAvailable(0));
    EXPECT_EQ(GetGamepadName(0), nullptr);
    EXPECT_EQ(GetGamepadAxisCount(0), 0);
    EXPECT_EQ(view(0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN), (ButtonView{false, false, false, true}));
    EXPECT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_X), 0.0f);
    EXPECT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_TRIGGER), -1.0f);
    EXPECT_EQ(GetGamepadButtonPressed(), GAMEPAD_BUTTON_UNKNOWN);
    // Out of range: no crash, nothing there.
    EXPECT_FALSE(IsGamepadAvailable(-1));
    EXPECT_FALSE(IsGamepadAvailable(4));
    EXPECT_FALSE(IsGamepadButtonDown(0, 99));
    EXPECT_EQ(GetGamepadAxisMovement(0, 99), 0.0f);
}

TEST_F(CoreGamepad, PluggedPadIsGamepadZeroWithItsNameAndAxes) {
    plug("Deck Test Pad");
    ASSERT_TRUE(IsGamepadAvailable(0));
    EXPECT_FALSE(IsGamepadAvailable(1));
    EXPECT_STREQ(GetGamepadName(0), "Deck Test Pad");
    EXPECT_EQ(GetGamepadAxisCount(0), 6);
    EXPECT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_X), 0.0f);
    EXPECT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_RIGHT_TRIGGER), -1.0f);
}

// Every SDL button arrives as raylib's button of the same place, for exactly one frame pressed
// and one frame released.
TEST_F(CoreGamepad, EachButtonArrivesAsRaylibsButtonOfThatPlace) {
    struct Case {
        SDL_GameControllerButton sdl;
        int raylib;
    };
    constexpr Case CASES[] = {
        {SDL_CONTROLLER_BUTTON_A, GAMEPAD_BUTTON_RIGHT_FACE_DOWN},
        {SDL_CONTROLLER_BUTTON_B, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT},
        {SDL_CONTROLLER_BUTTON_X, GAMEPAD_BUTTON_RIGHT_FACE_LEFT},
        {SDL_CONTROLLER_BUTTON_Y, GAMEPAD_BUTTON_RIGHT_FACE_UP},
        {SDL_CONTROLLER_BUTTON_BACK, GAMEPAD_BUTTON_MIDDLE_LEFT},
        {SDL_CONTROLLER_BUTTON_GUIDE, GAMEPAD_BUTTON_MIDDLE},
        {SDL_CONTROLLER_BUTTON_START, GAMEPAD_BUTTON_MIDDLE_RIGHT},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, GAMEPAD_BUTTON_LEFT_THUMB},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GAMEPAD_BUTTON_RIGHT_THUMB},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GAMEPAD_BUTTON_LEFT_TRIGGER_1},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GAMEPAD_BUTTON_RIGHT_TRIGGER_1},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GAMEPAD_BUTTON_LEFT_FACE_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GAMEPAD_BUTTON_LEFT_FACE_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GAMEPAD_BUTTON_LEFT_FACE_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GAMEPAD_BUTTON_LEFT_FACE_RIGHT},
    };
    const VirtualPad& pad = plug();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.raylib);
        virtual_pad_button(pad, c.sdl, true);
        frame();
        EXPECT_EQ(view(0, c.raylib), (ButtonView{true, true, false, false}));
        EXPECT_EQ(GetGamepadButtonPressed(), c.raylib);
        for (int other = GAMEPAD_BUTTON_LEFT_FACE_UP; other <= GAMEPAD_BUTTON_RIGHT_THUMB;
             ++other) {
            if (other != c.raylib) {
                EXPECT_FALSE(IsGamepadButtonDown(0, other)) << other;
            }
        }
        frame();
        EXPECT_EQ(view(0, c.raylib), (ButtonView{false, true, false, false}));
        // NOTE: SDL holds back a guide release that comes within 250 ms of its press.
        if (c.sdl == SDL_CONTROLLER_BUTTON_GUIDE) SDL_Delay(300);
        virtual_pad_button(pad, c.sdl, false);
        frame();
        EXPECT_EQ(view(0, c.raylib), (ButtonView{false, false, true, true}));
        EXPECT_EQ(GetGamepadButtonPressed(), GAMEPAD_BUTTON_UNKNOWN);
        frame();
        EXPECT_EQ(view(0, c.raylib), (ButtonView{false, false, false, true}));
    }
}

// A button that goes down and up between two polls is still seen: pressed, then released.
TEST_F(CoreGamepad, TapBetweenTwoPollsIsPressedThenReleased) {
    const VirtualPad& pad = plug();
    virtual_pad_button(pad, SDL_CONTROLLER_BUTTON_A, true);
    SDL_JoystickUpdate(); // SDL takes the down state in before the up
    virtual_pad_button(pad, SDL_CONTROLLER_BUTTON_A, false);
    frame();
    EXPECT_EQ(view(0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN), (ButtonView{true, true, false, false}));
    frame();
    EXPECT_EQ(view(0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN), (ButtonView{false, false, true, true}));
}

TEST_F(CoreGamepad, SticksAndTriggersReadInRaylibsRanges) {
    struct Case {
        SDL_GameControllerAxis sdl;
        Sint16 raw;
        int axis;
        float expected;
    };
    constexpr Case CASES[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, GAMEPAD_AXIS_LEFT_X, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, GAMEPAD_AXIS_LEFT_X, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, -16384, GAMEPAD_AXIS_LEFT_Y, -16384.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTX, 16384, GAMEPAD_AXIS_RIGHT_X, 16384.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, GAMEPAD_AXIS_RIGHT_Y, 1.0f},
        // Within a tenth of rest the stick reads as at rest.
        {SDL_CONTROLLER_AXIS_LEFTX, 3000, GAMEPAD_AXIS_LEFT_X, 0.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, -3000, GAMEPAD_AXIS_LEFT_Y, 0.0f},
        // Triggers: released -1, fully pressed 1.
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, GAMEPAD_AXIS_LEFT_TRIGGER, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768, GAMEPAD_AXIS_RIGHT_TRIGGER, -1.0f},
    };
    const VirtualPad& pad = plug();
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " raw " << c.raw);
        virtual_pad_axis(pad, c.sdl, c.raw);
        frame();
        EXPECT_NEAR(GetGamepadAxisMovement(0, c.axis), c.expected, 1e-4f);
    }
}

// A trigger pressed past a tenth of its travel also holds the trigger's button.
TEST_F(CoreGamepad, TriggerPressesItsButton) {
    const VirtualPad& pad = plug();
    struct Case {
        Sint16 raw;
        bool down;
    };
    // SDL's game controller gives a trigger 0..32767 for the joystick's -32768..32767.
    constexpr Case CASES[] = {
        {-32768, false}, {-28000, false}, {-20000, true}, {32767, true}, {-32768, false}};
    for (const Case& c : CASES) {
        virtual_pad_axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.raw);
        frame();
        EXPECT_EQ(IsGamepadButtonDown(0, GAMEPAD_BUTTON_LEFT_TRIGGER_2), c.down) << c.raw;
        EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_TRIGGER_2));
    }
}

// Unplugging frees the slot and lets go of its buttons and sticks; the next pad takes slot 0 again,
// and two pads take 0 and 1.
TEST_F(CoreGamepad, UnplugFreesTheSlotForTheNextPad) {
    pads_.reserve(3);
    VirtualPad& first = plug("First");
    VirtualPad& second = plug("Second");
    ASSERT_TRUE(IsGamepadAvailable(0));
    ASSERT_TRUE(IsGamepadAvailable(1));
    EXPECT_STREQ(GetGamepadName(1), "Second");
    virtual_pad_button(first, SDL_CONTROLLER_BUTTON_B, true);
    virtual_pad_axis(first, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frame();
    ASSERT_TRUE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT));
    virtual_pad_detach(first);
    frame();
    EXPECT_FALSE(IsGamepadAvailable(0));
    EXPECT_TRUE(IsGamepadAvailable(1));
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT));
    EXPECT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_X), 0.0f);
    plug("Third");
    EXPECT_TRUE(IsGamepadAvailable(0));
    EXPECT_STREQ(GetGamepadName(0), "Third");
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT));
    // The second pad's buttons stay its own.
    virtual_pad_button(second, SDL_CONTROLLER_BUTTON_A, true);
    frame();
    EXPECT_TRUE(IsGamepadButtonPressed(1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
}

// Mapping lines in SDL_GameControllerDB's form are added to SDL's database: the number added
// comes back, and a line that is no mapping adds nothing.
// NOTE: SDL gives its virtual pads a mapping of their own whatever the database says, so the
// added lines are checked in the database itself, not on a virtual pad.
TEST_F(CoreGamepad, MappingLinesGoIntoSdlsDatabase) {
    const char* first_guid = "03000000aaaa00000100000000000000";
    const char* second_guid = "03000000bbbb00000200000000000000";
    const std::string lines = std::string(first_guid) +
                              ",Mapped Pad,a:b1,b:b0,leftx:a0,lefty:a1,platform:Linux,\n" +
                              second_guid + ",Other Pad,a:b0,b:b1,platform:Linux,\n";
    EXPECT_EQ(SetGamepadMappings(lines.c_str()), 2);
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(first_guid));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::strstr(mapping, "Mapped Pad,a:b1,b:b0"), nullptr) << mapping;
    SDL_free(mapping);
    EXPECT_EQ(SetGamepadMappings("no mapping here\n"), 0);
    EXPECT_EQ(SetGamepadMappings(nullptr), -1);
}

// A pad plugged in before the window opens: the game controller system is not started while the
// first frame is made, and the pad is there from the poll that ends the first frame, the first
// poll of all, with its buttons working in the next frame.
TEST(CoreGamepadAtStart, PadPluggedInBeforeTheWindowIsThereAfterTheFirstFrame) {
    SetTraceLogLevel(LOG_WARNING);
    virtual_pad_prepare();
    VirtualPad pad = virtual_pad_attach("Early Pad");
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    InitWindow(160, 90, "gamepad at start");
    ASSERT_TRUE(IsWindowReady());
    BackendSetFixedFrameTime(1.0f / 60.0f);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << "started before the first frame";
    BeginDrawing();
    EXPECT_FALSE(IsGamepadAvailable(0)) << "no poll has run yet";
    EndDrawing();
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    ASSERT_TRUE(IsGamepadAvailable(0));
    EXPECT_STREQ(GetGamepadName(0), "Early Pad");
    virtual_pad_button(pad, SDL_CONTROLLER_BUTTON_A, true);
    BeginDrawing();
    EndDrawing();
    EXPECT_TRUE(IsGamepadButtonPressed(0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    // A window opened again starts the system again. (SDL's virtual pads go with its joystick
    // system, so the pad is plugged in anew.)
    virtual_pad_detach(pad);
    CloseWindow();
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    pad = virtual_pad_attach("Later Pad");
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    InitWindow(160, 90, "gamepad at start");
    ASSERT_TRUE(IsWindowReady());
    BeginDrawing();
    EndDrawing();
    EXPECT_TRUE(IsGamepadAvailable(0));
    EXPECT_STREQ(GetGamepadName(0), "Later Pad");
    virtual_pad_detach(pad);
    CloseWindow();
}

} // namespace
