#ifndef ZUNT_TESTS_SUPPORT_WORLD_NOTIFICATIONS_ENVIRONMENT_H
#define ZUNT_TESTS_SUPPORT_WORLD_NOTIFICATIONS_ENVIRONMENT_H

#include <gtest/gtest.h>

#include "net/protocol_events.h"

namespace testsupport {

// Installs the world's notification hooks before a test binary's first test, as the program's
// start-up does, so what the world model reports reaches the current game mode.
class WorldNotificationsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ProtocolEvents::installWorldNotifications(); }
};

}  // namespace testsupport

#endif
