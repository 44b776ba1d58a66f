/*
 * Registers the world notifications environment during static initialisation, before the tests
 * run.
 */
#include "tests/support/world_notifications_environment.h"

namespace {

[[maybe_unused]] ::testing::Environment* const worldNotifications =
    ::testing::AddGlobalTestEnvironment(new testsupport::WorldNotificationsEnvironment);

}  // namespace
