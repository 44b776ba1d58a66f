#ifndef ZUNT_NET_OUTFIT_LIST_ENTRY_H
#define ZUNT_NET_OUTFIT_LIST_ENTRY_H

#include <cstdint>
#include <string>
#include <vector>

// One outfit the player may choose in the outfit window.
struct OutfitListEntry {
    uint16_t lookType = 0;
    std::string name;
    uint8_t addons = 0;
};

typedef std::vector<OutfitListEntry> OutfitList;

#endif
