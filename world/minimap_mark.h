#ifndef ZUNT_WORLD_MINIMAP_MARK_H
#define ZUNT_WORLD_MINIMAP_MARK_H

#include <cstdint>
#include <string>

// A map mark of a minimap area, kept in the area's cache file.
struct MinimapMark {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t type = 0;
    std::string text;
};

#endif
