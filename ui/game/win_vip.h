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

class SideButtonsPanel;

// The VIP window of the lower right column: one row per friend of the VIP store, green while
// online, red while offline (hidden then with option hideofflinevips).
class winVIP_t : public zuntStackPanelWindow {
public:
    winVIP_t();
    ~winVIP_t() override;

    float getDefaultHeight() override;
    // Hides the window through its side button, which stores -1 in option viph and saves.
    void onClose() override;

    // The row of that friend follows the VIP store: made when missing, its caption and colour
    // renewed otherwise; nothing for an id the store does not hold.
    void refresh(uint32_t id);
    // A new row at the end of the list; nothing for an id the store does not hold.
    void addRow(uint32_t id);

    // By id; the rows are owned.
    std::map<uint32_t, std::unique_ptr<tovelPanel>> m_rows;
    tovelList m_list;
    uint32_t m_selectedId = 0;
    SideButtonsPanel* m_owner = nullptr;
    winAddVIP_t m_addDialog;
    winEditVIP_t m_editDialog;

private:
    // Colour and visibility of a row by the friend's state.
    void showState(tovelPanel& row, bool online);
};

#endif
