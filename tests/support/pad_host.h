// SPDX-License-Identifier: MIT
// pad_host.h - a test with the test host open on the main menu and one virtual pad plugged in.
#pragma once

#include <gtest/gtest.h>

#include "raylib.h"
#include "test_host.h"
#include "virtual_pad.h"

class PadHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        virtual_pad_prepare();
        host_open(host_default_dir());
        pad_ = virtual_pad_attach();
        ASSERT_NE(pad_.joystick, nullptr) << SDL_GetError();
        host_frames(2);
        ASSERT_TRUE(IsGamepadAvailable(0));
    }
    void TearDown() override {
        virtual_pad_detach(pad_);
        host_close();
    }
    // Presses a pad button for one frame and lets it go in the next.
    void tap(SDL_GameControllerButton button) {
        virtual_pad_button(pad_, button, true);
        host_frame();
        virtual_pad_button(pad_, button, false);
        host_frame();
    }
    VirtualPad pad_;
};
