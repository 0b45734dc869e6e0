// SPDX-License-Identifier: MIT
/*
 * backend_extensions.h - what our backend offers beyond raylib 5.5's API. Not raylib API: a game
 * that must also build against a real raylib declares these itself as weak symbols and calls
 * them only when they are there.
 */
#ifndef BACKEND_EXTENSIONS_H
#define BACKEND_EXTENSIONS_H

#if defined(__cplusplus)
extern "C" {
#endif

// With steady true, the "GIF RECORDING" mark shows steadily while a recording runs instead of
// blinking, for players who are troubled by flashing; false (the default) blinks as raylib does.
void BackendSetSteadyRecordingMark(bool steady);

#if defined(__cplusplus)
}
#endif

#endif // BACKEND_EXTENSIONS_H
