#ifndef ZUNT_WORLD_CREATURE_H
#define ZUNT_WORLD_CREATURE_H

#include <cstdint>
#include <string>

#include "render/creature_ui.h"
#include "world/thing.h"
#include "world/types/outfit.h"
#include "world/types/position.h"

// A creature the client knows: the player, another player, a monster or an NPC. The 150
// creatures live in the slots of Creatures for the whole process; tiles only point to them.
// Its drawing part (type, own sprites, walk state) is CreatureUI.
class Creature : public CreatureUI, public Thing {
public:
    Creature();
    ~Creature() override;
    Creature(const Creature&) = delete;
    Creature& operator=(const Creature&) = delete;

    uint32_t getId() override { return id; }
    uint32_t getOrder() override { return 4; }
    Creature* getCreature() override { return this; }
    const Creature* getCreature() const override { return this; }

    // squareColor = colour, squareStart = frameTick.
    void setSquare(uint32_t colour);
    // A step from `from` to `to` begins now.
    void setMoving(const Position& from, const Position& to);

    // Server creature id; 0 marks a free slot.
    uint32_t id = 0;
    std::string name;
    // Percent, 0 to 100.
    uint32_t health = 0;
    // 0 north, 1 east, 2 south, 3 west.
    uint32_t walkDirection = 0;
    uint32_t lookDirection = 0;
    Outfit outfit;
    uint32_t lightLevel = 0;
    uint32_t lightColor = 0;
    uint32_t speed = 0;
    uint32_t skull = 0;
    uint32_t shield = 0;
    uint32_t emblem = 0;
    bool blocksWalk = true;
    // Colour-cube byte of the square drawn about the creature, and when it was set.
    uint32_t squareColor = 0;
    uint32_t squareStart = 0;
    uint32_t walkStart = 0;
    Position fromPosition;
    // Written by the tile that takes the creature.
    Position position;

protected:
    // The fields above and the player's id, targets and position (PlayerGlobals).
    CreatureFacts getCreatureFacts() const override;
};

#endif
