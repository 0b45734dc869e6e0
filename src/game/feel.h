// SPDX-License-Identifier: MIT
// feel.h - where the player's optional extras (smooth motion, action sounds) hear of what
// happened: the few calls the input code makes into them.
#pragma once

// A step request has just gone through the history.
void feel_after_step();

// An undo (`undo` true) or a redo has just gone through the history.
void feel_after_history(bool undo);

// Once every playing frame, before the input: the glide moves on, and a run that has just
// become lost is heard.
void feel_playing_frame();
