// SPDX-License-Identifier: MIT
// undo_keys.h - the keys that take steps back and forth on the playing screen.
#pragma once

// Once per playing frame, before the player's input: R restarts the run, Z or Backspace takes
// back the last step, Y or Shift+Z does it again. A held undo or redo key repeats at the step
// interval, as a held movement key does.
void update_undo_keys();
