/*
 * Shows a trade as two lists of rows, one to buy from and one to sell to, and sends the chosen
 * item and amount. open rebuilds the rows; selecting one copies its record into m_selected, from
 * which refresh derives the preview item and the texts, together with the active tab and the
 * amount bar. Painting the bottom panel and pressing Ok both compare the bar with m_shownAmount
 * and refresh if it has moved. Row panels hold pointers to their records, and records to the
 * window, so clear detaches the panels before freeing them.
 */
#include "ui/game/win_shop.h"

#include <algorithm>
#include <cstdio>
#include <libintl.h>
#include <locale>
#include <sstream>

#include "app/globals.h"
#include "net/protocol_game.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/game_world_actions.h"
#include "ui/game/window_layout.h"
#include "world/item.h"

namespace {

constexpr float DEFAULT_HEIGHT = 141;
// The value texts end here.
constexpr float VALUE_RIGHT = 118;
constexpr uint32_t DEFAULT_MAX_AMOUNT = 30;

// The standard stream's default form: six significant digits, no trailing zeros ("3", "1e+06").
std::string formatDouble(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Measured in the font the value is drawn in, so that no digit is cut at the panel's edge.
void placeValue(tovelPanel& panel, const std::string& text, float y)
{
    panel.SetCaption(text);
    const int width = static_cast<int>(tovelFontSize(text, panel.m_fontName, panel.m_fontSize));
    panel.SetWidth(static_cast<float>(width));
    // Right-aligned: a text 20 wide starts at 118 - 20 = 98.
    panel.SetPosition(VALUE_RIGHT - static_cast<float>(width), y);
}

// Meant only for widgets whose user data is the window. A row's panel carries its RowRecord there,
// and this cast would misread it.
winShop_t* windowOf(tovelContainer* widget)
{
    return static_cast<winShop_t*>(widget->GetUserData());
}

void sendThroughWorld(GameWorldActions* world, const winShop_t::RowRecord& item, uint8_t amount, bool selling)
{
    ProtocolGame* protocol = GameWorldActions::protocolOf(world);
    // With no protocol the order is dropped without a message.
    if (!protocol)
        return;
    if (selling)
        protocol->sendShopSell(item.itemId, item.subtype, amount);
    else
        protocol->sendShopBuy(item.itemId, item.subtype, amount, false, false);
}

}  // namespace

winShop_t::winShop_t(GameWorldActions* gameWorld) : m_gameWorld(gameWorld)
{
    m_window.SetHeight(DEFAULT_HEIGHT);
    m_window.SetCaption(gettext("NPC Trade"));
    // Below every widget: before they paint, it brings the texts up to the amount bar.
    windowLayout::place(m_panel, 0, 0, 160, DEFAULT_HEIGHT);
    m_panel.SetBackgroundEnabled(false);
    m_panel.SetUserData(this);
    m_panel.SetOnPaint(onPanelPaint);
    m_window.AddChild(&m_panel);

    windowLayout::button(m_buyButton, gettext("Buy"), 74, 4, 43, 20, "minifont", 10, onBuyClick, this);
    m_buyButton.SetHeld(true);
    windowLayout::button(m_sellButton, gettext("Sell"), 121, 4, 43, 20, "minifont", 10, onSellClick, this);
    // Both lists take the same place, so only one may be visible at a time.
    for (tovelList* list : {&m_buyList, &m_sellList}) {
        windowLayout::place(*list, 0, 28, 168, 48);
        list->SetBackgroundColor(0.1f, 0.1f, 0.1f, 1.0f);
    }
    m_sellList.SetVisible(false);

    windowLayout::place(m_amount, 4, 80, 113, 12);
    m_amount.SetValue(1);
    m_amount.SetMin(1);
    m_amount.SetMax(50);
    m_amount.SetOnClick(onAmountClick);
    m_amount.SetUserData(this);
    // Read back after the range is set, so that the first paint does not take the starting value
    // for a movement.
    m_shownAmount = m_amount.GetValue();

    windowLayout::label(m_amountLabel, gettext("Amount:"), 4, 96, 55, 12);
    // The value panels start with no width; placeValue sizes and moves them once there is a text.
    windowLayout::label(m_amountValue, "", VALUE_RIGHT, 96, 0, 12);
    windowLayout::label(m_priceLabel, gettext("Price:"), 4, 112, 55, 12);
    windowLayout::label(m_priceValue, "", VALUE_RIGHT, 112, 0, 12);
    windowLayout::label(m_moneyLabel, gettext("Money:"), 4, 128, 55, 12);
    windowLayout::label(m_moneyValue, "", VALUE_RIGHT, 128, 0, 12);

    windowLayout::place(m_preview, 130, 80, 34, 34);
    m_preview.SetBackgroundColor(0.1f, 0.1f, 0.1f, 1.0f);
    m_preview.SetSkin(&skin.m_itemSlot);
    m_preview.SetOnPaint(paintPreview);
    m_preview.SetUserData(this);

    windowLayout::button(m_okButton, gettext("Ok"), 121, 118, 43, 20, "minifont", 10, onOkClick, this);

    m_window.AddChild(&m_buyButton);
    m_window.AddChild(&m_sellButton);
    m_window.AddChild(&m_buyList);
    m_window.AddChild(&m_sellList);
    m_window.AddChild(&m_amount);
    m_window.AddChild(&m_amountLabel);
    m_window.AddChild(&m_amountValue);
    m_window.AddChild(&m_priceLabel);
    m_window.AddChild(&m_priceValue);
    m_window.AddChild(&m_moneyLabel);
    m_window.AddChild(&m_moneyValue);
    m_window.AddChild(&m_preview);
    m_window.AddChild(&m_okButton);
}

winShop_t::~winShop_t()
{
    // The lists hold pointers to the row panels, which must be detached before the rows are
    // destroyed with the other members.
    clear();
}

float winShop_t::getDefaultHeight()
{
    return DEFAULT_HEIGHT;
}

void winShop_t::onClose()
{
    // The close message depends on a protocol; hiding the window does not.
    if (ProtocolGame* protocol = GameWorldActions::protocolOf(m_gameWorld))
        protocol->sendShopClose();
    m_window.SetVisible(false);
}

void winShop_t::open(const ShopItemList& items)
{
    clear();
    // One item can get a row in both lists, in one, or in neither.
    for (const ShopItem& item : items) {
        addBuyRow(item);
        addSellRow(item);
    }
    m_buyList.TakeFocus(nullptr);
    // Tab and bar value are not reset here, so the first row comes from whichever tab was active.
    selectFirstRow();
}

void winShop_t::addRow(const ShopItem& item, int32_t price, std::vector<std::unique_ptr<Row>>& rows,
                       tovelList& list)
{
    // Each row is allocated on its own because the list keeps a pointer to its panel and the panel
    // one to its record. Rows stored directly in the vector would move when it grows and leave
    // both dangling.
    rows.push_back(std::make_unique<Row>());
    Row& row = *rows.back();
    row.record.name = item.name;
    row.record.itemId = item.itemId;
    row.record.subtype = item.subtype;
    row.record.buyPrice = static_cast<int32_t>(item.buyPrice);
    row.record.sellPrice = static_cast<int32_t>(item.sellPrice);
    row.record.window = this;

    tovelPanel& panel = row.panel;
    panel.SetCaption(item.name + ": " + std::to_string(price) + gettext(" gold"));
    panel.SetFont("aafont", 10);
    panel.m_captionOffset.x = 4;
    panel.m_captionOffset.y = 2;
    panel.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1.0f);
    panel.SetBackgroundEnabled(false);
    panel.SetFocusable(false);
    panel.SetOnClick(selectRow);
    panel.SetUserData(&row.record);
    list.AddChild(&panel);
}

