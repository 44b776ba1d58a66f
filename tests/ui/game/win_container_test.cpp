/*
 * Checks the container window built over a container from the registry: its size and slot grid,
 * its title and icon, and what its close button sends. A test first fills a container through
 * openContainer, then constructs winContainer_t on it, because the constructor already lays out
 * the slots and takes the caption and icon from those fields. Drawing is checked by calling the
 * paint callback directly and reading the calls recorded by engine. What goes to the server is
 * collected under the label given to step and compared after finish().
 */
#include "ui/game/win_container.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/game/slot_fixture.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/widgets/skin.h"
#include "toolkit/widgets/zunt_stack_panel.h"
#include "ui/game/item_panel.h"
#include "world/container.h"
#include "world/container_registry.h"
#include "world/item.h"

using namespace slot_test;

namespace {

using WinContainerTest = SlotWorldTest;

// Sets the capacity, item id and name before the caller builds a window on the container, since
// the window has its slots, icon and caption as soon as it is constructed. The caller gets the
// registry's pointer and does not delete it.
Container* openContainer(int index, int capacity, uint16_t itemId, const std::string& name)
{
    Container* c = ContainerRegistry::getInstance()->newContainer(index);
    c->capacity = capacity;
    c->itemId = itemId;
    c->name = name;
    return c;
}

}  // namespace

// One slot per place of the capacity (not of the items), four to a row 36 px apart; the window
// shows at most three rows and its content panel scrolls the rest.
TEST_F(WinContainerTest, HeightsAndTheSlotGridFollowTheCapacity)
{
    struct Case {
        int capacity;
        float height;
        float content;
    };
    // The height is 4 + 36 x rows, with rows counted up to 3, and the content height uses the full
    // row count. Capacity 5 needs 2 rows, so both are 76. Capacity 20 needs 5 rows: the content is
    // 4 + 5 x 36 = 184, while the window stops at 4 + 3 x 36 = 112. Capacity 0 leaves just the 4
    // px margin.
    const Case cases[] = {{0, 4, 4},   {1, 40, 40},   {4, 40, 40},   {5, 76, 76},
                          {8, 76, 76}, {9, 112, 112}, {20, 112, 184}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        Container* bag = openContainer(3, c.capacity, CONTAINER, "bag");
        // A single item in a larger container shows that the slots are counted from the capacity.
        // With capacity 0 there is no place to put one.
        if (c.capacity > 0)
            bag->addItem(Item::createItem(COINS, 2));
        winContainer_t w(world.get(), bag, 3);
        EXPECT_EQ(w.getDefaultHeight(), c.height);
        EXPECT_EQ(w.m_window.GetHeight(), c.height);
        EXPECT_EQ(w.m_window.GetWidth(), 160);
        EXPECT_EQ(w.m_panel.GetParent(), &w.m_window);
        EXPECT_EQ(w.m_panel.GetX(), 0);
        EXPECT_EQ(w.m_panel.GetY(), 0);
        EXPECT_EQ(w.m_panel.GetWidth(), 160);
        EXPECT_EQ(w.m_panel.GetHeight(), c.height);
        EXPECT_EQ(w.m_panel.m_contentWidth, 160);
        EXPECT_EQ(w.m_panel.m_contentHeight, c.content);
        EXPECT_FALSE(w.m_panel.m_backgroundEnabled);
        // Must stop the test on a mismatch, because the loop below indexes m_slots up to the
        // capacity.
        ASSERT_EQ(w.m_slots.size(), static_cast<size_t>(c.capacity));
        for (int i = 0; i < c.capacity; ++i) {
            ItemPanel* s = w.m_slots[static_cast<size_t>(i)];
            EXPECT_EQ(s->GetParent(), &w.m_panel);
            // The last column starts at 5 + 3 x 36 = 113 and ends at 145, inside the window's
            // width of 160.
            EXPECT_EQ(s->GetX(), 5 + (i % 4) * 36);
            EXPECT_EQ(s->GetY(), 4 + (i / 4) * 36);
            EXPECT_EQ(s->GetWidth(), 32);
            EXPECT_EQ(s->GetHeight(), 32);
            EXPECT_EQ(s->m_gameWorld, world.get());
            EXPECT_EQ(s->m_skin, &skin.m_itemSlot);
            EXPECT_EQ(s->m_container, bag);
            EXPECT_EQ(s->m_index, i);
            // The slot's position is made from the container index 3 and the slot number, and the
            // stack position repeats the slot number.
            EXPECT_EQ(s->m_position, slotPos(3, i));
            EXPECT_EQ(s->m_stackPos, i);
        }
        // Slot 5 is column 1 of row 1, so 5 + 36 = 41 and 4 + 36 = 40. These plain numbers check
        // the grid independently of the formula above.
        if (c.capacity > 5) {
            EXPECT_EQ(w.m_slots[5]->GetX(), 41);
            EXPECT_EQ(w.m_slots[5]->GetY(), 40);
        }
        if (c.capacity > 0) {
            EXPECT_EQ(w.m_slots[0]->getItem(), bag->getItem(0));
        }
        EXPECT_EQ(w.m_index, 3);
        EXPECT_EQ(w.m_container, bag);
    }
    finish();
}

