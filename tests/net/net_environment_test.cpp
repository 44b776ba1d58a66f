#include <cstdlib>

#include "tests/support/world_notifications_environment.h"

namespace {

// Protocol error reports show a modal box unless SDL's dummy driver is selected.
struct DummyVideo {
    DummyVideo() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
} dummyVideo;

[[maybe_unused]] ::testing::Environment* const worldNotifications =
    ::testing::AddGlobalTestEnvironment(new testsupport::WorldNotificationsEnvironment);

}  // namespace
