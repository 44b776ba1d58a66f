/*
 * Keeps owned items in a vector without gaps, so an item's index is its place and shifts when one
 * before it is added or removed.
 */
#include "world/container.h"

#include "world/item.h"

Container::Container(int index_) : index(index_) {}

Container::Container() {}

Container::~Container() {}

bool Container::holds(int i) const
{
    // Both bounds count: lowering capacity below the item count hides the items past it without
    // deleting them.
    return i >= 0 && i < capacity && i < static_cast<int>(m_items.size());
}

Item* Container::getItem(int i)
{
    return holds(i) ? m_items[i].get() : nullptr;
}

bool Container::addItem(Item* item)
{
    if (isFull())
        return false;
    m_items.emplace_back(item);
    return true;
}

bool Container::addItemAtFront(Item* item)
{
    if (isFull())
        return false;
    m_items.emplace(m_items.begin(), item);
    return true;
}

bool Container::updateItem(int i, Item* item)
{
    if (!holds(i))
        return false;
    // Resetting to the pointer already held would delete the item and keep a dangling pointer.
    if (m_items[i].get() != item)
        m_items[i].reset(item);
    return true;
}

bool Container::removeItem(int i)
{
    if (!holds(i))
        return false;
    m_items.erase(m_items.begin() + i);
    return true;
}
