// SPDX-License-Identifier: MIT
// Linked into every test executable: unless told otherwise, SDL runs headless, with its dummy
// video driver and software renderer and its dummy audio driver, so tests need no display or
// sound card, whether CTest or a developer starts them.
#include <cstdlib>

namespace {

struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

const HeadlessEnvironment headless_environment;

} // namespace
