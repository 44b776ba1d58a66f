/*
 * Helpers for windows and popup menus: a null-tolerant way to reach a game world's protocol, and
 * the callback behind a name-copying entry.
 */
#include "ui/game/game_world_actions.h"

#include <cstdint>

#include "app/clipboard.h"
#include "toolkit/widgets/popup_item.h"
#include "world/creature.h"
#include "world/creatures.h"

int lastMouseButton = 1;

ProtocolGame* GameWorldActions::protocolOf(GameWorldActions* world)
{
    return world ? world->protocol() : nullptr;
}

void GameWorldActions::onPopupCopyName(PopupItem* item)
{
    // The entry's data pointer holds the id itself, not an address; a creature gone by now leaves
    // the clipboard unchanged.
    const uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item->m_data));
    if (Creature* creature = Creatures::getInstance()->getCreature(id))
        clipboard.copy(creature->name);
}