void winShop_t::addBuyRow(const ShopItem& item)
{
    const int32_t price = static_cast<int32_t>(item.buyPrice);
    if (price != 0)
        addRow(item, price, m_buyRows, m_buyList);
}

void winShop_t::addSellRow(const ShopItem& item)
{
    // Zero and negative prices alike keep the item out of the sell list.
    const int32_t price = static_cast<int32_t>(item.sellPrice);
    if (price > 0)
        addRow(item, price, m_sellRows, m_sellList);
}

// The order matters: removals are queued, then applied, and only then are the rows freed. Freeing
// them first would leave the lists with pointers to destroyed panels.
void winShop_t::clear()
{
    for (const std::unique_ptr<Row>& row : m_buyRows)
        m_buyList.RemoveChildLater(&row->panel);
    m_buyList.ApplyPendingRemovals();
    for (const std::unique_ptr<Row>& row : m_sellRows)
        m_sellList.RemoveChildLater(&row->panel);
    m_sellList.ApplyPendingRemovals();
    m_buyRows.clear();
    m_sellRows.clear();
    m_previewItem.reset();
    // It pointed into a freed row, and setMoney would hand it to selectRow.
    m_currentRow = nullptr;
}

// Besides being the click handler, this is called directly by setMoney and selectFirstRow. A null
// row is allowed and changes nothing.
void winShop_t::selectRow(tovelPoint*, tovelContainer* clicked)
{
    if (!clicked)
        return;
    const RowRecord* record = static_cast<RowRecord*>(clicked->GetUserData());
    winShop_t* window = record ? record->window : nullptr;
    if (!window)
        return;
    // Rows of both lists are cleared, so a single highlight remains across the tabs.
    for (auto* rows : {&window->m_buyRows, &window->m_sellRows})
        for (const std::unique_ptr<Row>& row : *rows)
            row->panel.SetBackgroundEnabled(false);
    tovelPanel* row = static_cast<tovelPanel*>(clicked);
    row->SetBackgroundEnabled(true);
    // Copied, so refresh and Ok do not have to go through the row.
    window->m_selected = *record;
    window->m_currentRow = row;
    window->refresh();

    window->m_amount.SetMin(1);
    uint32_t maximum = DEFAULT_MAX_AMOUNT;
    const uint32_t price = static_cast<uint32_t>(window->m_selected.buyPrice);
    // When buying, the limit is what the money pays for, if that is more than one: 1000 at a price
    // of 40 gives 25, before the cap at MAX_AMOUNT. Otherwise, and whenever selling, the default
    // stands. The price is tested before the division, which zero would break.
    if (!window->m_selling && window->m_money != 0 && price != 0 && window->m_money / price > 1)
        maximum = std::min(window->m_money / price, MAX_AMOUNT);
    // Should the new range move the bar, followAmount brings the texts along at the next paint.
    window->m_amount.SetMax(static_cast<float>(maximum));
}

