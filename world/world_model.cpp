/*
 * Ends chosen parts of the world in one fixed order. Callers pass a bit mask; endWorldModel walks
 * the order and hands each named part to endPart, which clears or destroys the object behind it.
 * An optional hook, such as logWorldTeardown, runs just before each part.
 */
#include "world/world_model.h"

#include "app/logger.h"
#include "world/container_registry.h"
#include "world/creatures.h"
#include "world/inventory.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/types/object_type_registry.h"
#include "world/vip_list.h"

namespace {

// Must list the parts in the order of WorldPart; the order of bits in the caller's mask has no
// influence.
const WorldPart ORDER[] = {WORLD_CREATURES_FIRST, WORLD_MAP,        WORLD_CREATURES,   WORLD_PLAYER,
                           WORLD_INVENTORY,       WORLD_CONTAINERS, WORLD_OBJECT_TYPES};

void endPart(WorldPart part)
{
    switch (part) {
    case WORLD_CREATURES_FIRST: Creatures::getInstance()->clear(); break;
    case WORLD_MAP: Map::getInstance()->clear(); break;
    // Unlike the early clear, this also destroys the registry object.
    case WORLD_CREATURES:
        Creatures::getInstance()->clear();
        Creatures::destroyInstance();
        break;
    case WORLD_PLAYER: PlayerGlobals::getInstance()->reset(); break;
    case WORLD_INVENTORY: Inventory::getInstance()->clear(); break;
    case WORLD_CONTAINERS: ContainerRegistry::getInstance()->clear(); break;
    case WORLD_OBJECT_TYPES:
        ObjectTypeRegistry::getInstance()->unloadDataFile();
        ObjectTypeRegistry::destroyInstance();
        break;
    }
}

}  // namespace

void endWorldModel(unsigned parts, void (*before)(WorldPart part))
{
    for (WorldPart part : ORDER) {
        // WORLD_CLEAR is 1+2+8+16+32 = 59, so WORLD_CREATURES (4) and WORLD_OBJECT_TYPES (64) are
        // skipped.
        if ((parts & part) == 0)
            continue;
        if (before)
            before(part);
        endPart(part);
    }
}

void logWorldTeardown(WorldPart part)
{
    switch (part) {
    case WORLD_MAP: logPrintf(0, LOG_INFO, "Destroying map...\n"); break;
    case WORLD_CREATURES: logPrintf(0, LOG_INFO, "Destroying creature cache...\n"); break;
    case WORLD_INVENTORY: logPrintf(0, LOG_INFO, "Destroying inventory...\n"); break;
    case WORLD_OBJECT_TYPES: logPrintf(0, LOG_INFO, "Unloading data...\n"); break;
    default: break;
    }
}

void clearWorldModel()
{
    endWorldModel(WORLD_CLEAR);
}

void clearWorldModelForNewGame()
{
    clearWorldModel();
    // The friends are not a WorldPart, so clearWorldModel alone keeps them.
    VipList::getInstance()->clear();
}
