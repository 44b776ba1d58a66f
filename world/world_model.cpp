#include "world/world_model.h"

#include "world/container_registry.h"
#include "world/creatures.h"
#include "world/inventory.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/vip_list.h"

void clearWorldModel()
{
    ContainerRegistry::getInstance()->clear();
    Creatures::getInstance()->clear();
    PlayerGlobals::getInstance()->reset();
    Inventory::getInstance()->clear();
    Map::getInstance()->clear();
}

void clearWorldModelForNewGame()
{
    clearWorldModel();
    VipList::getInstance()->clear();
}
