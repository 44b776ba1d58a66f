#ifndef ZUNT_WORLD_CREATURE_H
#define ZUNT_WORLD_CREATURE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/outfit.h"
#include "world/position.h"
#include "world/thing.h"

class ObjectType;
class Sprite;

// A creature the client knows: the player, another player, a monster or an NPC. The 150
// creatures live in the slots of Creatures for the whole process; tiles only point to them.
//
// The drawing state (type, own sprites, walk state, animation start) is kept here until the
// creature's drawing part takes it over; callers reach it by the same member names.
class Creature : public Thing {
public:
    Creature();
    ~Creature() override;
    Creature(const Creature&) = delete;
    Creature& operator=(const Creature&) = delete;

    // Drawing comes with the creature's drawing part; for now nothing is drawn.
    void blit(int x, int y, float scale, int map_x, int map_y) override;
    uint32_t getId() override { return id; }
    uint32_t getOrder() override { return 4; }
    Creature* getCreature() override { return this; }
    const Creature* getCreature() const override { return this; }

    // squareColor = colour, squareStart = frameTick.
    void setSquare(uint32_t colour);
    // A step from `from` to `to` begins now.
    void setMoving(const Position& from, const Position& to);

    // Chooses the type that shows the creature (outfit, item or effect 13) and loads its sprites.
    void loadOutfitType();
    // Unloads the own sprites, then chooses the type again.
    void loadOutfit();
    // True when the own sprites exist, or the type has no sprite ids.
    bool isLoaded();
    // Deletes the own sprites and forgets the type.
    void unloadGfx();
    // unloadGfx; no step pending; standing (walk progress 1.0).
    void resetWalkState();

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

    // Drawing state.
    ObjectType* m_outfitType = nullptr;
    std::vector<std::unique_ptr<Sprite>> m_sprites;
    // The player's own step is shown before the server has moved the creature.
    bool m_stepPending = false;
    // 0 at the start of a step, 1.0 when standing.
    float m_walkProgress = 1.0f;
    uint32_t m_animationStart = 0;
};

#endif
