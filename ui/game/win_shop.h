#ifndef ZUNT_UI_GAME_WIN_SHOP_H
#define ZUNT_UI_GAME_WIN_SHOP_H

#include <cstdint>
#include <vector>

#include "net/shop_item.h"
#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_scrollbar.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"

struct tovelPoint;

// The NPC trade window of the lower right column: a buy row and a sell row per offer as the
// prices allow, the amount to trade and the player's money.
class winShop_t : public zuntStackPanelWindow {
public:
    winShop_t();
    ~winShop_t() override;

    float getDefaultHeight() override;
    // Asks the server to close the shop, then hides the window.
    void onClose() override;

    // Empties the window, then the rows of the offers in their order; the first row of the active
    // list is selected.
    void open(const ShopItemList& items);
    // Every row and the selection go; money and amount stay.
    void clear();
    // Stores the money and selects the current row again, so the amount's limit follows it.
    void setMoney(uint32_t money);
    // Marks the row and takes its offer; the amount's maximum becomes money / buy price on the
    // Buy tab when that is above 1, else 30. A null row does nothing.
    void selectRow(tovelPanel* row);
    // A row's OnClick: the row is the sender.
    static void onRowClick(tovelPoint* point, tovelContainer* sender);

    tovelScrollbar m_amount;
    tovelList m_sellList;
    tovelList m_buyList;
    // Owned; the user data of each is its offer.
    std::vector<tovelPanel*> m_buyRows;
    std::vector<tovelPanel*> m_sellRows;
    ShopItem m_selected;
    tovelPanel* m_currentRow = nullptr;
    uint32_t m_money = 0;
    bool m_selling = false;

private:
    void addRow(const ShopItem& item, bool buy);

    // The offers of the rows, owned.
    std::vector<ShopItem*> m_offers;
};

#endif
