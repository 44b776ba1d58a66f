/*
 * Holds plain values only; the numbers start at 0 and the name empty, so a new offer is fully
 * defined.
 */
#ifndef ZUNT_NET_SHOP_ITEM_H
#define ZUNT_NET_SHOP_ITEM_H

#include <cstdint>
#include <string>
#include <vector>

// One offer of an NPC shop.
struct ShopItem {
    std::string name;
    uint16_t itemId = 0;
    uint8_t subtype = 0;
    uint32_t buyPrice = 0;
    uint32_t sellPrice = 0;
    uint32_t thirdValue = 0;
};

typedef std::vector<ShopItem> ShopItemList;

#endif
