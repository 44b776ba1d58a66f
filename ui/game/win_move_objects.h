#ifndef ZUNT_UI_GAME_WIN_MOVE_OBJECTS_H
#define ZUNT_UI_GAME_WIN_MOVE_OBJECTS_H

#include <cstdint>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_scrollbar.h"
#include "toolkit/tovel_window.h"
#include "world/types/position.h"

class Item;
class tovelContainer;
struct tovelPoint;
struct tovelRect;

// The "Move Objects" dialog: how many items of a dropped stack to move, picked on a horizontal bar
// beside a preview of the item with that count. Built hidden; the game world fills and shows it for
// each stack dropped without Ctrl, its Ok (GM_Gameworld::onMoveObjectsOk) sends the move.
class winMoveObjects_t {
public:
    // Ok runs onOk with the dialog as the button's user data.
    explicit winMoveObjects_t(tovelMouseCallback onOk);
    ~winMoveObjects_t();

    winMoveObjects_t(const winMoveObjects_t&) = delete;
    winMoveObjects_t& operator=(const winMoveObjects_t&) = delete;

    // Takes the stack's source, target, id, count and stack position, a new preview of the whole
    // stack, and sets the bar from 1 to the count, at the count. Shows nothing.
    void fill(const Position& from, const Position& to, uint16_t itemId, uint8_t count, uint8_t stackPos);
    // A new preview of the bar's count, while that count is at most the stack's.
    void updatePreview();

    // The bar's click: the preview follows its value.
    static void onCountClick(tovelPoint* point, tovelContainer* bar);
    // Draws the preview item; a count the bar reached without a click (a thumb drag) is taken first,
    // so the preview always shows what Ok sends.
    static void paintPreview(tovelRect* rect, tovelRect* clipped, tovelContainer* panel);
    // Hides the dialog; sends nothing.
    static void onCancelClick(tovelPoint* point, tovelContainer* button);

    tovelWindow m_window;
    tovelScrollbar m_countBar;
    tovelPanel m_textPanel;
    tovelPanel m_previewPanel;
    tovelPanel m_separator;
    tovelButton m_okButton;
    tovelButton m_cancelButton;
    Position m_from;
    Position m_to;
    // Owned; null until the first fill.
    Item* m_preview = nullptr;
    uint16_t m_itemId = 0;
    uint8_t m_maxCount = 0;
    uint8_t m_stackPos = 0;
};

#endif
