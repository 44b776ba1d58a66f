#ifndef ZUNT_UI_GAME_WIN_VIP_H
#define ZUNT_UI_GAME_WIN_VIP_H

#include <cstdint>
#include <map>
#include <memory>

#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"
#include "ui/game/win_add_vip.h"
#include "ui/game/win_edit_vip.h"

class GameWorldActions;
class Popup;
class SideButtonsPanel;
struct PopupItem;

// The side-column window of the player's VIPs: one row per VIP of the VIP store, green while
// online, red while offline, the offline ones hidden while option hideofflinevips is on. A right
// click on a row opens its popup menu. Rows are added in the order the VIPs become known; only
// "Remove" takes one away. Its menu and its add dialog act on the game world.
class winVIP_t : public zuntStackPanelWindow {
public:
    // Rows for the VIPs already in the store, by ascending id.
    explicit winVIP_t(GameWorldActions* gameWorld);
    ~winVIP_t() override;

    float getDefaultHeight() override;
    // The title strip's close: the owner hides the window and stores -1 in option viph.
    void onClose() override;

    // A row for a VIP of the store that has none yet.
    void addRow(uint32_t id);
    // The row follows the store's name and state; an id without a row gets one, an id the store
    // does not hold changes nothing. The selection mark is cleared.
    void refresh(uint32_t id);
    void removeRow(uint32_t id);

    // OnClick of a row (its user data is the window): moves the selection mark; a right click
    // also opens the popup menu.
    static void onRowClick(tovelPoint* point, tovelContainer* row);
    // The row's popup menu: (popup, the window, the row).
    static void fillPopup(Popup* popup, void* window, void* row);
    static void popupEdit(PopupItem* item);
    static void popupRemove(PopupItem* item);
    static void popupMessageTo(PopupItem* item);
    static void popupAddVip(PopupItem* item);
    static void popupNotFinished(PopupItem* item);
    static void popupToggleOffline(PopupItem* item);
    static void popupCopyName(PopupItem* item);

    // Not owned; null for none.
    GameWorldActions* m_gameWorld;
    // Owned rows by VIP id.
    std::map<uint32_t, std::unique_ptr<tovelPanel>> m_rows;
    // The rows in the order they were added.
    tovelList m_list;
    // The VIP of the row whose menu opened last; 0 when no row matched.
    uint32_t m_selectedId = 0;
    // Set by the side buttons panel that made the window.
    SideButtonsPanel* m_owner = nullptr;
    winAddVIP_t m_addDialog;
    winEditVIP_t m_editDialog;

private:
    // Colour and visibility by the VIP's state and the filter.
    static void showState(tovelPanel& row, uint32_t id);
};

#endif
