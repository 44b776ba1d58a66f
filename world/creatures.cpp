/*
 * Keeps the fixed slots and the hash index in step: a non-zero id marks a slot as used, and the
 * index leads from that id to the slot. addCreature claims a slot and then indexes it;
 * removeCreature and clear undo both. Lookups by id go through the index, while name searches and
 * graphics loading walk the slots.
 */
#include "world/creatures.h"

#include <cstdio>

#include "world/creature.h"
#include "world/player_globals.h"

namespace {

// Made at program start, destroyed at exit; never deleted one by one.
Creature g_slots[Creatures::SLOT_COUNT];

}  // namespace

Creatures* Creatures::s_instance = nullptr;

void Creatures::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

void Creatures::eraseEntry(size_t at)
{
    // Later entries of the run whose home is not between the hole and them move into the hole.
    size_t hole = at;
    for (size_t next = (hole + 1) & (INDEX_ENTRIES - 1); m_index[next].id != 0;
         next = (next + 1) & (INDEX_ENTRIES - 1)) {
        const size_t home = entryOf(m_index[next].id);
        const size_t fromHome = (next - home) & (INDEX_ENTRIES - 1);
        const size_t fromHole = (next - hole) & (INDEX_ENTRIES - 1);
        // With the hole at 10, an entry at 11 whose home is 10 has distances 1 and 1 and moves;
        // one at 12 whose home is 12 has 0 against the hole's 1 and stays. The masks keep
        // distances right across the table's end: from 511 to 1 is 2.
        if (fromHome >= fromHole) {
            m_index[hole] = m_index[next];
            hole = next;
        }
    }
    m_index[hole] = IndexEntry{0, nullptr};
    --m_indexSize;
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
            // Claims the slot only; addCreature makes the index entry that getCreature needs.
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
    if (Creature* known = getCreature(id))
        return known;
    int slot = findFreeSlot(id);
    if (slot < 0)
        return nullptr;
    // The id is known to be absent here, so the first free entry from its home is the right place.
    size_t at = entryOf(id);
    while (m_index[at].id != 0)
        at = (at + 1) & (INDEX_ENTRIES - 1);
    m_index[at] = IndexEntry{id, &g_slots[slot]};
    ++m_indexSize;
    return &g_slots[slot];
}

Creature* Creatures::getPlayer() const
{
    return getCreature(PlayerGlobals::getInstance()->playerId);
}

Creature* Creatures::getCreatureByName(const std::string& name) const
{
    for (int i = 0; i < SLOT_COUNT; ++i) {
        // The id test matters because freeing a slot does not clear its name here.
        if (g_slots[i].id != 0 && g_slots[i].name == name)
            return &g_slots[i];
    }
    return nullptr;
}

void Creatures::removeCreature(uint32_t id)
{
    if (id == 0)
        return;
    const size_t at = findEntry(id);
    if (at == INDEX_ENTRIES) {
        printf("!=!=! Creatures::removeCreature: error removing unknown creature\n");
        return;
    }
    Creature& creature = *m_index[at].creature;
    creature.unloadGfx();
    creature.resetWalkState();
    // Frees the slot for findFreeSlot; eraseEntry works from the index's own copy of the id.
    creature.id = 0;
    eraseEntry(at);
}

void Creatures::clear()
{
    m_index.fill(IndexEntry{0, nullptr});
    m_indexSize = 0;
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
        // Checked after loadOutfitType, so loadOutfit runs only for creatures still not loaded.
        if (!creature.isLoaded())
            creature.loadOutfit();
    }
}
