// The six side windows of the game world's right column, minimised with their own button: only the
// title strip remains, so nothing of their content is painted or reached below it (the window's
// frame keeps a bottom edge under the title, inside the window's clip); restored, the content is
// back. Painted with the real skin's insets on the recording engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/shop_item.h"
#include "tests/ui/game/slot_fixture.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_skin_rect.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"
#include "ui/game/win_container.h"
#include "world/container.h"
#include "world/container_registry.h"
#include "world/item.h"

using namespace slot_test;

namespace {

// The first widget of the window outside its title strip that is shown and has a part on the
// screen, or null: the toolkit paints and hands mouse events only to such widgets.
tovelContainer* shownContent(tovelContainer& widget, const tovelContainer& title)
{
    for (tovelContainer* child : widget.m_children) {
        if (!child || child == &title || !child->IsVisible())
            continue;
        const tovelRect& clip = child->m_clipRect;
        if (clip.top < clip.bottom && clip.left < clip.right)
            return child;
        if (tovelContainer* inner = shownContent(*child, title))
            return inner;
    }
    return nullptr;
}

class SideWindowsMinimisedTest : public SlotWorldTest {
protected:
    void paint()
    {
        engine->clearCalls();
        world->m_desktop.Paint();
    }
};

}  // namespace

TEST_F(SideWindowsMinimisedTest, OnlyTheTitleStripShows)
{
    ASSERT_NE(tovelGlobalState::m_windowSkin, nullptr);
    ASSERT_GT(tovelGlobalState::m_windowSkin->GetBottomSize().y, 0) << "a frame edge under the title";
    // A shop row, a trade offer and a container with an item.
    ShopItem torch;
    torch.itemId = PLAIN;
    torch.name = "torch";
    torch.buyPrice = 10;
    world->openShop({torch});
    Container* offer = ContainerRegistry::getInstance()->newOwnTradeContainer();
    offer->name = "Name";
    offer->capacity = 2;
    offer->addItem(Item::createItem(PLAIN, 1));
    world->openTrade(true);
    Container* bag = ContainerRegistry::getInstance()->newContainer(0);
    bag->capacity = 8;
    bag->itemId = CONTAINER;
    bag->name = "bag";
    bag->addItem(Item::createItem(COINS, 3));
    world->openContainer(0);
    ASSERT_EQ(world->m_containerWindows.size(), 1u);

    SideButtonsPanel& side = world->m_sideButtons;
    const struct {
        const char* name;
        zuntStackPanelWindow* window;
    } windows[] = {
        {"Skills", &side.m_skillsWindow}, {"Battle", &side.m_battleWindow},
        {"VIP", &side.m_vipWindow},       {"NPC Trade", &world->m_shop},
        {"Trade", &world->m_trade},       {"bag", world->m_containerWindows[0]},
    };
    // One at a time at the top of the lower column, so each lies on the screen.
    for (const auto& w : windows)
        w.window->m_window.SetVisible(false);
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        zuntStackPanelWindow& window = *w.window;
        window.m_window.SetVisible(true);
        window.restore();
        paint();
        ASSERT_NE(shownContent(window.m_window, window.m_window.m_titlePanel), nullptr) << "restored";

        zuntStackPanelWindow::onMinimizeClick(nullptr, &window.m_minimizeButton);
        paint();
        EXPECT_EQ(window.m_window.GetHeight(), 0);
        const tovelContainer* shown = shownContent(window.m_window, window.m_window.m_titlePanel);
        EXPECT_EQ(shown, nullptr) << (shown ? shown->m_kind : "");

        zuntStackPanelWindow::onRestoreClick(nullptr, &window.m_minimizeButton);
        paint();
        EXPECT_EQ(window.m_window.GetHeight(), window.getDefaultHeight());
        EXPECT_NE(shownContent(window.m_window, window.m_window.m_titlePanel), nullptr) << "restored again";
        window.m_window.SetVisible(false);
    }
}
