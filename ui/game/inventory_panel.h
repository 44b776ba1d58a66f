#ifndef ZUNT_UI_GAME_INVENTORY_PANEL_H
#define ZUNT_UI_GAME_INVENTORY_PANEL_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/widgets/choice_grid.h"

class GameWorldActions;
class ItemPanel;
struct ChoiceGridItem;
struct tovelPoint;
struct tovelRect;

// Where each equipment slot (1 to 10) stands in the expanded panel, and its empty-slot picture p:
// the 32 x 32 square of the UI sheet at (96 + 32 (p mod 5), 32 (p div 5)).
struct InventorySlotLayout {
    int x;
    int y;
    int picture;
};
extern const InventorySlotLayout INVENTORY_SLOT_LAYOUT[10];

// The equipment and fight controls of the right-hand column: ten equipment slots, the soul and
// capacity boxes, the status icons, the fight-mode, chase-mode and safe-mode buttons, "Stop",
// "Quests", "Options" and "Help", and a toggle between the expanded (170 px) and the collapsed
// (64 px) form. Everything it shows is read from the world model at every paint. The outer panel is
// what goes into the column.
struct InventoryPanel {
    static constexpr int SLOTS = 10;

    // The slots and the fight controls act on the game world; "Options" runs onOptionsClick.
    InventoryPanel(GameWorldActions* gameWorld, tovelMouseCallback onOptionsClick);
    // Deletes the ten slots.
    ~InventoryPanel();

    InventoryPanel(const InventoryPanel&) = delete;
    InventoryPanel& operator=(const InventoryPanel&) = delete;

    // One of the two forms; no option changes and nothing is sent.
    void expand();
    void collapse();

    // Store the mode, send the three modes and save. The grids' and the button's user data is
    // this panel.
    static void onFightModeClick(ChoiceGridItem* item, ChoiceGridItem* previous);
    static void onChaseModeClick(ChoiceGridItem* item, ChoiceGridItem* previous);
    static void onSafeModeClick(tovelPoint* point, tovelContainer* button);
    // Change the form, lay the column out again, store the form and save.
    static void onCollapseClick(tovelPoint* point, tovelContainer* toggle);
    static void onExpandClick(tovelPoint* point, tovelContainer* toggle);
    static void paintSoul(tovelRect* rect, tovelRect* clipped, tovelContainer* box);
    static void paintCapacity(tovelRect* rect, tovelRect* clipped, tovelContainer* box);
    // The bar's background, the icons of the status bits in column order, the skull and the
    // emblem, 10 px apart.
    static void paintStatusIcons(tovelRect* rect, tovelRect* clipped, tovelContainer* bar);

    // Not owned; null for none.
    GameWorldActions* m_gameWorld;
    tovelPanel m_panel;
    tovelPanel m_soulBox;
    tovelPanel m_capacityBox;
    tovelPanel m_collapsedFrame;
    tovelPanel m_statusBar;
    ChoiceGridItem* m_fightModeItems[3] = {};
    ChoiceGridItem* m_chaseModeItems[2] = {};
    ChoiceGrid m_fightModeGrid;
    ChoiceGrid m_chaseModeGrid;
    tovelButton m_safeModeButton;
    // Owned.
    ItemPanel* m_slots[SLOTS] = {};
    // Stop, Quests and Help have no action.
    tovelButton m_stopButton;
    tovelButton m_questsButton;
    tovelButton m_optionsButton;
    tovelButton m_helpButton;
    // User data: this panel.
    tovelButton m_toggleButton;
};

#endif
