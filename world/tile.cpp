#include "world/tile.h"

#include <algorithm>

#include "world/creature.h"
#include "world/creatures.h"
#include "world/effect.h"
#include "world/item.h"
#include "world/types/object_type.h"
#include "world/world_notifications.h"

// Two cache lines: the first holds what a description of a tile of a few things reads.
static_assert(sizeof(Tile) == 128, "a tile is two cache lines");

namespace {

bool isGroundItem(Thing* thing)
{
    Item* item = thing->getItem();
    return item && item->getType() && item->getType()->isGround;
}

const ObjectType* typeOf(const Thing* thing)
{
    const Item* item = thing->getItem();
    return item ? item->getType() : nullptr;
}

// A creature is named in a move only while it is the registry's creature of its id: one whose
// slot was removed or cleared since has left the world (its id may be 0, or another's).
bool registered(const Creature* creature)
{
    return creature->id != 0 && Creatures::getInstance()->getCreature(creature->id) == creature;
}

}  // namespace

Tile::Tile() {}

Tile::~Tile()
{
    if (m_ground && !m_ground->getCreature())
        delete m_ground;
    for (int i = 0; i < m_stackSize; ++i) {
        if (!m_things[i]->getCreature())
            delete m_things[i];
    }
}

void Tile::setPosition(uint32_t x, uint32_t y, uint32_t z)
{
    m_x = x;
    m_y = y;
    m_z = z;
}

bool Tile::releaseCreature(Creature* creature)
{
    // A slot removed and reused while this tile still pointed to it names another place.
    if (creature->position != getPosition())
        return false;
    creature->position = Position();
    return true;
}

Creature* Tile::evictTop()
{
    Thing* top = getThingByStackPos(MAX_THINGS - 1);
    if (!top || !removeThing(top))
        return nullptr;
    Creature* creature = top->getCreature();
    if (!creature) {
        delete top;
        return nullptr;
    }
    return releaseCreature(creature) ? creature : nullptr;
}

void Tile::reportReleased(Creature* creature)
{
    if (creature && registered(creature))
        notifyCreatureMove(creature->id, getPosition(), Position());
}

void Tile::insertAt(int index, Thing* thing)
{
    for (int i = m_stackSize; i > index; --i)
        m_things[i] = m_things[i - 1];
    m_things[index] = thing;
    ++m_stackSize;
}

void Tile::placeThing(Thing* thing)
{
    if (Creature* creature = thing->getCreature()) {
        creature->position = getPosition();
        ++m_creatureCount;
    }
}

bool Tile::addThing(Thing* thing, bool push)
{
    if (!thing)
        return false;
    if (isGroundItem(thing)) {
        // Refused before anything is evicted, so a refused add changes nothing.
        if (m_ground)
            return false;
        Creature* evicted = isFull() ? evictTop() : nullptr;
        m_ground = thing;
        reportReleased(evicted);
        return true;
    }
    Creature* evicted = isFull() ? evictTop() : nullptr;
    // A full tile always makes room; this only keeps the stack within its storage.
    if (m_stackSize >= MAX_THINGS)
        return false;
    uint32_t order = thing->getOrder();
    int at = 0;
    for (; at < m_stackSize; ++at) {
        uint32_t other = m_things[at]->getOrder();
        if (push ? other >= order : other > order)
            break;
    }
    insertAt(at, thing);
    placeThing(thing);
    reportReleased(evicted);
    return true;
}

bool Tile::insertThing(Thing* thing, int stackPos)
{
    if (!thing)
        return false;
    if (isGroundItem(thing)) {
        if (stackPos != 0)
            return false;
        Creature* evicted = nullptr;
        if (m_ground) {
            // The count does not grow, so nothing needs to make room.
            if (!m_ground->getCreature())
                delete m_ground;
        } else if (isFull()) {
            evicted = evictTop();
        }
        m_ground = thing;
        reportReleased(evicted);
        return true;
    }
    if (stackPos == STACKPOS_ADD)
        return addThing(thing, true);
    if (stackPos < 0)
        return false;
    int index = stackPos;
    if (m_ground && index > 0)
        --index;
    // Judged against the stack as it will be after making room, before anything is evicted.
    int room = m_stackSize - (isFull() ? 1 : 0);
    if (index > room)
        return false;
    Creature* evicted = isFull() ? evictTop() : nullptr;
    if (m_stackSize >= MAX_THINGS)
        return false;
    insertAt(index, thing);
    placeThing(thing);
    reportReleased(evicted);
    return true;
}

