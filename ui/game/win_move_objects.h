#ifndef ZUNT_UI_GAME_WIN_MOVE_OBJECTS_H
#define ZUNT_UI_GAME_WIN_MOVE_OBJECTS_H

#include <cstdint>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_scrollbar.h"
#include "toolkit/tovel_window.h"
#include "world/position.h"

class Item;
struct tovelPoint;

// The "Move Objects" dialog: how many items of a dropped stack to move. Its Ok button carries
// the dialog as user data to the game world, which sends the move.
struct winMoveObjects_t {
    winMoveObjects_t();
    ~winMoveObjects_t();

    winMoveObjects_t(const winMoveObjects_t&) = delete;
    winMoveObjects_t& operator=(const winMoveObjects_t&) = delete;

    // Hides the dialog held in the button's user data.
    static void onCancelClick(tovelPoint* point, tovelContainer* sender);

    tovelWindow m_window;
    tovelScrollbar m_countBar;
    tovelButton m_okButton;
    tovelButton m_cancelButton;
    Position m_from;
    Position m_to;
    // Owned; null until the first opening.
    Item* m_preview = nullptr;
    uint16_t m_itemId = 0;
    uint8_t m_maxCount = 0;
    uint8_t m_stackPos = 0;
};

#endif
