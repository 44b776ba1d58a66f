/*
 * Maps slots 1 to 10 onto array places 0 to 9, and refuses other numbers before touching anything.
 */
#include "world/inventory.h"

#include "world/item.h"

Inventory* Inventory::getInstance()
{
    static Inventory instance;
    return &instance;
}

Inventory::~Inventory()
{
    clear();
}

Item* Inventory::getItem(int slot)
{
    return isSlot(slot) ? m_slots[slot - 1].get() : nullptr;
}

bool Inventory::addItem(int slot, Item* item)
{
    if (!isSlot(slot))
        return false;
    // Storing the same pointer again must not reset the slot, which would delete the item.
    if (m_slots[slot - 1].get() != item)
        m_slots[slot - 1].reset(item);
    return true;
}

bool Inventory::removeItem(int slot)
{
    if (!isSlot(slot))
        return false;
    m_slots[slot - 1].reset();
    return true;
}

void Inventory::clear()
{
    for (std::unique_ptr<Item>& item : m_slots)
        item.reset();
}
