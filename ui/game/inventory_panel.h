#ifndef ZUNT_UI_GAME_INVENTORY_PANEL_H
#define ZUNT_UI_GAME_INVENTORY_PANEL_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"

// The equipment panel of the upper right column, 170 px high expanded and 64 px collapsed; it
// starts collapsed when option inventory_collapsed is set. Its "Options" button opens the game
// world's options chooser.
struct InventoryPanel {
    InventoryPanel();

    InventoryPanel(const InventoryPanel&) = delete;
    InventoryPanel& operator=(const InventoryPanel&) = delete;

    void expand();
    void collapse();

    // What goes into the column.
    tovelPanel m_panel;
    tovelButton m_optionsButton;
};

#endif
