#include "ui/game/win_trade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/protocol_events.h"
#include "tests/ui/game/game_window_fixture.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/item_panel.h"
#include "world/container.h"
#include "world/container_registry.h"
#include "world/item.h"

using uitest::GameWindowTest;

namespace {

class TradeWindowTest : public GameWindowTest {
protected:
    // An offer as the trade-offer message makes it: a new trade container (the old one of that
    // side deleted and the trade's close announced first), its name and count, its items, then
    // the open event.
    void offer(bool own, const std::string& trader, int count)
    {
        ContainerRegistry* registry = ContainerRegistry::getInstance();
        Container* c = own ? registry->newOwnTradeContainer() : registry->newCounterTradeContainer();
        c->name = trader;
        c->capacity = count;
        for (int i = 0; i < count; ++i)
            c->addItem(Item::createItem(testsupport::fixture::PLAIN, 0));
        ProtocolEvents::openTrade(own ? 1 : 0);
    }
    // The trade-close message: both offers deleted, then the event.
    void closeTrade()
    {
        ContainerRegistry::getInstance()->closeTrade();
        ProtocolEvents::closeTrade();
    }
    winTrade_t& trade() { return world->m_trade; }
    // The trade window where the right column holds it, laid out and painted.
    void place()
    {
        world->relayoutSidebar();
        paint();
        const tovelRect& r = trade().m_window.m_rect;
        ASSERT_GE(r.bottom - r.top, 115) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    }
    void click(tovelContainer& widget)
    {
        paint();
        uitest::clickAt(world->m_desktop, widget.m_rect.left + 5, widget.m_rect.top + 5);
    }

    static size_t slotsIn(tovelContainer& column)
    {
        size_t n = 0;
        for (tovelContainer* child : column.m_children)
            n += dynamic_cast<ItemPanel*>(child) != nullptr;
        return n;
    }

    struct Shown {
        bool window;
        bool own;
        bool counter;
        std::string reject;  // empty: hidden
        bool accept;
        std::string status;  // empty: hidden
        size_t ownSlots;
        size_t counterSlots;
    };
    void expectShown(const Shown& s)
    {
        winTrade_t& t = trade();
        EXPECT_EQ(t.m_window.IsVisible(), s.window);
        EXPECT_EQ(t.m_ownShown, s.own);
        EXPECT_EQ(t.m_counterShown, s.counter);
        EXPECT_EQ(t.m_rejectButton.IsVisible(), !s.reject.empty());
        if (!s.reject.empty()) {
            EXPECT_EQ(t.m_rejectButton.GetCaption(), s.reject);
        }
        EXPECT_EQ(t.m_acceptButton.IsVisible(), s.accept);
        EXPECT_EQ(t.m_statusLabel.IsVisible(), !s.status.empty());
        if (!s.status.empty()) {
            EXPECT_EQ(t.m_statusLabel.GetCaption(), s.status);
        }
        EXPECT_EQ(t.m_ownItems.size(), s.ownSlots);
        EXPECT_EQ(t.m_counterItems.size(), s.counterSlots);
        EXPECT_EQ(slotsIn(t.m_ownColumn), s.ownSlots);
        EXPECT_EQ(slotsIn(t.m_counterColumn), s.counterSlots);
    }
};

// The buttons and the text by which offers are shown; a re-offer first closes the trade, so the
// other side's offer is no longer shown; after the close the next offer starts empty.
TEST_F(TradeWindowTest, ButtonsAndTextFollowTheOffers)
{
    startWorld();
    EXPECT_FALSE(trade().m_window.IsVisible());
    EXPECT_EQ(trade().m_window.GetCaption(), "Trade");
    EXPECT_EQ(trade().getDefaultHeight(), 115);
    struct Step {
        const char* name;
        std::function<void()> act;
        Shown shown;
    };
    const char* WAIT = "Wait for a counter offer.";
    const std::vector<Step> steps = {
        {"own offer", [&] { offer(true, "Me", 2); }, {true, true, false, "Cancel", false, WAIT, 2, 0}},
        {"then the counter offer",
         [&] { offer(false, "Bob", 3); },
         {true, true, true, "Reject", true, "", 2, 3}},
        {"a new own offer: only it is shown",
         [&] { offer(true, "Me", 1); },
         {true, true, false, "Cancel", false, WAIT, 1, 0}},
        {"trade closed", [&] { closeTrade(); }, {false, false, false, "Cancel", false, WAIT, 0, 0}},
        {"a counter offer alone",
         [&] { offer(false, "Bob", 4); },
         {true, false, true, "Reject", true, "", 0, 4}},
        {"then the own offer", [&] { offer(true, "Me", 2); }, {true, true, true, "Reject", true, "", 2, 4}},
        {"closed again: the buttons as they were",
         [&] { closeTrade(); },
         {false, false, false, "Reject", true, "", 0, 0}},
        {"a side without an offer shows nothing",
         [&] {
             offer(false, "Bob", 1);
             trade().showOffer(true);
         },
         {true, false, true, "Reject", true, "", 0, 1}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        expectShown(s.shown);
    }
    EXPECT_EQ(trade().m_counterName.GetCaption(), "Bob");
}

// Five items: three rows of two, the fifth at (5, 76), 112 px of content in a 72-px column; each
// slot's user data is 2 x index + side, and it neither drags nor takes drops.
TEST_F(TradeWindowTest, SlotsOfAnOffer)
{
    startWorld();
    offer(true, "Me", 5);
    winTrade_t& t = trade();
    EXPECT_EQ(t.m_ownName.GetCaption(), "Me");
    ASSERT_EQ(t.m_ownItems.size(), 5u);
    const float at[5][2] = {{5, 4}, {41, 4}, {5, 40}, {41, 40}, {5, 76}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ItemPanel* slot = t.m_ownItems[i];
        EXPECT_EQ(slot->GetX(), at[i][0]);
        EXPECT_EQ(slot->GetY(), at[i][1]);
        EXPECT_EQ(slot->GetWidth(), 32);
        EXPECT_EQ(slot->GetParent(), &t.m_ownColumn);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slot->GetUserData()), 2 * i + 1);
        EXPECT_EQ(slot->m_container, ContainerRegistry::getInstance()->getOwnOffer());
        EXPECT_EQ(slot->m_index, static_cast<int>(i));
        EXPECT_EQ(slot->m_stackPos, i);
        EXPECT_EQ(slot->m_position, Position(0, 0, 0));
        EXPECT_EQ(slot->m_onMouseDown, nullptr);
        EXPECT_EQ(slot->m_onMouseUp, nullptr);
        EXPECT_EQ(slot->m_onClick, &winTrade_t::onItemClick);
    }
    EXPECT_EQ(t.m_ownColumn.GetHeight(), 72);
    EXPECT_EQ(t.m_ownColumn.m_contentHeight, 112);
    // An empty offer: an empty column of 4 px.
    offer(false, "Bob", 0);
    EXPECT_EQ(t.m_counterColumn.m_contentHeight, 4);
    EXPECT_TRUE(t.m_counterItems.empty());
}

