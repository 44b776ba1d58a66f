#include <cstdlib>

namespace {

// Protocol error reports show a modal box unless SDL's dummy driver is selected.
struct DummyVideo {
    DummyVideo() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
} dummyVideo;

}  // namespace
