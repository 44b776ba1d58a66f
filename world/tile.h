#ifndef ZUNT_WORLD_TILE_H
#define ZUNT_WORLD_TILE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "world/types/position.h"

class Thing;
class Creature;
class Effect;
class ObjectType;

// One map square: a ground, a stack of things kept in stack order, and magic effects. The tile
// owns its ground, items and effects; creatures belong to Creatures and are only pointed to.
//
// Stack position 0 is the ground when there is one, then the things in stored order.
class alignas(64) Tile {
public:
    // Things counted with the ground.
    static constexpr int MAX_THINGS = 10;
    // Stack position that adds a thing by its stack order instead of inserting it.
    static constexpr int STACKPOS_ADD = 255;

    Tile();
    // Frees the owned things without raising events.
    ~Tile();
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    Thing* getGround() const { return m_ground; }
    // Inline: the map view asks for every thing of every tile it draws.
    int getThingCount() const { return static_cast<int>(m_stackSize) + (m_ground ? 1 : 0); }
    // Null when the position is below 0 or not below the count.
    Thing* getThingByStackPos(int stackPos) const
    {
        if (stackPos < 0 || stackPos >= getThingCount())
            return nullptr;
        if (m_ground)
            return stackPos == 0 ? m_ground : m_things[stackPos - 1];
        return m_things[stackPos];
    }
    // Where the things after the ground lie (the map view asks for their memory ahead of use).
    const void* stackMemory() const { return m_things; }

    // A ground item becomes the ground (false when there is one); anything else goes before the
    // first thing of a greater order (push: greater or equal). A full tile first loses its top
    // thing, but only when the add succeeds; a creature pushed off that way moves to (0, 0, 0)
    // and is reported as in clear once the add is complete. A creature takes the tile's position.
    bool addThing(Thing* thing, bool push = false);
    // Inserts at a stack position (255: addThing with push). A refused insert changes nothing.
    bool insertThing(Thing* thing, int stackPos);
    // Unlinks the thing; nothing is deleted. False when it is not on the tile.
    bool removeThing(Thing* thing);
    // Deletes the ground, the items and the effects; every creature of the stack that stands
    // here is moved to (0, 0, 0), with ProtocolEvents::onCreatureMove while it is registered.
    void clear();
    // clear() for the things from the stack position on (and every effect): the things below
    // stay, and are all an event handler sees. 0 (or less) is clear().
    void clearFrom(int stackPos);

    // A description that empties the tile and adds its things one by one may instead keep the
    // things the tile holds already, from the bottom, as long as they are the ones it describes,
    // and clearFrom the first that differs: the tile ends as the clear and the adds leave it.
    //
    // True when the tile holds a creature: a clear reports each one while the tile is empty, so
    // such a tile is cleared whole.
    bool holdsCreature() const { return m_creatureCount != 0; }
    // True when the thing at the stack position (the things below it having been kept) may stay
    // for a new item of this id, type and count: it is such an item, the add would put the new
    // one at that position, and nothing but the allocation tells them apart: the new item's
    // reference on the type would load no sprite, and the clear would not have unloaded them
    // (another item, not on this tile, holds the type).
    bool keepsItem(int stackPos, uint16_t id, const ObjectType* type, uint8_t count) const;
    // Unlinks every creature of the stack; one that still stands here moves to (0, 0, 0) and is
    // reported as in clear. Items and effects stay.
    void dropCreatures();
    void addEffect(uint16_t type);
    // Asks for the memory of the ground and the stacked things ahead of a clear: a tile given
    // out again holds the things of long ago, no longer in the cache.
    void prefetchThings() const;

    // The ground's speed, 500 without a ground.
    int getSpeed() const;
    bool blocksWalk() const;
    bool blocksPath() const;
    // The colour of the last thing in the stack that has one, else the ground's, else 0.
    uint8_t getMinimapColor() const;
    struct MinimapEntry {
        uint8_t colour;
        int speed;
    };
    // getMinimapColor and getSpeed at once, the ground's type read once: every tile update
    // asks for both.
    MinimapEntry getMinimapEntry() const;
    int getTopItemStackPos() const;
    // As getTopItemStackPos, creatures taking part.
    int getTopUseStackPos() const;
    Creature* getTopCreature() const;

    // The map view draws the effects and deletes finished ones by erasing them.
    std::vector<std::unique_ptr<Effect>>& getEffects() { return m_effects; }
    const std::vector<std::unique_ptr<Effect>>& getEffects() const { return m_effects; }

    uint32_t getX() const { return m_x; }
    uint32_t getY() const { return m_y; }
    uint32_t getZ() const { return m_z; }
    Position getPosition() const { return Position(m_x, m_y, m_z); }
    void setPosition(uint32_t x, uint32_t y, uint32_t z);

private:
    bool isFull() const { return getThingCount() >= MAX_THINGS; }
    int getTopPos(bool withCreatures) const;
    // Takes the top thing off a full tile: an item is deleted, a creature only unlinked. Returns
    // the creature when it stood here (and now stands nowhere), for reportReleased once the add
    // is complete.
    Creature* evictTop();
    // ProtocolEvents::onCreatureMove from this tile to (0, 0, 0) for a creature taken off it,
    // unless it has left the creature registry.
    void reportReleased(Creature* creature);
    // A creature leaving the tile without a move of its own no longer stands here; false when
    // its position already names another place.
    bool releaseCreature(Creature* creature);
    void placeThing(Thing* thing);
    // The delete and report part of a clear, for things already unlinked.
    void discardThings(Thing* ground, Thing* const* things, int count);
    // Puts the thing at that index of the stack above the ground, moving the later ones up.
    void insertAt(int index, Thing* thing);
    // Items of the stack that hold the type.
    int countHolders(const ObjectType* type) const;

    // A description reads the counts, the effects and the bottom of the stack: they share the
    // first of the tile's two cache lines, which hold nothing of another tile.
    uint8_t m_stackSize = 0;
    // Creatures in the stack.
    uint8_t m_creatureCount = 0;
    uint32_t m_x = 0;
    uint32_t m_y = 0;
    uint32_t m_z = 0;
    std::vector<std::unique_ptr<Effect>> m_effects;
    Thing* m_ground = nullptr;
    // The stack above the ground, within the tile: a description fills it again and again, and
    // the tile is read and filled without going further in memory. No tile holds more things.
    Thing* m_things[MAX_THINGS] = {};
};

#endif
