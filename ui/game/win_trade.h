#ifndef ZUNT_UI_GAME_WIN_TRADE_H
#define ZUNT_UI_GAME_WIN_TRADE_H

#include <vector>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"

class GameWorldActions;
class ItemPanel;

// The side-column window of a trade with another player: the own offer in the left column, the
// partner's counter offer in the right one, each item in a slot that a click looks at, and Accept
// and Reject, all sent through the game world. The offers are the container registry's two trade
// containers.
class winTrade_t : public zuntStackPanelWindow {
public:
    explicit winTrade_t(GameWorldActions* gameWorld);
    ~winTrade_t() override;

    float getDefaultHeight() override;

    // The own offer (true) or the counter offer: its name, one slot per offered item, then the
    // buttons and the status text by which offers are shown. A side without a trade container
    // changes nothing.
    void showOffer(bool own);
    // Every slot of both columns goes; neither offer counts as shown. Captions, column sizes,
    // buttons and the status text stay until the next offer.
    void clear();

    // A slot's click: its user data is 2 x index + side (1 own, 0 counter).
    static void onItemClick(tovelPoint* point, tovelContainer* slot);
    // The buttons' user data is the window.
    static void onAcceptClick(tovelPoint* point, tovelContainer* button);
    static void onRejectClick(tovelPoint* point, tovelContainer* button);
    static void paintTitleIcon(tovelRect* rect, tovelRect* clipped, tovelContainer* panel);

    // Not owned; null for none.
    GameWorldActions* m_gameWorld;
    tovelPanel m_titleIcon;
    bool m_counterShown = false;
    bool m_ownShown = false;
    // Owned.
    std::vector<ItemPanel*> m_ownItems;
    std::vector<ItemPanel*> m_counterItems;
    tovelPanel m_ownColumn;
    tovelPanel m_counterColumn;
    tovelPanel m_ownName;
    tovelPanel m_counterName;
    tovelPanel m_topSeparator;
    tovelPanel m_middleSeparator;
    tovelPanel m_bottomSeparator;
    tovelPanel m_statusLabel;
    tovelButton m_acceptButton;
    tovelButton m_rejectButton;

private:
    void removeSlots(std::vector<ItemPanel*>& slots, tovelPanel& column);
};

#endif
