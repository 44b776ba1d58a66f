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
    // What the thing is, fixed by the concrete class's constructor.
    enum class Kind : uint8_t { ITEM, CREATURE };

    ~Thing() override {}

    // Item type id for items, creature id for creatures.
    virtual uint32_t getId() = 0;
    // Stack order: 0 ground, 1 to 3 top items, 4 creatures, 5 every other item.
    virtual uint32_t getOrder() = 0;
    // The tile code asks these for every thing it walks: plain reads of the kind, no dispatch.
    // Defined in item.h and creature.h, where the classes are complete; each includes the other.
    inline Item* getItem();
    inline const Item* getItem() const;
    inline Creature* getCreature();
    inline const Creature* getCreature() const;
    // Colour-cube byte on the minimap, 0 for none.
    virtual uint8_t getMinimapColor() const { return 0; }

protected:
    explicit Thing(Kind kind) : m_kind(kind) {}

private:
    const Kind m_kind;
};

#endif
