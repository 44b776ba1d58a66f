#ifndef ZUNT_MODES_CHARLIST_ROW_H
#define ZUNT_MODES_CHARLIST_ROW_H

#include <cstdint>
#include <string>

class winCharlist_t;

// The character of one row of the character list (the row panel's user data), and the window's
// copy of the selected one.
struct CharlistRow {
    std::string name;
    std::string world;
    // As the login server sent it: the lowest byte is the first number of the dotted form.
    uint32_t ip = 0;
    uint16_t port = 0;
    winCharlist_t* owner = nullptr;
};

#endif
