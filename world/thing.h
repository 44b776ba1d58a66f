#ifndef ZUNT_WORLD_THING_H
#define ZUNT_WORLD_THING_H

#include <cstdint>

#include "render/thing_ui.h"

class Item;
class Creature;

// Polymorphic base of what stacks on a tile: items and creatures. ThingUI is a virtual base,
// shared with the drawing mix-in of the concrete class.
class Thing : public virtual ThingUI {
public:
    ~Thing() override {}

    // Item type id for items, creature id for creatures.
    virtual uint32_t getId() = 0;
    // Stack order: 0 ground, 1 to 3 top items, 4 creatures, 5 every other item.
    virtual uint32_t getOrder() = 0;
    virtual Item* getItem() { return nullptr; }
    virtual Creature* getCreature() { return nullptr; }
    virtual const Item* getItem() const { return nullptr; }
    virtual const Creature* getCreature() const { return nullptr; }
    // Colour-cube byte on the minimap, 0 for none.
    virtual uint8_t getMinimapColor() const { return 0; }
};

#endif
