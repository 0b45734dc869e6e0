// SPDX-License-Identifier: MIT
// Linked into every fuzz target: the backend's log lines would drown libFuzzer's own output.
#include "raylib.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc;
    (void)argv;
    SetTraceLogLevel(LOG_NONE);
    return 0;
}
