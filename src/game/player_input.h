// SPDX-License-Identifier: MIT
// player_input.h - turning held keys or the held mouse button into timed steps of the player.
#pragma once

// Runs once per playing frame: advances the step timer by GetFrameTime(), takes at most one
// step, and handles the release rule.
void update_player_input();