// A click on a slot looks at it in the trade; Accept hides itself, shows the wait text and
// accepts; Reject rejects and changes nothing; the title strip's close does nothing.
TEST_F(TradeWindowTest, RequestsOfTheWindow)
{
    startGame(854, 4);
    offer(false, "Bob", 4);
    offer(true, "Me", 2);
    place();
    winTrade_t& t = trade();
    ASSERT_EQ(t.m_counterItems.size(), 4u);
    ASSERT_EQ(t.m_ownItems.size(), 2u);
    click(*t.m_counterItems[3]);
    click(*t.m_ownItems[0]);
    click(t.m_acceptButton);
    EXPECT_FALSE(t.m_acceptButton.IsVisible());
    EXPECT_TRUE(t.m_statusLabel.IsVisible());
    EXPECT_EQ(t.m_statusLabel.GetCaption(), "Please wait for your \npartner to accept.");
    click(t.m_rejectButton);
    EXPECT_TRUE(t.m_window.IsVisible());
    EXPECT_TRUE(t.m_rejectButton.IsVisible());
    EXPECT_FALSE(t.m_acceptButton.IsVisible());
    t.close();
    EXPECT_TRUE(t.m_window.IsVisible());
    EXPECT_EQ(finishGame(), (std::vector<std::string>{"7e0103", "7e0000", "7f", "80"}));
}

// The trade opened before any offer exists (the trade-with step does so): nothing is read and no
// slot is made; the first offer then shows as usual. Painting and closing stay clean.
TEST_F(TradeWindowTest, OpenedBeforeAnyOffer)
{
    startWorld();
    world->openTrade(false);
    world->openTrade(true);
    EXPECT_TRUE(trade().m_window.IsVisible());
    EXPECT_TRUE(trade().m_ownItems.empty());
    EXPECT_TRUE(trade().m_counterItems.empty());
    paint();
    offer(false, "Bob", 2);
    paint();
    EXPECT_EQ(trade().m_counterItems.size(), 2u);
    closeTrade();
    paint();
    world->closeTrade();
    EXPECT_TRUE(trade().m_counterItems.empty());
}

// The title icon: the UI sheet's 12 x 12 picture at (325, 60), at the icon's corner in the title
// strip (the skin loaded first, as the game does).
TEST_F(TradeWindowTest, TitleIcon)
{
    engine->m_uiSheet = engine->createSprite("Lumeth.pic", 3);
    skin.load();
    startWorld();
    trade().m_window.SetVisible(true);
    world->relayoutSidebar();
    paint();
    engine->clearCalls();
    paint();
    bool drawn = false;
    for (const RecordedCall& c : engine->callsOf(RecordedCall::BLIT))
        if (c.sx == 325 && c.sy == 60 && c.w == 12 && c.h == 12) {
            drawn = true;
            EXPECT_EQ(c.x, trade().m_titleIcon.m_rect.left);
            EXPECT_EQ(c.y, trade().m_titleIcon.m_rect.top);
            EXPECT_EQ(trade().m_titleIcon.GetParent(), &trade().m_window.m_titlePanel);
        }
    EXPECT_TRUE(drawn);
    endGame();
    skin.unload();
}

}  // namespace
