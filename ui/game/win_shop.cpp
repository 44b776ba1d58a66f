#include "ui/game/win_shop.h"

#include <libintl.h>

#include "app/globals.h"
#include "modes/gm_gameworld.h"
#include "net/protocol_game.h"

namespace {

constexpr float HEIGHT = 141;

}  // namespace

winShop_t::winShop_t()
{
    m_window.SetCaption(gettext("NPC Trade"));
    m_window.AddChild(&m_panel);
    m_panel.SetPosition(0, 0);
    m_panel.SetWidth(160);
    m_panel.SetHeight(HEIGHT);
    m_panel.SetBackgroundEnabled(false);
    for (tovelList* list : {&m_buyList, &m_sellList}) {
        m_panel.AddChild(list);
        list->SetPosition(0, 28);
        list->SetWidth(168);
        list->SetHeight(48);
        list->SetBackgroundColor(0.1f, 0.1f, 0.1f, 1.0f);
    }
    m_sellList.SetVisible(false);
    m_panel.AddChild(&m_amount);
    m_amount.SetPosition(4, 80);
    m_amount.SetWidth(113);
    m_amount.SetHeight(12);
    m_amount.SetMin(1);
    m_amount.SetMax(50);
    m_amount.SetValue(1);
    m_window.SetHeight(HEIGHT);
}

winShop_t::~winShop_t()
{
    clear();
}

float winShop_t::getDefaultHeight()
{
    return HEIGHT;
}

void winShop_t::onClose()
{
    GM_Gameworld* world = dynamic_cast<GM_Gameworld*>(currentGameMode);
    if (world && world->m_protocol)
        world->m_protocol->sendShopClose();
    m_window.SetVisible(false);
}

void winShop_t::addRow(const ShopItem& item, bool buy)
{
    const uint32_t price = buy ? item.buyPrice : item.sellPrice;
    if (buy ? price == 0 : static_cast<int32_t>(price) <= 0)
        return;
    ShopItem* offer = new ShopItem(item);
    m_offers.push_back(offer);
    tovelPanel* row = new tovelPanel();
    row->SetCaption(item.name + ": " + std::to_string(static_cast<int32_t>(price)) + gettext(" gold"));
    row->SetFont("aafont", 10);
    row->m_captionOffset = tovelIntPoint(4, 2);
    row->SetBackgroundColor(0.4f, 0.4f, 0.4f, 1.0f);
    row->SetBackgroundEnabled(false);
    row->SetFocusable(false);
    row->SetUserData(offer);
    row->SetOnClick(onRowClick);
    (buy ? m_buyRows : m_sellRows).push_back(row);
    (buy ? m_buyList : m_sellList).AddChild(row);
}

void winShop_t::open(const ShopItemList& items)
{
    clear();
    for (const ShopItem& item : items) {
        addRow(item, true);
        addRow(item, false);
    }
    m_selected = ShopItem();
    m_currentRow = nullptr;
    const std::vector<tovelPanel*>& rows = m_selling ? m_sellRows : m_buyRows;
    if (!rows.empty())
        selectRow(rows.front());
}

void winShop_t::clear()
{
    for (tovelPanel* row : m_buyRows)
        m_buyList.RemoveChildLater(row);
    for (tovelPanel* row : m_sellRows)
        m_sellList.RemoveChildLater(row);
    m_buyList.ApplyPendingRemovals();
    m_sellList.ApplyPendingRemovals();
    for (tovelPanel* row : m_buyRows)
        delete row;
    for (tovelPanel* row : m_sellRows)
        delete row;
    for (ShopItem* offer : m_offers)
        delete offer;
    m_buyRows.clear();
    m_sellRows.clear();
    m_offers.clear();
    m_currentRow = nullptr;
}

void winShop_t::selectRow(tovelPanel* row)
{
    if (!row)
        return;
    for (tovelPanel* r : m_buyRows)
        r->SetBackgroundEnabled(false);
    for (tovelPanel* r : m_sellRows)
        r->SetBackgroundEnabled(false);
    row->SetBackgroundEnabled(true);
    m_selected = *static_cast<ShopItem*>(row->GetUserData());
    m_currentRow = row;
    m_amount.SetMin(1);
    const uint32_t price = m_selected.buyPrice;
    const uint32_t most = price != 0 ? m_money / price : 0;
    m_amount.SetMax(!m_selling && m_money != 0 && most > 1 ? static_cast<float>(most) : 30);
}

void winShop_t::setMoney(uint32_t money)
{
    m_money = money;
    selectRow(m_currentRow);
}

void winShop_t::onRowClick(tovelPoint*, tovelContainer* sender)
{
    GM_Gameworld* world = dynamic_cast<GM_Gameworld*>(currentGameMode);
    if (world)
        world->m_shop.selectRow(static_cast<tovelPanel*>(sender));
}
