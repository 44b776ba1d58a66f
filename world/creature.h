#ifndef ZUNT_WORLD_CREATURE_H
#define ZUNT_WORLD_CREATURE_H

#include <cstdint>
#include <string>

#include "render/creature_ui.h"
#include "world/thing.h"
#include "world/types/object_type.h"
#include "world/types/outfit.h"
#include "world/types/position.h"

// A creature the client knows: the player, another player, a monster or an NPC. The 150
// creatures live in the slots of Creatures for the whole process; tiles only point to them.
// Its drawing part (type, own sprites, walk state) is CreatureUI; the fields that part reads are
// its CreatureFields.
class Creature : public CreatureUI, public Thing, public CreatureFields {
public:
    Creature();
    ~Creature() override;
    Creature(const Creature&) = delete;
    Creature& operator=(const Creature&) = delete;

    uint32_t getId() override { return id; }
    uint32_t getOrder() override { return STACK_ORDER_CREATURE; }

    // squareColor = colour, squareStart = frameTick.
    void setSquare(uint32_t colour);
    // A step from `from` to `to` begins now.
    void setMoving(const Position& from, const Position& to);

    uint32_t lightLevel = 0;
    uint32_t lightColor = 0;
    bool blocksWalk = true;
    uint32_t walkStart = 0;
    Position fromPosition;

protected:
    // Its own fields and the player's id, targets and position (PlayerGlobals).
    CreatureFacts getCreatureFacts() const override;
};

inline Creature* Thing::getCreature()
{
    return m_kind == Kind::CREATURE ? static_cast<Creature*>(this) : nullptr;
}

inline const Creature* Thing::getCreature() const
{
    return m_kind == Kind::CREATURE ? static_cast<const Creature*>(this) : nullptr;
}

// Whoever includes one of the two has all four of Thing's queries.
#include "world/item.h"

#endif