void winShop_t::setMoney(uint32_t money)
{
    m_money = money;
    // Selecting the same row again renews the money text and the bar's limit together. With no
    // current row this does nothing, and the new sum appears at the next refresh.
    selectRow(nullptr, m_currentRow);
}

void winShop_t::refresh()
{
    const float amount = m_amount.GetValue();
    // Remembered for followAmount, which would otherwise refresh on every paint.
    m_shownAmount = amount;
    m_previewItem.reset();
    if (m_selected.itemId != 0)
        m_previewItem.reset(
            Item::createItem(m_selected.itemId, static_cast<uint8_t>(static_cast<int>(amount))));

    // A record carries both prices, and the tab decides which counts. At 25 each, an amount of 3
    // shows 75.
    const int32_t price = m_selling ? m_selected.sellPrice : m_selected.buyPrice;
    placeValue(m_amountValue, formatDouble(amount), 96);
    placeValue(m_priceValue, formatDouble(static_cast<double>(price) * amount), 112);
    placeValue(m_moneyValue, std::to_string(m_money), 128);
}

void winShop_t::followAmount()
{
    // Exact comparison works here because refresh stores the very value it read, so a resting bar
    // compares equal.
    if (m_amount.GetValue() != m_shownAmount)
        refresh();
}

void winShop_t::onPanelPaint(tovelRect*, tovelRect*, tovelContainer* panel)
{
    if (winShop_t* window = windowOf(panel))
        window->followAmount();
}

void winShop_t::onAmountClick(tovelPoint*, tovelContainer* bar)
{
    if (winShop_t* window = windowOf(bar))
        window->refresh();
}

void winShop_t::selectFirstRow()
{
    // Emptying the selection first matters when the tab has no rows: the refresh below then
    // removes the former item's preview and price, and no selectRow call follows.
    m_selected = RowRecord();
    refresh();
    m_currentRow = nullptr;
    std::vector<std::unique_ptr<Row>>& rows = m_selling ? m_sellRows : m_buyRows;
    if (!rows.empty())
        selectRow(nullptr, &rows.front()->panel);
}

void winShop_t::switchTab(bool selling)
{
    // Set before selectFirstRow, which picks the list by it, as refresh picks the price and
    // selectRow the limit.
    m_selling = selling;
    m_buyList.SetVisible(!selling);
    m_sellList.SetVisible(selling);
    m_buyButton.SetHeld(!selling);
    m_sellButton.SetHeld(selling);
    // The bar goes back to 1 before the selection, so the texts are made for the new amount.
    m_amount.SetValue(1);
    selectFirstRow();
}

void winShop_t::onBuyClick(tovelPoint*, tovelContainer* button)
{
    if (winShop_t* window = windowOf(button))
        window->switchTab(false);
}

void winShop_t::onSellClick(tovelPoint*, tovelContainer* button)
{
    if (winShop_t* window = windowOf(button))
        window->switchTab(true);
}

void winShop_t::onOkClick(tovelPoint*, tovelContainer* button)
{
    winShop_t* window = windowOf(button);
    if (!window)
        return;
    // Catches a bar moved since the last paint, so the texts agree with it when the order goes
    // out.
    window->followAmount();
    // The fraction is cut off: a bar at 3.7 orders 3.
    const uint8_t amount = static_cast<uint8_t>(static_cast<int>(window->m_amount.GetValue()));
    sendThroughWorld(window->m_gameWorld, window->m_selected, amount, window->m_selling);
    printf("Done\n");
}

void winShop_t::paintPreview(tovelRect* rect, tovelRect*, tovelContainer* panel)
{
    winShop_t* window = windowOf(panel);
    // After clear, or while the selected id is 0, there is no item and the slot stays empty.
    if (window && window->m_previewItem)
        window->m_previewItem->blit(static_cast<int>(rect->left), static_cast<int>(rect->top), 1.0f, 0, 0);
}
