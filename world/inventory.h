#ifndef ZUNT_WORLD_INVENTORY_H
#define ZUNT_WORLD_INVENTORY_H

#include <array>
#include <memory>

#include "world/item_container.h"

// The player's equipment: ten slots numbered 1 to 10, owning their items. One object for the
// process, cleared when it is destroyed.
class Inventory : public ItemContainer {
public:
    static constexpr int FIRST_SLOT = 1;
    static constexpr int LAST_SLOT = 10;

    static Inventory* getInstance();

    // Null for a slot outside 1 to 10 or an empty slot.
    Item* getItem(int slot) override;
    // Stores the item, deleting the slot's old one; false (the item is not taken) for a slot
    // outside 1 to 10.
    bool addItem(int slot, Item* item);
    // Deletes the slot's item; false for a slot outside 1 to 10.
    bool removeItem(int slot);
    // Deletes the items of all ten slots.
    void clear();

private:
    Inventory() = default;
    ~Inventory() override;
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    static bool isSlot(int slot) { return slot >= FIRST_SLOT && slot <= LAST_SLOT; }

    std::array<std::unique_ptr<Item>, LAST_SLOT> m_slots;
};

#endif
