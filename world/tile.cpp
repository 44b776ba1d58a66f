#include "world/tile.h"

#include <algorithm>

#include "world/creature.h"
#include "world/creatures.h"
#include "world/effect.h"
#include "world/item.h"
#include "world/types/object_type.h"
#include "world/world_notifications.h"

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
    for (Thing* thing : m_things) {
        if (!thing->getCreature())
            delete thing;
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

void Tile::placeThing(Thing* thing)
{
    if (Creature* creature = thing->getCreature())
        creature->position = getPosition();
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
    uint32_t order = thing->getOrder();
    std::vector<Thing*>::iterator at = m_things.begin();
    for (; at != m_things.end(); ++at) {
        uint32_t other = (*at)->getOrder();
        if (push ? other >= order : other > order)
            break;
    }
    m_things.insert(at, thing);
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
    size_t index = static_cast<size_t>(stackPos);
    if (m_ground && index > 0)
        --index;
    // Judged against the stack as it will be after making room, before anything is evicted.
    size_t room = m_things.size() - (isFull() ? 1 : 0);
    if (index > room)
        return false;
    Creature* evicted = isFull() ? evictTop() : nullptr;
    m_things.insert(m_things.begin() + static_cast<std::ptrdiff_t>(index), thing);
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
    std::vector<Thing*>::iterator it = std::find(m_things.begin(), m_things.end(), thing);
    if (it == m_things.end())
        return false;
    m_things.erase(it);
    return true;
}

void Tile::clear()
{
    // Unlink everything first, so an event handler sees an empty tile.
    std::vector<Thing*> things;
    things.swap(m_things);
    Thing* ground = m_ground;
    m_ground = nullptr;
    std::vector<std::unique_ptr<Effect>> effects;
    effects.swap(m_effects);

    if (ground && !ground->getCreature())
        delete ground;
    for (Thing* thing : things) {
        if (Creature* creature = thing->getCreature()) {
            if (releaseCreature(creature))
                reportReleased(creature);
        } else {
            delete thing;
        }
    }
    // A tile is cleared and filled again with every description: it keeps the room it had
    // unless a handler has filled it meanwhile.
    effects.clear();
    if (m_effects.empty())
        m_effects.swap(effects);
    things.clear();
    if (m_things.empty())
        m_things.swap(things);
}

void Tile::dropCreatures()
{
    std::vector<Thing*> kept;
    std::vector<Creature*> dropped;
    kept.reserve(m_things.size());
    for (Thing* thing : m_things) {
        if (Creature* creature = thing->getCreature())
            dropped.push_back(creature);
        else
            kept.push_back(thing);
    }
    m_things.swap(kept);
    // Reported as a clear reports them, once they are off the tile.
    for (Creature* creature : dropped) {
        if (releaseCreature(creature))
            reportReleased(creature);
    }
}

void Tile::prefetchThings() const
{
    if (m_ground)
        __builtin_prefetch(m_ground);
    for (const Thing* thing : m_things)
        __builtin_prefetch(thing);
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
    for (Thing* thing : m_things) {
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
    for (std::vector<Thing*>::const_reverse_iterator it = m_things.rbegin(); it != m_things.rend(); ++it) {
        uint8_t colour = (*it)->getMinimapColor();
        if (colour != 0)
            return colour;
    }
    return m_ground ? m_ground->getMinimapColor() : 0;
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
