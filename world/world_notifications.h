#ifndef ZUNT_WORLD_WORLD_NOTIFICATIONS_H
#define ZUNT_WORLD_WORLD_NOTIFICATIONS_H

#include <cstdint>

#include "world/types/position.h"

// What the world model itself tells the level above it: a container window or the trade that a
// new one replaced, a creature taken off a tile that was cleared or reclaimed. The network's
// events install these hooks; a hook left null is skipped.
struct WorldNotifications {
    void (*closeContainer)(int index) = nullptr;
    void (*closeTrade)() = nullptr;
    void (*onCreatureMove)(uint32_t id, const Position& oldPos, const Position& newPos) = nullptr;
};

// The installed hooks; replacing the whole record installs or removes them.
WorldNotifications& worldNotifications();

void notifyCloseContainer(int index);
void notifyCloseTrade();
void notifyCreatureMove(uint32_t id, const Position& oldPos, const Position& newPos);

#endif
