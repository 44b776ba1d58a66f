#ifndef ZUNT_UI_GAME_WIN_VIP_H
#define ZUNT_UI_GAME_WIN_VIP_H

#include "toolkit/widgets/zunt_stack_panel_window.h"

class SideButtonsPanel;

// The VIP window of the side column, as far as its side button needs it: its default height and
// its close through the owning panel. Its list comes with the VIP window's own work.
class winVIP_t : public zuntStackPanelWindow {
public:
    winVIP_t();
    ~winVIP_t() override;

    // 40.
    float getDefaultHeight() override;
    // Hidden through the owning panel, which stores -1 in viph.
    void onClose() override;

    // Set by the owning panel.
    SideButtonsPanel* m_owner = nullptr;
};

#endif