TEST_F(WinContainerTest, TitleIsTheNameAsReceivedWithTheContainerIcon)
{
    // The byte \xe4 followed by a space is not valid UTF-8, so a change of encoding would show up
    // in the comparison as well.
    const std::string name =
        "Look (Shift)\xe4 %s";  // a name that translation would change or a format would read
    Container* bag = openContainer(0, 4, CONTAINER, name);
    winContainer_t w(world.get(), bag, 0);
    EXPECT_EQ(w.m_window.GetCaption(), name);
    EXPECT_EQ(w.m_iconPanel.GetParent(), &w.m_window.m_titlePanel);
    EXPECT_EQ(w.m_iconPanel.GetX(), 2);
    EXPECT_EQ(w.m_iconPanel.GetY(), 2);
    EXPECT_EQ(w.m_iconPanel.GetWidth(), 12);
    EXPECT_EQ(w.m_iconPanel.GetHeight(), 12);
    EXPECT_FALSE(w.m_iconPanel.m_backgroundEnabled);
    EXPECT_EQ(w.m_iconPanel.m_onPaint, winContainer_t::paintIcon);
    ASSERT_NE(w.m_iconItem, nullptr);
    // paintIcon is called without a window object, so the panel handed to it has to carry the
    // item.
    EXPECT_EQ(w.m_iconPanel.GetUserData(), w.m_iconItem);
    EXPECT_EQ(w.m_iconItem->getId(), CONTAINER);
    EXPECT_EQ(w.m_iconItem->getCount(), 1);
    finish();
}

// The icon fits the 12-pixel strip (scale 12 / (32 x the larger of width and height)) and is drawn
// without the toolkit's clipping; an id without a type, or a type without size, draws nothing.
TEST_F(WinContainerTest, IconScalesToTheStripAndSkipsWhatCannotBeDrawn)
{
    struct Case {
        const char* name;
        uint16_t id;
        int blits;
        float size;
    };
    // A one-cell item is scaled by 12 / 32, giving one blit of 12 px. A two by two item is scaled
    // by 12 / 64, so its four 32 px cells come out at 6 px and together still fill the strip.
    const Case cases[] = {
        {"one cell", CONTAINER, 1, 12},
        {"two by two cells", BIG, 4, 6},
        {"an unknown id", UNKNOWN_ID, 0, 0},
        {"a type of width 0", FLAT, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        std::unique_ptr<winContainer_t> w(
            new winContainer_t(world.get(), openContainer(0, 4, c.id, "box"), 0));
        testing::internal::GetCapturedStdout();
        // The arguments are left, right, top and bottom, a square of 12 px. The fractions are
        // chosen so that cutting them off (702, 52) differs from rounding (703, 53).
        tovelRect rect(702.7f, 714.7f, 52.9f, 64.9f);
        // Forgets what was recorded during construction, so that calls[0] is the first call made
        // by paintIcon itself.
        engine->clearCalls();
        winContainer_t::paintIcon(&rect, &rect, &w->m_iconPanel);
        ASSERT_FALSE(engine->calls.empty());
        // The clipping is reset even in the cases where nothing is drawn afterwards.
        EXPECT_EQ(engine->calls[0].kind, RecordedCall::RESET_CLIPPING);
        const std::vector<RecordedCall> blits = engine->callsOf(RecordedCall::STRETCH_BLIT);
        EXPECT_EQ(blits.size(), static_cast<size_t>(c.blits));
        for (const RecordedCall& b : blits) {
            EXPECT_EQ(b.w, c.size);
            EXPECT_EQ(b.h, c.size);
        }
        if (c.blits == 1) {
            EXPECT_EQ(blits[0].x, 702);
            EXPECT_EQ(blits[0].y, 52);
        }
        EXPECT_EQ(engine->countOf(RecordedCall::BLIT), 0);
    }
    finish();
}

// The close button asks the server to close the container and leaves the window in its column.
TEST_F(WinContainerTest, CloseSendsTheRequestAndKeepsTheWindow)
{
    zuntStackPanel column;
    column.SetWidth(176);
    column.SetHeight(400);
    world->m_desktop.AddChild(&column);
    column.SetPosition(624, 0);
    winContainer_t w(world.get(), openContainer(2, 4, CONTAINER, "bag"), 2);
    column.AddChild(&w.m_window);
    step("close", [&] { click(&w.m_closeButton, 1); });
    EXPECT_EQ(w.m_window.GetParent(), &column);
    EXPECT_TRUE(w.m_window.IsVisible());
    EXPECT_EQ(w.m_window.GetHeight(), 40);
    // RemoveChildLater only queues the removal, so ApplyPendingRemovals has to follow. Both
    // widgets are locals that their parents hold by pointer, so they are detached before they go
    // out of scope, the window from the column first and then the column from the desktop.
    column.RemoveChildLater(&w.m_window);
    column.ApplyPendingRemovals();
    world->m_desktop.RemoveChildLater(&column);
    world->m_desktop.ApplyPendingRemovals();
    finish();
    // The request ends in 02, the index the container was opened with.
    EXPECT_EQ(sent["close"], std::vector<std::string>{"8702"});
}
