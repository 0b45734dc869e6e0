// SPDX-License-Identifier: MIT
// module_frame_hook.cpp - linked into the shared game module only (never into the shipped
// program): the module's calls of EndDrawing come here first (the link wraps them), and a host
// that exports host_frame_overlay gets to draw over the finished frame before it is shown. The
// development host puts its fault and build messages there. A host without it changes nothing.
extern "C" {
void __real_EndDrawing(void);
// Weak: null in a host that does not export it.
__attribute__((weak)) void host_frame_overlay(void);

void __wrap_EndDrawing(void) {
    if (host_frame_overlay != nullptr) host_frame_overlay();
    __real_EndDrawing();
}
}
