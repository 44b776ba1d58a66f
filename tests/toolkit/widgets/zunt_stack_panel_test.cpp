/*
 * Checks a column that stacks side-panel windows from the top down, and the windows' own minimise,
 * restore and close. The column's item list decides the order, and a relayout turns that order and
 * the heights of the visible windows into positions. Drags are sent as real mouse events through
 * the desktop, so they also cover the toolkit's global drag state. The windows report closing, and
 * the sidebar hook reports being called, in one shared log whose sequence is compared. The skin
 * has to be loaded before the windows are built.
 */
#include "toolkit/widgets/zunt_stack_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/widget_fixture.h"
#include "toolkit/widgets/skin.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"

using namespace toolkit_test;

namespace {

// Shared because the sidebar hook is a plain function that cannot reach the fixture; SetUp empties
// it for each test.
std::vector<std::string>& log()
{
    static std::vector<std::string> entries;
    return entries;
}

// A side-panel window with its own default height that logs its closing and hides itself, as the
// skills window does.
class RecordingWindow : public zuntStackPanelWindow {
public:
    // The name doubles as the caption, which is what order() reads. The height is both the
    // starting height and the one a restore goes back to.
    RecordingWindow(const std::string& name, float height) : m_name(name), m_default(height)
    {
        m_window.SetCaption(name);
        m_window.SetHeight(height);
    }
    float getDefaultHeight() override { return m_default; }
    void onClose() override
    {
        // Logged from inside close(), so the expected "close A" followed by "sidebar" shows that
        // the window closes before the sidebar is laid out again.
        log().push_back("close " + m_name);
        m_window.SetVisible(false);
    }

    std::string m_name;
    float m_default;
};

// It only logs and moves nothing, so any new positions the tests see come from the window and its
// column, not from this hook.
void relayoutSidebar()
{
    log().push_back("sidebar");
}

// The column at (600, 0), 168 wide and 500 high, with the skin loaded (made before the windows, as
// the game world is): window frames 4 at the sides and below, 17 on top. Windows A (50), B (80) and
// C (30) are 71, 101 and 51 high in all.
class StackPanelTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        log().clear();
        skin.load();
        zuntStackPanelWindow::m_relayoutSidebarHook = relayoutSidebar;
        column.SetWidth(168);
        column.SetHeight(500);
        column.SetPosition(600, 0);
        desktop.AddChild(&column);
        for (auto* w : {&a, &b, &c})
            column.AddChild(&w->m_window);
    }
    void TearDown() override
    {
        // The hook is static and would outlive this fixture. The windows then leave the column,
        // with the queue applied at once, before the desktop is cleared.
        zuntStackPanelWindow::m_relayoutSidebarHook = nullptr;
        for (auto* w : {&a, &b, &c})
            column.RemoveChildLater(&w->m_window);
        column.ApplyPendingRemovals();
        clearDesktop();
        skin.unload();
        WidgetTest::TearDown();
    }

    // Hidden windows are included, since they keep their place in the list; "BAC" means B is on
    // top.
    std::string order()
    {
        std::string out;
        for (tovelContainer* item : column.m_items)
            out += item->GetCaption();
        return out;
    }
    // Given by window and not by position: {101, 0, 172} means that A lies below B.
    std::vector<float> tops() { return {a.m_window.GetY(), b.m_window.GetY(), c.m_window.GetY()}; }

    // Loaded before the windows are made; SetUp loads it again after the toolkit state's reset.
    struct SkinFirst {
        // Members are built in the order they are declared, so skinFirst has to stay above the
        // windows; moved below them, it would load the skin too late.
        SkinFirst() { skin.load(); }
    } skinFirst;
    zuntStackPanel column;
    RecordingWindow a{"A", 50}, b{"B", 80}, c{"C", 30};
};