bool Tile::removeThing(Thing* thing)
{
    if (!thing)
        return false;
    if (thing == m_ground) {
        m_ground = nullptr;
        return true;
    }
    Thing** end = m_things + m_stackSize;
    Thing** it = std::find(m_things, end, thing);
    if (it == end)
        return false;
    std::copy(it + 1, end, it);
    *--end = nullptr;
    --m_stackSize;
    if (m_creatureCount != 0 && thing->getCreature())
        --m_creatureCount;
    return true;
}

void Tile::discardThings(Thing* ground, Thing* const* things, int count)
{
    if (ground && !ground->getCreature())
        delete ground;
    for (int i = 0; i < count; ++i) {
        Thing* thing = things[i];
        if (Creature* creature = thing->getCreature()) {
            if (releaseCreature(creature))
                reportReleased(creature);
        } else {
            delete thing;
        }
    }
}

void Tile::clear()
{
    clearFrom(0);
}

void Tile::clearFrom(int stackPos)
{
    // Unlink first, so an event handler sees only what stays.
    Thing* ground = nullptr;
    int from = 0;
    if (stackPos <= 0) {
        ground = m_ground;
        m_ground = nullptr;
    } else {
        from = m_ground ? stackPos - 1 : stackPos;
    }
    // A description that kept every thing leaves nothing to do.
    if (!ground && from >= m_stackSize && m_effects.empty())
        return;
    Thing* things[MAX_THINGS];
    int count = 0;
    for (int i = from; i < m_stackSize; ++i) {
        things[count++] = m_things[i];
        if (m_creatureCount != 0 && m_things[i]->getCreature())
            --m_creatureCount;
        m_things[i] = nullptr;
    }
    if (from < m_stackSize)
        m_stackSize = static_cast<uint8_t>(from);
    std::vector<std::unique_ptr<Effect>> effects;
    effects.swap(m_effects);

    discardThings(ground, things, count);
    // A tile is cleared and filled again with every description: it keeps the room it had
    // unless a handler has filled it meanwhile.
    effects.clear();
    if (m_effects.empty())
        m_effects.swap(effects);
}

int Tile::countHolders(const ObjectType* type) const
{
    int holders = 0;
    if (m_ground && typeOf(m_ground) == type)
        ++holders;
    for (int i = 0; i < m_stackSize; ++i)
        if (typeOf(m_things[i]) == type)
            ++holders;
    return holders;
}

bool Tile::keepsItem(int stackPos, uint16_t id, const ObjectType* type, uint8_t count) const
{
    Thing* thing = getThingByStackPos(stackPos);
    if (!thing || !type || m_creatureCount != 0)
        return false;
    const Item* item = thing->getItem();
    // A type of the item's own generation: the item holds it, as a new one would.
    if (!item || item->getItemId() != id || item->getType() != type || item->getCount() != count)
        return false;
    // The add puts a ground item in the ground's place, on an empty tile at stack position 0;
    // anything else after the things below unless one of them has a greater order.
    if (type->isGround) {
        if (thing != m_ground)
            return false;
    } else {
        if (thing == m_ground)
            return false;
        const int index = m_ground ? stackPos - 1 : stackPos;
        if (index > 0 && m_things[index - 1]->getOrder() > type->stackOrder)
            return false;
    }
    if (type->sprites.size() != type->spriteCount && type->wouldLoadGfx())
        return false;
    // The clear takes every holder on this tile away; at a refCount of more than a full tile's
    // things some holder is elsewhere.
    return type->refCount > static_cast<uint32_t>(MAX_THINGS) ||
           type->refCount > static_cast<uint32_t>(countHolders(type));
}

