#ifndef ZUNT_UI_GAME_WIN_SHOP_H
#define ZUNT_UI_GAME_WIN_SHOP_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/shop_item.h"
#include "toolkit/tovel_button.h"
#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/tovel_scrollbar.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"

class GameWorldActions;
class Item;

// "NPC Trade": the offer of a non-player character as a Buy and a Sell list switched by two
// tabs, an amount bar, the total price, the player's money, a picture of the item and Ok, which
// sends one buy or sell request through the game world. Closing it tells the server that the
// player left the shop.
class winShop_t : public zuntStackPanelWindow {
public:
    // What a row stands for: the offered item and the window.
    struct RowRecord {
        std::string name;
        uint16_t itemId = 0;
        uint8_t subtype = 0;
        int32_t buyPrice = 0;
        int32_t sellPrice = 0;
        winShop_t* window = nullptr;
    };

    // The amount is sent in one byte: no maximum goes above it.
    static constexpr uint32_t MAX_AMOUNT = 255;

    explicit winShop_t(GameWorldActions* gameWorld);
    ~winShop_t() override;

    float getDefaultHeight() override;
    // Tells the server and hides the window; the rows stay.
    void onClose() override;

    // Replaces the offer and selects the first row of the active tab.
    void open(const ShopItemList& items);
    // Only for an item with a buy price.
    void addBuyRow(const ShopItem& item);
    // Only for an item with a sell price above 0.
    void addSellRow(const ShopItem& item);
    // Every row and the preview item go; money, tab, amount and the selected record stay.
    void clear();
    // The rows' OnClick, also called with a row directly (null does nothing): marks it, takes its
    // record, refreshes and sets the amount's range.
    static void selectRow(tovelPoint* point, tovelContainer* row);
    void setMoney(uint32_t money);
    // The preview item, then the amount, the total price and the money, right-aligned at x 118.
    void refresh();

    static void onAmountClick(tovelPoint* point, tovelContainer* bar);
    static void onBuyClick(tovelPoint* point, tovelContainer* button);
    static void onSellClick(tovelPoint* point, tovelContainer* button);
    // Sends the selected item with the amount shown; the window stays as it is.
    static void onOkClick(tovelPoint* point, tovelContainer* button);
    static void paintPreview(tovelRect* rect, tovelRect* clipped, tovelContainer* panel);

    // Not owned; null for none.
    GameWorldActions* m_gameWorld;
    tovelScrollbar m_amount;
    tovelList m_sellList;
    tovelList m_buyList;
    tovelPanel m_amountLabel;
    tovelPanel m_amountValue;
    tovelPanel m_priceLabel;
    tovelPanel m_priceValue;
    tovelPanel m_moneyLabel;
    tovelPanel m_moneyValue;
    tovelPanel m_preview;
    tovelButton m_okButton;
    tovelButton m_buyButton;
    tovelButton m_sellButton;

    // A row panel and the record it stands for (its user data).
    struct Row {
        tovelPanel panel;
        RowRecord record;
    };
    std::vector<std::unique_ptr<Row>> m_buyRows;
    std::vector<std::unique_ptr<Row>> m_sellRows;
    RowRecord m_selected;
    tovelPanel* m_currentRow = nullptr;
    uint32_t m_money = 0;
    bool m_selling = false;
    std::unique_ptr<Item> m_previewItem;

private:
    void addRow(const ShopItem& item, int32_t price, std::vector<std::unique_ptr<Row>>& rows,
                tovelList& list);
    // Steps of a tab switch or an opening: the selection emptied, a refresh, then the first row of
    // the shown list selected.
    void selectFirstRow();
    void switchTab(bool selling);
    // Refreshes when the bar's value is not the one shown: a thumb drag changes it without a click.
    void followAmount();
    static void onPanelPaint(tovelRect* rect, tovelRect* clipped, tovelContainer* panel);

    float m_shownAmount = 0;
};

#endif
