#ifndef ZUNT_WORLD_ITEM_CONTAINER_H
#define ZUNT_WORLD_ITEM_CONTAINER_H

class Item;

// An item holder that is not on the map: an open container, a trade offer or the inventory.
class ItemContainer {
public:
    virtual ~ItemContainer() {}
    // The item at that index or slot, or null.
    virtual Item* getItem(int index) = 0;
};

#endif
