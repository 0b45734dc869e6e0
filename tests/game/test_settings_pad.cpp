// SPDX-License-Identifier: MIT
// The settings screen driven by a pad alone (SDL's virtual joystick): Menu opens it from the
// main menu, the d-pad chooses and changes, A changes, B closes without quitting; on the playing
// screen Menu is the map's and opens no settings.
#include <gtest/gtest.h>

#include "game_state.h"
#include "pad_host.h"
#include "test_host.h"

namespace {

using SettingsPad = PadHostTest;

TEST_F(SettingsPad, MenuOpensItTheDpadAndAChangeAndBClosesIt) {
    tap(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(g->settings_open);
    tap(SDL_CONTROLLER_BUTTON_A); // smooth motion, and no run started
    EXPECT_TRUE(g->settings.smooth_motion);
    EXPECT_EQ(g->screen, Screen::MAIN_MENU);
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN); // master volume
    tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(g->settings.master_volume, 90);
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(g->settings.master_volume, 100);
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(g->settings_open);
    EXPECT_TRUE(g->run) << "B closed the settings, not the game";
    // Menu closes it too.
    tap(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(g->settings_open);
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(g->settings_open);
}

TEST_F(SettingsPad, OnThePlayingScreenMenuIsTheMaps) {
    tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(g->settings_open);
    EXPECT_TRUE(g->map_open);
}

} // namespace
