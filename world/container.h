#ifndef ZUNT_WORLD_CONTAINER_H
#define ZUNT_WORLD_CONTAINER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/item_container.h"

// An open container or one side of a trade; it owns its items, first to last as the server
// numbers them.
class Container : public ItemContainer {
public:
    explicit Container(int index);
    Container();
    ~Container() override;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Null when the index is at or above the capacity or beyond the last item.
    Item* getItem(int index) override;
    // Appends; false (the item is not taken) when the container is full.
    bool addItem(Item* item);
    // Inserts first; false (the item is not taken) when the container is full.
    bool addItemAtFront(Item* item);
    // Replaces (and deletes) the item at the index; false (the item is not taken) as getItem.
    bool updateItem(int index, Item* item);
    // Deletes the item at the index and closes the gap; false as getItem.
    bool removeItem(int index);

    int getItemCount() const { return static_cast<int>(m_items.size()); }

    // Type id of the container item (the window icon).
    uint16_t itemId = 0;
    int capacity = 20;
    std::string name;
    // The container lies inside another one.
    bool hasParent = false;
    // Container number 0 to 14, 0 for a trade offer.
    int index = 0;

private:
    bool holds(int index) const;
    bool isFull() const { return static_cast<int>(m_items.size()) >= capacity; }

    std::vector<std::unique_ptr<Item>> m_items;
};

#endif
