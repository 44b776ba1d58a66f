#ifndef ZUNT_NET_CHARACTER_LIST_H
#define ZUNT_NET_CHARACTER_LIST_H

#include <cstdint>
#include <string>
#include <vector>

// One character of the login server's list; ipv4's lowest byte is the address's first octet.
struct CharacterEntry {
    std::string name;
    std::string world;
    uint32_t ipv4 = 0;
    uint16_t port = 0;
};

typedef std::vector<CharacterEntry> CharacterList;

#endif