void Tile::dropCreatures()
{
    Creature* dropped[MAX_THINGS];
    int droppedCount = 0;
    int kept = 0;
    for (int i = 0; i < m_stackSize; ++i) {
        Thing* thing = m_things[i];
        if (Creature* creature = thing->getCreature())
            dropped[droppedCount++] = creature;
        else
            m_things[kept++] = thing;
    }
    for (int i = kept; i < m_stackSize; ++i)
        m_things[i] = nullptr;
    m_stackSize = static_cast<uint8_t>(kept);
    m_creatureCount = 0;
    // Reported as a clear reports them, once they are off the tile.
    for (int i = 0; i < droppedCount; ++i) {
        if (releaseCreature(dropped[i]))
            reportReleased(dropped[i]);
    }
}

void Tile::prefetchThings() const
{
    if (m_ground)
        __builtin_prefetch(m_ground);
    for (int i = 0; i < m_stackSize; ++i)
        __builtin_prefetch(m_things[i]);
}

void Tile::addEffect(uint16_t type)
{
    m_effects.emplace_back(new Effect(type));
}

int Tile::getSpeed() const
{
    if (!m_ground)
        return 500;
    const ObjectType* type = typeOf(m_ground);
    return type ? type->groundSpeed : 500;
}

bool Tile::blocksWalk() const
{
    int count = getThingCount();
    for (int pos = 0; pos < count; ++pos) {
        Thing* thing = getThingByStackPos(pos);
        if (!thing)
            return false;
        if (Creature* creature = thing->getCreature()) {
            if (creature->blocksWalk)
                return true;
        } else if (const ObjectType* type = typeOf(thing)) {
            if (type->blocksWalk)
                return true;
        }
    }
    return false;
}

bool Tile::blocksPath() const
{
    if (m_ground) {
        const ObjectType* type = typeOf(m_ground);
        if (type && type->blocksPath)
            return true;
    }
    for (int i = 0; i < m_stackSize; ++i) {
        Thing* thing = m_things[i];
        if (thing->getCreature())
            return true;
        const ObjectType* type = typeOf(thing);
        if (type && type->blocksPath)
            return true;
    }
    return false;
}

uint8_t Tile::getMinimapColor() const
{
    return getMinimapEntry().colour;
}

Tile::MinimapEntry Tile::getMinimapEntry() const
{
    const ObjectType* ground = m_ground ? typeOf(m_ground) : nullptr;
    MinimapEntry entry;
    entry.speed = ground ? ground->groundSpeed : 500;
    for (int i = m_stackSize - 1; i >= 0; --i) {
        entry.colour = m_things[i]->getMinimapColor();
        if (entry.colour != 0)
            return entry;
    }
    // A ground that is no item has no type and no colour.
    entry.colour = ground ? static_cast<uint8_t>(ground->minimapColor & 0xFF) : 0;
    return entry;
}

int Tile::getTopPos(bool withCreatures) const
{
    int best = 0;
    int count = getThingCount();
    for (int pos = 0; pos < count; ++pos) {
        Thing* thing = getThingByStackPos(pos);
        if (!thing)
            return 0;
        Item* item = thing->getItem();
        if (!item && !(withCreatures && thing->getCreature()))
            continue;
        if (item && item->getType() && item->getType()->useFirst)
            return pos;
        Thing* current = getThingByStackPos(best);
        if (thing->getOrder() > current->getOrder())
            best = pos;
    }
    return best;
}

int Tile::getTopItemStackPos() const
{
    return getTopPos(false);
}

int Tile::getTopUseStackPos() const
{
    return getTopPos(true);
}

Creature* Tile::getTopCreature() const
{
    int count = getThingCount();
    for (int pos = 0; pos < count; ++pos) {
        Thing* thing = getThingByStackPos(pos);
        if (!thing)
            return nullptr;
        if (Creature* creature = thing->getCreature())
            return creature;
    }
    return nullptr;
}
