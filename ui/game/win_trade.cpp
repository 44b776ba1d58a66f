/*
 * Shows the two trade containers of the ContainerRegistry as slots and turns clicks into trade
 * requests. showOffer fills one side and then sets the buttons and status text by which sides have
 * been shown; clear empties both sides. showOffer only adds slots, so clear has to run before a
 * side is shown again, or the old slots stay among the new ones. The click handlers are static and
 * find their window or slot through the widget that was clicked.
 */
#include "ui/game/win_trade.h"

#include <cstdint>
#include <libintl.h>

#include "app/globals.h"
#include "net/protocol_game.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/game_world_actions.h"
#include "ui/game/item_panel.h"
#include "ui/game/window_layout.h"
#include "world/container.h"
#include "world/container_registry.h"
#include "world/types/position.h"

namespace {

constexpr float DEFAULT_HEIGHT = 115;
constexpr float SLOT_PITCH = 36;

void separator(tovelPanel& panel, float x, float y, float width, float height)
{
    windowLayout::place(panel, x, y, width, height);
    panel.SetBackgroundColor(0.2f, 0.2f, 0.2f, 1.0f);
    panel.SetSkin(&skin.m_checkedBox);
}

// Starts at 12, where the top separator (10, height 2) ends; the two columns share the width of
// 160.
void column(tovelPanel& panel, float x)
{
    windowLayout::place(panel, x, 12, 80, 75);
    panel.SetContentSize(80, 75);
    panel.SetBackgroundEnabled(false);
}

}  // namespace

winTrade_t::winTrade_t(GameWorldActions* gameWorld) : m_gameWorld(gameWorld)
{
    m_window.SetCaption(gettext("Trade"));
    m_window.SetHeight(DEFAULT_HEIGHT);
    windowLayout::place(m_panel, 0, 0, 160, DEFAULT_HEIGHT);
    m_panel.SetBackgroundEnabled(false);
    m_window.AddChild(&m_panel);

    windowLayout::place(m_titleIcon, 2, 2, 12, 12);
    m_titleIcon.SetBackgroundEnabled(false);
    m_titleIcon.SetOnPaint(paintTitleIcon);
    m_window.AddTitlebarChild(&m_titleIcon);

    windowLayout::label(m_ownName, "", 3, 2, 70, 8, "aafont");
    windowLayout::label(m_counterName, "", 82, 2, 70, 8, "aafont");
    separator(m_topSeparator, 0, 10, 160, 2);
    column(m_ownColumn, 0);
    column(m_counterColumn, 80);
    separator(m_middleSeparator, 80, 13, 2, 75);
    separator(m_bottomSeparator, 0, 88, 160, 2);
    windowLayout::label(m_statusLabel, "", 10, 92, 100, 20, "minifont");
    windowLayout::button(m_acceptButton, gettext("Accept"), 67, 92, 43, 20, "minifont", 8, onAcceptClick,
                         this);
    windowLayout::button(m_rejectButton, gettext("Reject"), 115, 92, 43, 20, "minifont", 8, onRejectClick,
                         this);

    for (tovelContainer* widget : std::initializer_list<tovelContainer*>{
             &m_ownName, &m_counterName, &m_topSeparator, &m_ownColumn, &m_counterColumn, &m_middleSeparator,
             &m_bottomSeparator, &m_statusLabel, &m_acceptButton, &m_rejectButton})
        m_panel.AddChild(widget);
    m_ownShown = false;
    m_counterShown = false;
}

winTrade_t::~winTrade_t()
{
    // The slots are raw pointers, so they are deleted here, while the columns that hold them still
    // exist.
    clear();
}

float winTrade_t::getDefaultHeight()
{
    return DEFAULT_HEIGHT;
}

