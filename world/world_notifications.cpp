/*
 * Each notify function calls its hook from one shared record synchronously, so the hook finishes
 * before the caller continues.
 */
#include "world/world_notifications.h"

WorldNotifications& worldNotifications()
{
    // Built on first use, so hooks can be installed even during static initialisation.
    static WorldNotifications hooks;
    return hooks;
}

void notifyCloseContainer(int index)
{
    if (worldNotifications().closeContainer)
        worldNotifications().closeContainer(index);
}

void notifyCloseTrade()
{
    if (worldNotifications().closeTrade)
        worldNotifications().closeTrade();
}

void notifyCreatureMove(uint32_t id, const Position& oldPos, const Position& newPos)
{
    if (worldNotifications().onCreatureMove)
        worldNotifications().onCreatureMove(id, oldPos, newPos);
}
