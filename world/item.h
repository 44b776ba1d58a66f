#ifndef ZUNT_WORLD_ITEM_H
#define ZUNT_WORLD_ITEM_H

#include <cstddef>
#include <cstdint>

#include "render/item_ui.h"
#include "world/thing.h"

class ObjectType;

// An item on a tile, in a container or in the inventory.
class Item : public Thing, public ItemUI {
public:
    Item(uint16_t id, uint8_t count);
    ~Item() override;

    static Item* createItem(uint16_t id, uint8_t count);

    // Items come and go with every tile a description empties and fills again: their storage
    // is kept for the next ones (except under AddressSanitizer, which then still sees every
    // use of a deleted item).
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    void blit(int x, int y, float scale, int map_x, int map_y) override;
    uint32_t getId() override;
    // The type's stack order; STACK_ORDER_OTHER for an id without a type.
    uint32_t getOrder() override;
    // Low byte of the type's minimap colour; 0 for an id without a type.
    uint8_t getMinimapColor() const override;

    // The item's type, or null for an id without a type and once the types are deleted.
    ObjectType* getType() const { return itemType(); }
    uint16_t getItemId() const { return m_id; }
    // Stack count, charges or fluid subtype; 0 otherwise.
    uint8_t getCount() const { return m_count; }
    void setCount(uint8_t count) { m_count = count; }

private:
    uint16_t m_id;
    uint8_t m_count;
};

inline Item* Thing::getItem()
{
    return m_kind == Kind::ITEM ? static_cast<Item*>(this) : nullptr;
}

inline const Item* Thing::getItem() const
{
    return m_kind == Kind::ITEM ? static_cast<const Item*>(this) : nullptr;
}

// Whoever includes one of the two has all four of Thing's queries.
#include "world/creature.h"

#endif