void winTrade_t::showOffer(bool own)
{
    ContainerRegistry* registry = ContainerRegistry::getInstance();
    Container* offer = own ? registry->getOwnOffer() : registry->getCounterOffer();
    // The trade may open before the side's offer exists: nothing to read then.
    if (!offer)
        return;
    tovelPanel& name = own ? m_ownName : m_counterName;
    std::vector<ItemPanel*>& slots = own ? m_ownItems : m_counterItems;
    tovelPanel& side = own ? m_ownColumn : m_counterColumn;
    const uintptr_t sideBit = own ? 1 : 0;
    (own ? m_ownShown : m_counterShown) = true;

    name.SetCaption(offer->name);
    // A negative capacity counts as no slots.
    const int count = offer->capacity > 0 ? offer->capacity : 0;
    // Two slots a row, rounded up: 3 items need 2 rows and a content height of 36 * 2 + 4 = 76.
    const int rows = (count + 1) / 2;
    side.SetContentSize(80, SLOT_PITCH * rows + 4);
    side.SetHeight(72);
    Position tradePosition(0, 0, 0);
    for (int i = 0; i < count; ++i) {
        ItemPanel* slot = new ItemPanel(m_gameWorld, offer, i, tradePosition, static_cast<uint8_t>(i));
        // Even indexes go left, odd ones right: index 3 lies at x 41, y 40.
        slot->SetPosition(5 + SLOT_PITCH * (i % 2), 4 + SLOT_PITCH * (i / 2));
        slot->SetOnClick(onItemClick);
        slot->SetOnMouseDown(nullptr);
        slot->SetOnMouseUp(nullptr);
        // The number itself is stored in the pointer, so there is nothing to free: index 3 of the
        // own offer gives 7, which onItemClick splits into 7 % 2 = 1 (own) and 7 / 2 = 3.
        slot->SetUserData(reinterpret_cast<void*>(2 * static_cast<uintptr_t>(i) + sideBit));
        side.AddChild(slot);
        slots.push_back(slot);
    }

    // A shown counter offer decides alone, so the order in which the two sides arrive does not
    // matter. Showing a side again also brings back an Accept button that onAcceptClick has
    // hidden.
    if (m_counterShown) {
        m_rejectButton.SetVisible(true);
        m_rejectButton.SetCaption(gettext("Reject"));
        m_acceptButton.SetVisible(true);
        m_statusLabel.SetVisible(false);
    } else if (m_ownShown) {
        m_rejectButton.SetVisible(true);
        m_rejectButton.SetCaption(gettext("Cancel"));
        m_acceptButton.SetVisible(false);
        m_statusLabel.SetCaption(gettext("Wait for a counter offer."));
        m_statusLabel.SetVisible(true);
    }
}

// The column must let go of the slots before they are deleted, or it would keep pointers to freed
// panels. The vector is emptied last, so a second call finds nothing to delete.
void winTrade_t::removeSlots(std::vector<ItemPanel*>& slots, tovelPanel& side)
{
    for (ItemPanel* slot : slots)
        side.RemoveChildLater(slot);
    side.ApplyPendingRemovals();
    for (ItemPanel* slot : slots)
        delete slot;
    slots.clear();
}

void winTrade_t::clear()
{
    removeSlots(m_ownItems, m_ownColumn);
    removeSlots(m_counterItems, m_counterColumn);
    m_ownShown = false;
    m_counterShown = false;
}

void winTrade_t::onItemClick(tovelPoint*, tovelContainer* slot)
{
    const uintptr_t data = reinterpret_cast<uintptr_t>(slot->GetUserData());
    // The user data holds a number instead of the window, so the game world is taken from the slot
    // itself.
    ItemPanel* itemSlot = dynamic_cast<ItemPanel*>(slot);
    if (ProtocolGame* protocol = GameWorldActions::protocolOf(itemSlot ? itemSlot->m_gameWorld : nullptr))
        protocol->sendLookInTrade(data % 2 != 0, static_cast<uint8_t>((data / 2) % 256));
}

void winTrade_t::onAcceptClick(tovelPoint*, tovelContainer* button)
{
    winTrade_t* window = static_cast<winTrade_t*>(button->GetUserData());
    if (!window)
        return;
    // Hidden before the request goes out, so that the button is not there for a second accept. The
    // window changes even when there is no protocol to send with.
    window->m_acceptButton.SetVisible(false);
    window->m_statusLabel.SetCaption(gettext("Please wait for your \npartner to accept."));
    window->m_statusLabel.SetVisible(true);
    if (ProtocolGame* protocol = GameWorldActions::protocolOf(window->m_gameWorld))
        protocol->sendAcceptTrade();
}

void winTrade_t::onRejectClick(tovelPoint*, tovelContainer* button)
{
    // Also serves the button while it reads "Cancel": both captions send the same request. The
    // window is left unchanged here.
    const winTrade_t* window = static_cast<winTrade_t*>(button->GetUserData());
    if (ProtocolGame* protocol = GameWorldActions::protocolOf(window ? window->m_gameWorld : nullptr))
        protocol->sendRejectTrade();
}

void winTrade_t::paintTitleIcon(tovelRect* rect, tovelRect*, tovelContainer*)
{
    // Draws nothing until both the engine and its sheet exist. The 12 by 12 size matches the panel
    // placed in the constructor.
    if (currentEngine && currentEngine->m_uiSheet)
        currentEngine->m_uiSheet->blit(static_cast<int>(rect->left), static_cast<int>(rect->top), 325, 60, 12,
                                       12);
}