TEST_F(StackPanelTest, ColumnAndWindowDefaults)
{
    EXPECT_STREQ(column.m_kind, "zuntStackPanel");
    EXPECT_EQ(column.m_itemHeight, 0);
    EXPECT_FALSE(column.m_itemsUnfocusable);
    EXPECT_TRUE(a.m_window.IsFocusable());
    EXPECT_EQ(order(), "ABC");
    // Each top is the sum of the full heights above it: 71 for A, then 71 + 101 = 172, and C's 51
    // brings the total to 223.
    EXPECT_EQ(tops(), (std::vector<float>{0, 71, 172}));
    EXPECT_DOUBLE_EQ(column.m_totalHeight, 223);
    // With a frame of 4 on each side, 160 fills the column's 168.
    EXPECT_FLOAT_EQ(a.m_window.GetWidth(), 160);

    zuntStackPanelWindow plain;
    EXPECT_FLOAT_EQ(plain.m_window.GetWidth(), 160);
    EXPECT_FLOAT_EQ(plain.m_window.GetHeight(), 0);
    EXPECT_FLOAT_EQ(plain.getDefaultHeight(), 0);
    EXPECT_EQ(plain.m_panel.GetParent(), nullptr);  // the subclass adds and sizes it
    // The buttons are 12 wide and sit against the right edge of the 160: close at 160 - 12 = 148,
    // minimise at 148 - 12 = 136. The entry number picks the same place in the normal and the
    // pressed icon arrays.
    struct Button {
        tovelButton* button;
        float x;
        int entry;
        tovelMouseCallback onClick;
    } buttons[] = {{&plain.m_closeButton, 148, 23, zuntStackPanelWindow::onCloseClick},
                   {&plain.m_minimizeButton, 136, 24, zuntStackPanelWindow::onMinimizeClick}};
    EXPECT_EQ(plain.m_window.m_titlePanel.m_children,
              (std::vector<tovelContainer*>{&plain.m_window.m_titlePanel.m_scrollbar, &plain.m_closeButton,
                                            &plain.m_minimizeButton}));
    for (const Button& t : buttons) {
        SCOPED_TRACE(t.entry);
        EXPECT_FLOAT_EQ(t.button->GetX(), t.x);
        EXPECT_FLOAT_EQ(t.button->GetY(), 2);
        EXPECT_FLOAT_EQ(t.button->GetWidth(), 12);
        EXPECT_FLOAT_EQ(t.button->GetHeight(), 12);
        EXPECT_EQ(t.button->GetCaption(), "");
        // The click callbacks belong to no object, so the button's user data is their way back to
        // the window.
        EXPECT_EQ(t.button->GetUserData(), &plain);
        EXPECT_EQ(t.button->m_skin, &skin.m_iconButtons[t.entry]);
        EXPECT_EQ(t.button->m_highlightSkin, &skin.m_iconButtonsPressed[t.entry]);
        EXPECT_EQ(t.button->m_onClick, t.onClick);
    }
}

