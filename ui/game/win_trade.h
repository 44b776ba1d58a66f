#ifndef ZUNT_UI_GAME_WIN_TRADE_H
#define ZUNT_UI_GAME_WIN_TRADE_H

#include "toolkit/tovel_panel.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"

// The player trade window of the lower right column: the player's own offer on the left, the
// partner's counter offer on the right, both read from the container registry's trade slots.
class winTrade_t : public zuntStackPanelWindow {
public:
    winTrade_t();
    ~winTrade_t() override;

    float getDefaultHeight() override;
    // Closing the window does nothing by itself.
    void onClose() override;

    // 1: the own offer, 0: the counter offer; a side whose offer does not exist shows nothing.
    void showOffer(int side);
    // Both sides empty again.
    void clear();

    bool m_counterShown = false;
    bool m_ownShown = false;
    tovelPanel m_ownName;
    tovelPanel m_counterName;
};

#endif
