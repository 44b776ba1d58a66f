#ifndef ZUNT_UI_GAME_ITEM_PANEL_H
#define ZUNT_UI_GAME_ITEM_PANEL_H

#include <cstdint>

#include "toolkit/tovel_panel.h"
#include "world/types/position.h"

class GameWorldActions;
class Item;
class ItemContainer;
class Popup;
class tovelContainer;
struct PopupItem;
struct tovelPoint;
struct tovelRect;

// One 32 x 32 slot of an item holder (an open container, the inventory, a trade offer). It owns no
// item: every paint and every mouse event asks the holder for the item at the slot's index, so the
// slot always shows the holder's current content. Its mouse handlers turn presses, clicks and
// releases into the game world's look, use, use-with, drag, drop and popup actions; owners may
// replace the click and mouse handlers, never the paint handler.
class ItemPanel : public tovelPanel {
public:
    // A slot of the holder's place `index`, whose requests name `position`; a drag that starts on it
    // takes `stackPos`; its actions go to the game world. The owner places it and adds it to its
    // parent.
    ItemPanel(GameWorldActions* gameWorld, ItemContainer* container, int index, const Position& position,
              uint8_t stackPos);
    // The item stays the holder's. A popup opened on this slot is closed and its entries do
    // nothing from now on.
    ~ItemPanel() override;

    // The holder's item at the slot's index, or null.
    Item* getItem();

    static void onPaint(tovelRect* rect, tovelRect* clipped, tovelContainer* slot);
    static void onMouseDown(tovelPoint* point, tovelContainer* slot);
    static void onClick(tovelPoint* point, tovelContainer* slot);
    static void onMouseUp(tovelPoint* point, tovelContainer* slot);
    // The popup filler: data is the slot, extra is not used.
    static void fillPopup(Popup* popup, void* data, void* extra);
    // The popup entries; each reads the slot's item again and does nothing once it is gone.
    static void onPopupLook(PopupItem* item);
    static void onPopupUse(PopupItem* item);
    static void onPopupTradeWith(PopupItem* item);

    // The 32 x 32 picture of the UI sheet that an empty slot shows while m_showEmptyPicture is set.
    int32_t m_emptyPictureX = 0;
    int32_t m_emptyPictureY = 0;
    bool m_showEmptyPicture = false;
    // Not owned; null for none.
    GameWorldActions* m_gameWorld = nullptr;
    // Not owned.
    ItemContainer* m_container = nullptr;
    // In the holder's own numbering: 0 and up for a container, 1 to 10 for the inventory.
    int32_t m_index = 0;
    Position m_position;
    uint8_t m_stackPos = 0;
};

#endif