// A press on A's title strip at (610, 15), then moves by dy / 2 and dy and a release there; the
// window follows the pointer, so dy is where it would land. -1: a hidden window, not looked at.
TEST_F(StackPanelTest, DraggingReordersAroundTheGap)
{
    // B is 101 high, so A passes it with its top at 50 but not at 49. C's middle is at 101 + 25.5
    // = 126.5 when it follows B, so 127 passes both; with B hidden, C starts at 0 and 25 is
    // enough. A's top stays within 0 and 223 - 71 = 152, however far the pointer goes.
    struct Case {
        const char* name;
        float dy;
        bool hideB;
        std::string liveOrder;
        float liveTop;  // A while the button is still down
        std::string finalOrder;
        std::vector<float> finalTops;  // A, B, C
    } cases[] = {
        {"less than half of B", 49, false, "ABC", 49, "ABC", {0, 71, 172}},
        {"half of B", 50, false, "BAC", 50, "BAC", {101, 0, 172}},
        {"past C's half", 127, false, "BCA", 127, "BCA", {152, 0, 101}},
        {"above the top", -13, false, "ABC", 0, "ABC", {0, 71, 172}},
        {"below the bottom", 470, false, "BCA", 152, "BCA", {152, 0, 101}},
        {"hidden B keeps its place and takes no room", 25, true, "BCA", 25, "BCA", {51, -1, 0}},
        {"hidden B, not past C's half", 24, true, "BAC", 24, "BAC", {0, -1, 71}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // The previous case left its own order behind, so the list is put back directly and
        // relaid; B's visibility is set in both directions for the same reason.
        column.m_items = {&a.m_window, &b.m_window, &c.m_window};
        b.m_window.SetVisible(!t.hideB);
        column.Relayout();
        // A is at the top of the column and its title strip is 17 high, so y 15 falls on the
        // strip.
        send(TOVEL_MOUSEDOWN, 610, 15);
        ASSERT_EQ(column.m_draggedChild, &a.m_window);
        ASSERT_EQ(tovelGlobalState::m_dragParent, &column);
        // Two moves, so that a window can be passed on the way: with dy 127 the first move, to
        // 63.5, passes B and the second passes C.
        send(TOVEL_MOUSEMOVE, 610, 15 + t.dy / 2);
        send(TOVEL_MOUSEMOVE, 610, 15 + t.dy);
        EXPECT_EQ(order(), t.liveOrder);
        EXPECT_FLOAT_EQ(a.m_window.GetY(), t.liveTop);
        EXPECT_EQ(tovelGlobalState::m_focusedObject, &a.m_window);
        // The child list and the item list are separate: A is raised to the end of the first even
        // when the second still reads "ABC".
        EXPECT_EQ(column.m_children.back(), &a.m_window);  // raised above its siblings
        // Until now A stayed under the pointer; the release drops it into its slot, so a top of 50
        // becomes 101, right below B.
        send(TOVEL_MOUSEUP, 610, 15 + t.dy);
        EXPECT_EQ(column.m_draggedChild, nullptr);
        EXPECT_FALSE(a.m_window.m_beingDragged);
        EXPECT_EQ(order(), t.finalOrder);
        std::vector<float> found = tops();
        for (size_t i = 0; i < found.size(); ++i) {
            // A negative value marks the hidden window, whose position is left unchecked.
            if (t.finalTops[i] >= 0) {
                EXPECT_FLOAT_EQ(found[i], t.finalTops[i]) << "ABC"[i];
            }
        }
    }
}

// Regression: a release outside the column never reached it, so the drag went on with the button up.
TEST_F(StackPanelTest, ReleaseOutsideTheColumnEndsTheDragAndReStacks)
{
    send(TOVEL_MOUSEDOWN, 610, 15);
    // The pointer moves 60 down, past the 50 needed to pass B, so A's top is 60 and the order
    // changes before the release.
    send(TOVEL_MOUSEMOVE, 610, 75);
    EXPECT_EQ(order(), "BAC");
    EXPECT_FLOAT_EQ(a.m_window.GetY(), 60);
    // x 300 is left of the column, which starts at 600, so the release reaches it only because it
    // is the drag parent.
    send(TOVEL_MOUSEUP, 300, 75);
    EXPECT_EQ(column.m_draggedChild, nullptr);
    EXPECT_EQ(tovelGlobalState::m_dragParent, nullptr);
    EXPECT_FALSE(a.m_window.m_beingDragged);
    EXPECT_EQ(tops(), (std::vector<float>{101, 0, 172}));
    // Later moves over the column move nothing.
    send(TOVEL_MOUSEMOVE, 610, 200);
    EXPECT_EQ(tops(), (std::vector<float>{101, 0, 172}));
}

TEST_F(StackPanelTest, EndChildDragWithoutADragWarnsAndReStacks)
{
    // Moved out of its slot on purpose: its return to 0 shows that the column stacks its windows
    // again even when it only has a warning to give.
    a.m_window.SetPosition(0, 300);
    testing::internal::CaptureStdout();
    column.EndChildDrag();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: stopping dragging child without child being dragged\n");
    EXPECT_EQ(tops(), (std::vector<float>{0, 71, 172}));
    // Moves and releases without a drag are ordinary panel input.
    EXPECT_FALSE(send(TOVEL_MOUSEMOVE, 610, 100));
}

TEST_F(StackPanelTest, MinimiseRestoreAndClose)
{
    // The order of these values matters: the check of B's panel below uses "less than
    // CLICK_B_MINIMIZE" for the steps before B is minimised.
    enum Act { MINIMIZE_A, CLICK_A_MINIMIZE, CLICK_B_MINIMIZE, CLICK_A_CLOSE, RESTORE_B_WITHOUT_HOOK };
    // The steps build on each other, so they cannot be reordered. A minimised window keeps its
    // frame, 17 + 4 = 21: with A minimised, B is at 21 and C at 21 + 101 = 122; with B minimised
    // instead, C is at 71 + 21 = 92. A closed window takes no room, which moves B up to 0.
    struct Step {
        const char* what;
        Act act;
        float heightOfA;
        int entryOfA;  // the look of A's minimise button
        tovelMouseCallback onClickOfA;
        std::vector<float> tops;
        std::vector<std::string> log;
    } steps[] = {
        {"minimise A", MINIMIZE_A, 0, 26, zuntStackPanelWindow::onRestoreClick, {0, 21, 122}, {"sidebar"}},
        {"restore A by its button",
         CLICK_A_MINIMIZE,
         50,
         24,
         zuntStackPanelWindow::onMinimizeClick,
         {0, 71, 172},
         {"sidebar"}},
        {"minimise B by its button",
         CLICK_B_MINIMIZE,
         50,
         24,
         zuntStackPanelWindow::onMinimizeClick,
         {0, 71, 92},
         {"sidebar"}},
        {"close A by its button",
         CLICK_A_CLOSE,
         50,
         24,
         zuntStackPanelWindow::onMinimizeClick,
         {0, 0, 21},
         {"close A", "sidebar"}},
        {"without the game world's hook only the column re-stacks",
         RESTORE_B_WITHOUT_HOOK,
         50,
         24,
         zuntStackPanelWindow::onMinimizeClick,
         {0, 0, 101},
         {}},
    };
    // The rectangle is read at the moment of the click, so the pointer finds the button wherever
    // earlier steps have moved its window.
    auto clickOn = [this](tovelButton& button) {
        const tovelRect& r = button.m_clipRect;
        click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        log().clear();
        switch (s.act) {
        case MINIMIZE_A: a.minimize(); break;
        case CLICK_A_MINIMIZE: clickOn(a.m_minimizeButton); break;
        case CLICK_B_MINIMIZE: clickOn(b.m_minimizeButton); break;
        case CLICK_A_CLOSE: clickOn(a.m_closeButton); break;
        case RESTORE_B_WITHOUT_HOOK:
            // It stays unset for the rest of the test, which is why this step comes last and
            // expects an empty log.
            zuntStackPanelWindow::m_relayoutSidebarHook = nullptr;
            b.restore();
            break;
        }
        // Closing only hides the window, so A still has its 50 in the steps after it.
        EXPECT_FLOAT_EQ(a.m_window.GetHeight(), s.heightOfA);
        // The content goes with the height: nothing of it shows in the frame under the title.
        EXPECT_EQ(a.m_panel.IsVisible(), s.heightOfA > 0);
        EXPECT_EQ(b.m_panel.IsVisible(), s.act < CLICK_B_MINIMIZE || s.act == RESTORE_B_WITHOUT_HOOK);
        // One button serves both ways: minimising swaps its icons and its callback for the
        // restoring ones, and restoring swaps them back.
        EXPECT_EQ(a.m_minimizeButton.m_skin, &skin.m_iconButtons[s.entryOfA]);
        EXPECT_EQ(a.m_minimizeButton.m_highlightSkin, &skin.m_iconButtonsPressed[s.entryOfA]);
        EXPECT_EQ(a.m_minimizeButton.m_onClick, s.onClickOfA);
        EXPECT_EQ(tops(), s.tops);
        EXPECT_EQ(log(), s.log);
    }
}

TEST_F(StackPanelTest, WindowOutsideAColumnOnlySkipsTheReStack)
{
    RecordingWindow loose("L", 40);
    // Its parent is the desktop and not a column, so there is nothing to stack, yet each of the
    // three calls still reaches the sidebar hook.
    desktop.AddChild(&loose.m_window);
    loose.minimize();
    EXPECT_FLOAT_EQ(loose.m_window.GetHeight(), 0);
    loose.restore();
    EXPECT_FLOAT_EQ(loose.m_window.GetHeight(), 40);
    loose.close();
    EXPECT_EQ(log(), (std::vector<std::string>{"sidebar", "sidebar", "close L", "sidebar"}));
    // The window is a local, so it has to be off the desktop before the test body ends.
    desktop.RemoveChildLater(&loose.m_window);
    desktop.ApplyPendingRemovals();
}

TEST_F(StackPanelTest, FitToContents)
{
    // The height is the smaller of the maximum and the windows' total of 223: 500 gives 223, while
    // 100 stays 100.
    struct Case {
        int maximum;
        float height;
    } cases[] = {{100, 100}, {223, 223}, {500, 223}, {0, 0}};
    for (const Case& t : cases) {
        column.fitToContents(t.maximum);
        EXPECT_FLOAT_EQ(column.GetHeight(), t.height) << t.maximum;
    }
    // Shorter than its windows, the column scrolls them.
    column.fitToContents(100);
    paint();
    EXPECT_TRUE(column.m_scrollbar.IsVisible());
}

TEST_F(StackPanelTest, BlackFillEndsAtTheLastWindowAndAHiddenColumnPaintsNothing)
{
    struct Case {
        const char* name;
        float height;
        bool visible;
        // The bottom edge is the smaller of the column's height and the 223 its windows take up;
        // the right edge is 600 + 168 = 768.
        std::vector<float> fill;  // left, right, top, bottom; empty: no fill
    } cases[] = {
        {"taller than its windows", 500, true, {600, 768, 0, 223}},
        {"shorter than its windows", 150, true, {600, 768, 0, 150}},
        {"hidden", 500, false, {}},
    };
    // With the panel's ordinary background off, the first rectangle painted is the black fill
    // itself.
    column.SetBackgroundEnabled(false);
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        column.SetHeight(t.height);
        column.SetVisible(t.visible);
        paint();
        std::vector<Call> rects = callsOf("rect");
        if (t.fill.empty()) {
            // Not one rectangle may appear, so the windows inside a hidden column must stay
            // unpainted too.
            EXPECT_TRUE(rects.empty());
            continue;
        }
        // Stops the test here if nothing was painted, since front() on an empty vector is
        // undefined.
        ASSERT_FALSE(rects.empty());
        expectCall(rects.front(), t.fill[0], t.fill[1], t.fill[2], t.fill[3]);
        expectColour(rects.front().colour, 0, 0, 0, 1);
    }
}

}  // namespace
