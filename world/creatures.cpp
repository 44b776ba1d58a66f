#include "world/creatures.h"

#include <cstdio>

#include "world/creature.h"
#include "world/player_globals.h"

namespace {

// Made at program start, destroyed at exit; never deleted one by one.
Creature g_slots[Creatures::SLOT_COUNT];

}  // namespace

Creatures* Creatures::s_instance = nullptr;

Creatures* Creatures::getInstance()
{
    if (!s_instance)
        s_instance = new Creatures();
    return s_instance;
}

void Creatures::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

Creature* Creatures::getSlot(int slot)
{
    if (slot < 0 || slot >= SLOT_COUNT)
        return nullptr;
    return &g_slots[slot];
}

int Creatures::findFreeSlot(uint32_t id)
{
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (g_slots[i].id == 0) {
            g_slots[i].id = id;
            return i;
        }
    }
    return -1;
}

Creature* Creatures::addCreature(uint32_t id)
{
    // Id 0 marks a free slot, so it cannot name a creature.
    if (id == 0)
        return nullptr;
    // An id added again keeps its slot, so re-adds cannot use up the registry.
    std::map<uint32_t, uint16_t>::const_iterator it = m_index.find(id);
    if (it != m_index.end())
        return &g_slots[it->second];
    int slot = findFreeSlot(id);
    if (slot < 0)
        return nullptr;
    m_index[id] = static_cast<uint16_t>(slot);
    return &g_slots[slot];
}

Creature* Creatures::getCreature(uint32_t id) const
{
    std::map<uint32_t, uint16_t>::const_iterator it = m_index.find(id);
    if (it == m_index.end())
        return nullptr;
    return &g_slots[it->second];
}

Creature* Creatures::getPlayer() const
{
    return getCreature(PlayerGlobals::getInstance()->playerId);
}

Creature* Creatures::getCreatureByName(const std::string& name) const
{
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (g_slots[i].id != 0 && g_slots[i].name == name)
            return &g_slots[i];
    }
    return nullptr;
}

void Creatures::removeCreature(uint32_t id)
{
    if (id == 0)
        return;
    std::map<uint32_t, uint16_t>::iterator it = m_index.find(id);
    if (it == m_index.end()) {
        printf("!=!=! Creatures::removeCreature: error removing unknown creature\n");
        return;
    }
    Creature& creature = g_slots[it->second];
    creature.unloadGfx();
    creature.resetWalkState();
    creature.id = 0;
    m_index.erase(it);
}

void Creatures::clear()
{
    m_index.clear();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        g_slots[i].unloadGfx();
        g_slots[i].resetWalkState();
        g_slots[i].id = 0;
    }
}

void Creatures::unloadGfx()
{
    for (int i = 0; i < SLOT_COUNT; ++i)
        g_slots[i].unloadGfx();
}

void Creatures::loadGfx()
{
    for (int i = 0; i < SLOT_COUNT; ++i) {
        Creature& creature = g_slots[i];
        if (creature.id == 0)
            continue;
        creature.loadOutfitType();
        if (!creature.isLoaded())
            creature.loadOutfit();
    }
}
