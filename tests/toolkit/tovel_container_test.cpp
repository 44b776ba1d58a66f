#include "toolkit/tovel_container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_recorder.h"
#include "toolkit/tovel_list.h"

using namespace toolkit_test;

namespace {

// Every callback of these tests logs "<event>:<widget caption>@<x>,<y>".
std::vector<std::string>& log()
{
    static std::vector<std::string> entries;
    return entries;
}

void logCall(const char* what, tovelPoint* p, tovelContainer* sender)
{
    log().push_back(std::string(what) + ":" + sender->GetCaption() + "@" + std::to_string(int(p->x)) + "," +
                    std::to_string(int(p->y)));
}
void onClick(tovelPoint* p, tovelContainer* s)
{
    logCall("click", p, s);
}
void onDown(tovelPoint* p, tovelContainer* s)
{
    logCall("down", p, s);
}
void onUp(tovelPoint* p, tovelContainer* s)
{
    logCall("up", p, s);
}

// A widget that records the translation and the caption when it paints.
class PaintProbe : public tovelContainer {
public:
    void Paint() override
    {
        if (!m_visible)
            return;
        record("paint", tovelGlobalState::m_translation.x, tovelGlobalState::m_translation.y, 0, 0, nullptr,
               m_caption);
        tovelContainer::Paint();
    }
};

// A focusable widget that moves the focus to its tab successor on Tab, as panels and buttons do.
class TabWidget : public PaintProbe {
public:
    TabWidget() { m_focusable = true; }
    bool HandleEvent(int type, void* data, void* caller, void* extra) override
    {
        if (type == TOVEL_KEYPRESS) {
            ++keys;
            if (*static_cast<char*>(data) == 9 && m_tabNext) {
                m_tabNext->TakeFocus(nullptr);
                return true;
            }
        }
        return tovelContainer::HandleEvent(type, data, caller, extra);
    }
    int keys = 0;
};

// A window-like widget that offers every event to its first child (its title) before its own dispatch.
class ForwardingWindow : public tovelContainer {
public:
    bool HandleEvent(int type, void* data, void* caller, void* extra) override
    {
        if (type == TOVEL_KEYPRESS)
            ++keys;
        if (!m_children.empty() && m_children.front()->HandleEvent(type, data, caller, extra))
            return true;
        return tovelContainer::HandleEvent(type, data, caller, extra);
    }
    int keys = 0;
};

class ContainerTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        log().clear();
        desktop.SetWidth(800);
        desktop.SetHeight(600);
    }

    bool send(int type, float x, float y)
    {
        tovelPoint p(x, y);
        return desktop.SendEvent(type, &p);
    }
    bool key(char c) { return desktop.SendEvent(TOVEL_KEYPRESS, &c); }
    bool click(float x, float y)
    {
        send(TOVEL_MOUSEDOWN, x, y);
        return send(TOVEL_MOUSEUP, x, y);
    }

    // A child of the given parent, placed and named.
    template <class T = tovelContainer>
    std::unique_ptr<T> make(tovelContainer& parent, const char* name, float x, float y, float w, float h,
                            const char* kind = "Panel")
    {
        auto w_ = std::make_unique<T>();
        std::strcpy(w_->m_kind, kind);
        w_->SetCaption(name);
        w_->SetWidth(w);
        w_->SetHeight(h);
        w_->SetPosition(x, y);
        parent.AddChild(w_.get());
        return w_;
    }

    tovelContainer desktop;
};

void expectRect(const tovelRect& r, float l, float rt, float t, float b)
{
    EXPECT_FLOAT_EQ(r.left, l);
    EXPECT_FLOAT_EQ(r.right, rt);
    EXPECT_FLOAT_EQ(r.top, t);
    EXPECT_FLOAT_EQ(r.bottom, b);
}

TEST_F(ContainerTest, ConstructorDefaults)
{
    tovelContainer w;
    expectRect(w.m_rect, 0, 32, 0, 32);
    expectRect(w.m_clipRect, 0, 32, 0, 32);
    EXPECT_STREQ(w.m_kind, "Container");
    EXPECT_EQ(w.m_fontName, "system");
    EXPECT_EQ(w.m_fontSize, 10);
    EXPECT_TRUE(w.IsVisible());
    EXPECT_TRUE(w.IsEnabled());
    EXPECT_FALSE(w.IsFocusable());
    EXPECT_EQ(w.GetParent(), nullptr);
    EXPECT_FLOAT_EQ(w.m_textColor.r + w.m_textColor.g + w.m_textColor.b + w.m_textColor.a, 4);
}

TEST_F(ContainerTest, LayoutFollowsInsetsScrollAndAncestorClips)
{
    auto panel = make(desktop, "panel", 100, 50, 200, 100);
    panel->m_leftInset = 4;
    panel->m_topInset = 17;
    panel->m_scrollOffset = tovelPoint(0, 40);
    auto child = make(*panel, "child", 10, 50, 300, 20);
    // Rect of a widget with insets counts the left inset twice and the top inset for the bottom too.
    expectRect(panel->m_rect, 100, 308, 50, 184);
    // Scrolled by 40: a child at y 50 lies 10 below the top of the client area.
    expectRect(child->m_rect, 114, 414, 77, 97);
    // Cut by the panel on the right.
    expectRect(child->m_clipRect, 114, 308, 77, 97);

    // Moving the panel re-lays-out its subtree.
    panel->SetPosition(0, 0);
    expectRect(child->m_rect, 14, 314, 27, 47);

    // A root at a negative position is cut at 0 on the left and top only.
    tovelContainer root;
    root.SetWidth(50);
    root.SetHeight(40);
    root.SetPosition(-10, -5);
    expectRect(root.m_rect, -10, 40, -5, 35);
    expectRect(root.m_clipRect, 0, 40, 0, 35);

    // A child outside its parent's visible part has an empty clip rectangle.
    auto outside = make(*panel, "outside", 500, 0, 20, 20);
    EXPECT_GE(outside->m_clipRect.left, outside->m_clipRect.right);
    panel->RemoveChildLater(child.get());
    panel->RemoveChildLater(outside.get());
    panel->ApplyPendingRemovals();
}

TEST_F(ContainerTest, PointsOnTheClipEdgeAreOutside)
{
    struct Case {
        float x, y;
        bool taken;
    } cases[] = {{0, 16, false}, {32, 16, false}, {16, 0, false}, {16, 32, false},
                 {1, 16, true},  {31, 16, true},  {16, 1, true},  {16, 31, true}};
    for (const Case& c : cases) {
        tovelContainer root;
        tovelContainer w;
        w.m_focusable = true;
        root.AddChild(&w);
        tovelPoint p(c.x, c.y);
        EXPECT_EQ(root.SendEvent(TOVEL_MOUSEDOWN, &p), c.taken) << c.x << "," << c.y;
        EXPECT_EQ(tovelGlobalState::m_focusedObject == &w, c.taken) << c.x << "," << c.y;
        tovelGlobalState::m_focusedObject = nullptr;
    }
}

TEST_F(ContainerTest, TopmostDeepestWidgetGetsTheEventFirst)
{
    auto back = make(desktop, "back", 0, 0, 200, 200);
    auto front = make(desktop, "front", 50, 50, 200, 200);
    auto inner = make(*front, "inner", 10, 10, 20, 20);
    for (auto* w : {back.get(), front.get(), inner.get()})
        w->SetOnClick(onClick);

    EXPECT_TRUE(click(65, 65));  // inside inner (abs 60..80)
    EXPECT_TRUE(click(100, 100));  // front, outside inner
    EXPECT_TRUE(click(20, 20));  // only back
    EXPECT_FALSE(click(500, 500));  // desktop only: a plain container consumes nothing
    std::vector<std::string> expected = {"click:inner@5,5", "click:front@50,50", "click:back@20,20"};
    EXPECT_EQ(log(), expected);

    // Client coordinates include the scroll offset.
    log().clear();
    front->m_scrollOffset = tovelPoint(0, 100);
    front->SetPosition(50, 50);
    click(100, 100);
    EXPECT_EQ(log(), std::vector<std::string>{"click:front@50,150"});
    desktop.RemoveChildLater(back.get());
    desktop.RemoveChildLater(front.get());
    desktop.ApplyPendingRemovals();
}

TEST_F(ContainerTest, HiddenAndDisabledSubtreesTakeNoEvents)
{
    auto panel = make<PaintProbe>(desktop, "panel", 0, 0, 200, 200);
    auto button = make<PaintProbe>(*panel, "button", 10, 10, 50, 50);
    button->SetOnClick(onClick);

    panel->SetEnabled(false);
    EXPECT_FALSE(click(20, 20));
    panel->SetEnabled(true);
    panel->SetVisible(false);
    EXPECT_FALSE(click(20, 20));
    EXPECT_TRUE(log().empty());

    // Hidden: not painted; disabled: painted.
    installEngineHooks();
    desktop.Paint();
    EXPECT_TRUE(callsOf("paint").empty());
    panel->SetVisible(true);
    panel->SetEnabled(false);
    desktop.Paint();
    EXPECT_EQ(callsOf("paint").size(), 2u);
    desktop.RemoveChildLater(panel.get());
    desktop.ApplyPendingRemovals();
}

TEST_F(ContainerTest, ChildOutsideItsParentsVisiblePartTakesNoEvents)
{
    auto panel = make(desktop, "panel", 0, 0, 100, 100);
    // Laid out at 150..190, beyond the panel's right side: its clip rectangle is empty.
    auto outside = make(*panel, "outside", 150, 10, 40, 40);
    outside->SetOnClick(onClick);
    outside->m_focusable = true;
    EXPECT_FALSE(click(160, 20));
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(tovelGlobalState::m_focusedObject, nullptr);
}

TEST_F(ContainerTest, MouseUpNearTheMouseDownBecomesAClick)
{
    struct Case {
        float dx, dy;
        const char* expected;
    } cases[] = {
        {2, 2, "click:w@12,12"}, {-2, 2, "click:w@8,12"}, {3, 0, "up:w@13,10"}, {0, -3, "up:w@10,7"}};
    auto w = make(desktop, "w", 0, 0, 100, 100);
    w->SetOnClick(onClick);
    w->SetOnMouseUp(onUp);
    for (const Case& c : cases) {
        log().clear();
        send(TOVEL_MOUSEDOWN, 10, 10);
        EXPECT_TRUE(send(TOVEL_MOUSEUP, 10 + c.dx, 10 + c.dy));
        EXPECT_EQ(log(), std::vector<std::string>{c.expected}) << c.dx << "," << c.dy;
    }
    // Before any mouse-down the mouse-up is compared with (0, 0).
    log().clear();
    tovelGlobalState::m_lastMouseDown = tovelPoint(0, 0);
    send(TOVEL_MOUSEUP, 2, 2);
    EXPECT_EQ(log(), std::vector<std::string>{"click:w@2,2"});
    desktop.RemoveChildLater(w.get());
    desktop.ApplyPendingRemovals();
}

TEST_F(ContainerTest, ClicksAreConsumedByEveryKindButPlainContainers)
{
    auto plain = make(desktop, "plain", 0, 0, 100, 100, "Container");
    auto inner = make(*plain, "inner", 0, 0, 50, 50, "Container");
    EXPECT_FALSE(click(10, 10));
    std::strcpy(inner->m_kind, "Panel");
    EXPECT_TRUE(click(10, 10));
    EXPECT_FALSE(click(70, 70));
    plain->RemoveChildLater(inner.get());
    desktop.RemoveChildLater(plain.get());
    desktop.ApplyPendingRemovals();
}

TEST_F(ContainerTest, MouseDownFocusesAndRaisesOnlyFocusableWidgets)
{
    auto a = make(desktop, "a", 0, 0, 100, 100);
    auto b = make(desktop, "b", 200, 0, 100, 100);
    auto button = make(*a, "button", 10, 10, 20, 20);
    auto label = make(*a, "label", 50, 50, 20, 20);
    a->m_focusable = true;
    b->m_focusable = true;
    button->m_focusable = true;
    button->SetOnMouseDown(onDown);

    // Not focusable: the label does not take it; its focusable parent does.
    EXPECT_TRUE(send(TOVEL_MOUSEDOWN, 55, 55));
    EXPECT_EQ(tovelGlobalState::m_focusedObject, a.get());
    EXPECT_EQ(desktop.m_children.back(), a.get());

    EXPECT_TRUE(send(TOVEL_MOUSEDOWN, 210, 10));
    EXPECT_EQ(desktop.m_children.back(), b.get());

    // The button is raised within its window, the window within the desktop.
    EXPECT_TRUE(send(TOVEL_MOUSEDOWN, 15, 15));
    EXPECT_EQ(tovelGlobalState::m_focusedObject, button.get());
    EXPECT_EQ(a->m_children.back(), button.get());
    EXPECT_EQ(desktop.m_children.back(), a.get());
    EXPECT_EQ(log(), std::vector<std::string>{"down:button@5,5"});

    // Focusing a non-focusable widget raises only its focusable ancestors.
    b->TakeFocus(nullptr);
    label->TakeFocus(nullptr);
    EXPECT_EQ(tovelGlobalState::m_focusedObject, label.get());
    EXPECT_EQ(a->m_children.back(), button.get());
    EXPECT_EQ(desktop.m_children.back(), a.get());

    for (auto* w : {button.get(), label.get()})
        a->RemoveChildLater(w);
    desktop.RemoveChildLater(a.get());
    desktop.RemoveChildLater(b.get());
    desktop.ApplyPendingRemovals();
    a->ApplyPendingRemovals();
}

TEST_F(ContainerTest, KeysGoToTheFocusedWidgetAndTabMovesTheFocus)
{
    auto window = make(desktop, "window", 0, 0, 300, 300);
    auto first = make<TabWidget>(*window, "first", 10, 10, 50, 20);
    auto second = make<TabWidget>(*window, "second", 10, 40, 50, 20);
    first->SetTabNext(second.get());
    second->SetTabNext(first.get());

    EXPECT_FALSE(key('a'));  // nothing focused
    first->TakeFocus(nullptr);
    EXPECT_TRUE(key(9));
    EXPECT_EQ(tovelGlobalState::m_focusedObject, second.get());
    EXPECT_EQ(window->m_children.back(), second.get());
    EXPECT_TRUE(key(9));
    EXPECT_EQ(tovelGlobalState::m_focusedObject, first.get());
    EXPECT_EQ(first->keys, 1);
    EXPECT_EQ(second->keys, 1);
    // A key sent to the focused widget itself is not consumed.
    char c = 'x';
    EXPECT_FALSE(first->DispatchEvent(TOVEL_KEYPRESS, &c, nullptr, nullptr));

    // Destroying the focused widget leaves no focus; the next key is not consumed.
    first.reset();
    EXPECT_EQ(tovelGlobalState::m_focusedObject, nullptr);
    EXPECT_FALSE(key('a'));
    window->RemoveChildLater(second.get());
    desktop.RemoveChildLater(window.get());
    desktop.ApplyPendingRemovals();
    window->ApplyPendingRemovals();
}

// Regression: a window focused by a click on its body forwarded a key to its title panel, which
// sent it back to the focused window without end.
TEST_F(ContainerTest, KeyIsDeliveredToTheFocusedWidgetOnlyOnce)
{
    auto window = make<ForwardingWindow>(desktop, "window", 0, 0, 200, 200);
    auto title = make(*window, "title", 0, 0, 200, 20);
    window->m_focusable = true;
    EXPECT_TRUE(send(TOVEL_MOUSEDOWN, 100, 100));
    ASSERT_EQ(tovelGlobalState::m_focusedObject, window.get());
    EXPECT_FALSE(key('k'));
    EXPECT_EQ(window->keys, 1);
    // Delivery ends cleanly; the next key is delivered again.
    EXPECT_FALSE(key('k'));
    EXPECT_EQ(window->keys, 2);
    window->RemoveChildLater(title.get());
    desktop.RemoveChildLater(window.get());
    desktop.ApplyPendingRemovals();
    window->ApplyPendingRemovals();
}

TEST_F(ContainerTest, DraggingMovesTheChildByThePointerMovement)
{
    auto window = make(desktop, "window", 100, 100, 200, 150);
    window->m_focusable = true;
    window->m_draggable = true;

    EXPECT_TRUE(send(TOVEL_MOUSEDOWN, 150, 110));
    EXPECT_EQ(desktop.m_draggedChild, window.get());
    EXPECT_TRUE(window->m_beingDragged);
    EXPECT_FLOAT_EQ(window->m_grabOffset.x, 50);
    EXPECT_FLOAT_EQ(window->m_grabOffset.y, 10);

    send(TOVEL_MOUSEMOVE, 170, 140);
    EXPECT_FLOAT_EQ(window->GetX(), 120);
    EXPECT_FLOAT_EQ(window->GetY(), 130);
    send(TOVEL_MOUSEMOVE, 700, 590);
    send(TOVEL_MOUSEUP, 60, 20);
    EXPECT_FLOAT_EQ(window->GetX(), 10);
    EXPECT_FLOAT_EQ(window->GetY(), 10);
    EXPECT_EQ(desktop.m_draggedChild, nullptr);
    EXPECT_FALSE(window->m_beingDragged);
    send(TOVEL_MOUSEMOVE, 300, 300);
    EXPECT_FLOAT_EQ(window->GetX(), 10);

    // A draggable widget without parent takes no mouse-down, but the point is recorded.
    tovelContainer root;
    root.m_focusable = root.m_draggable = true;
    tovelPoint p(5, 6);
    EXPECT_FALSE(root.SendEvent(TOVEL_MOUSEDOWN, &p));
    EXPECT_FLOAT_EQ(tovelGlobalState::m_lastMouseDown.x, 5);
    EXPECT_NE(tovelGlobalState::m_focusedObject, &root);

    testing::internal::CaptureStdout();
    desktop.EndChildDrag();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: stopping dragging child without child being dragged\n");
    desktop.RemoveChildLater(window.get());
    desktop.ApplyPendingRemovals();
}

// Regression: a mouse-up that never reached a nested dragging parent left the drag running.
TEST_F(ContainerTest, AnyMouseUpEndsTheDrag)
{
    // The item is dragged inside a panel of a window; a mouse-up outside the window never reaches the panel.
    auto window = make(desktop, "window", 100, 100, 200, 200);
    auto panel = make(*window, "panel", 0, 0, 150, 150);
    auto item = make(*panel, "item", 10, 10, 40, 40);
    item->m_focusable = item->m_draggable = true;

    EXPECT_TRUE(send(TOVEL_MOUSEDOWN, 120, 120));
    ASSERT_EQ(panel->m_draggedChild, item.get());
    send(TOVEL_MOUSEMOVE, 130, 125);
    EXPECT_FLOAT_EQ(item->GetX(), 20);
    send(TOVEL_MOUSEUP, 700, 500);  // outside the panel: never reaches it
    EXPECT_EQ(panel->m_draggedChild, nullptr);
    EXPECT_FALSE(item->m_beingDragged);
    send(TOVEL_MOUSEMOVE, 150, 150);
    EXPECT_FLOAT_EQ(item->GetX(), 20);

    // Hidden during the drag: the mouse-up still ends it.
    send(TOVEL_MOUSEDOWN, 130, 125);
    ASSERT_EQ(panel->m_draggedChild, item.get());
    panel->SetVisible(false);
    send(TOVEL_MOUSEUP, 130, 125);
    EXPECT_EQ(panel->m_draggedChild, nullptr);
}

// A column re-stacks in its own EndChildDrag; a mouse-up it never sees must still reach that.
TEST_F(ContainerTest, MouseUpOutsideEndsTheDragThroughTheParentsOwnEndChildDrag)
{
    struct Column : tovelContainer {
        void EndChildDrag() override
        {
            ++ended;
            tovelContainer::EndChildDrag();
        }
        int ended = 0;
    };
    auto window = make(desktop, "window", 100, 100, 200, 200);
    auto column = make<Column>(*window, "column", 0, 0, 150, 150);
    auto item = make(*column, "item", 10, 10, 40, 40);
    item->m_focusable = item->m_draggable = true;

    send(TOVEL_MOUSEDOWN, 120, 120);
    ASSERT_EQ(column->m_draggedChild, item.get());
    testing::internal::CaptureStdout();
    send(TOVEL_MOUSEUP, 700, 500);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(column->ended, 1);
    EXPECT_EQ(column->m_draggedChild, nullptr);

    // A mouse-up that reaches the column ends the drag once, not twice.
    send(TOVEL_MOUSEDOWN, 120, 120);
    send(TOVEL_MOUSEUP, 130, 130);
    EXPECT_EQ(column->ended, 2);
}

TEST_F(ContainerTest, PaintClipsEachChildAndTranslationReturnsToZero)
{
    installEngineHooks();
    desktop.SetPosition(0, 0);
    auto window = make<PaintProbe>(desktop, "window", 100, 50, 200, 100);
    window->m_leftInset = 4;
    window->m_topInset = 17;
    auto button = make<PaintProbe>(*window, "button", 10, 20, 300, 30);
    auto gone = make<PaintProbe>(*window, "gone", 10, 500, 30, 30);  // outside: empty clip

    desktop.Paint();
    EXPECT_FLOAT_EQ(tovelGlobalState::m_translation.x, 0);
    EXPECT_FLOAT_EQ(tovelGlobalState::m_translation.y, 0);

    std::vector<std::string> order;
    for (const Call& c : calls())
        order.push_back(c.kind + (c.kind == "paint" ? ":" + c.text : ""));
    std::vector<std::string> expected = {"clip", "clip",         "paint:window", "clip",
                                         "clip", "paint:button", "clip"};
    EXPECT_EQ(order, expected);
    // The window paints in the desktop's client origin, the button in the window's.
    auto paints = callsOf("paint");
    EXPECT_FLOAT_EQ(paints[0].a, 0);
    EXPECT_FLOAT_EQ(paints[0].b, 0);
    EXPECT_FLOAT_EQ(paints[1].a, 104);
    EXPECT_FLOAT_EQ(paints[1].b, 67);
    auto clips = callsOf("clip");
    EXPECT_FLOAT_EQ(clips[0].a, 0);
    EXPECT_FLOAT_EQ(clips[0].b, 800);
    EXPECT_FLOAT_EQ(clips[3].a, 114);
    EXPECT_FLOAT_EQ(clips[3].b, 308);  // cut by the window
    EXPECT_FLOAT_EQ(clips[3].c, 87);
    EXPECT_FLOAT_EQ(clips[3].d, 117);

    // Without partial children, a child not wholly inside the client area is skipped.
    calls().clear();
    tovelGlobalState::m_drawPartialChildren = false;
    desktop.Paint();
    EXPECT_EQ(callsOf("paint").size(), 1u);
    EXPECT_FLOAT_EQ(tovelGlobalState::m_translation.x, 0);

    window->RemoveChildLater(button.get());
    window->RemoveChildLater(gone.get());
    desktop.RemoveChildLater(window.get());
    desktop.Paint();
    window->ApplyPendingRemovals();
}

TEST_F(ContainerTest, ScissorAndStencilClippingThroughTheBackend)
{
    tovelSetGLBackend(&recordingBackend());
    tovelGlobalState::m_screenHeight = 600.9f;
    tovelContainer w;
    w.SetRect(10.7f, 20.9f, 100.2f, 50.5f);

    tovelGlobalState::m_clipMode = 1;
    w.ApplyClipping();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].kind, "glScissor");
    EXPECT_FLOAT_EQ(calls()[0].a, 10);
    EXPECT_FLOAT_EQ(calls()[0].b, 550);
    EXPECT_FLOAT_EQ(calls()[0].c, 90);
    EXPECT_FLOAT_EQ(calls()[0].d, 30);

    calls().clear();
    tovelGlobalState::m_clipMode = 2;
    w.ApplyClipping();
    std::vector<std::string> kinds;
    for (const Call& c : calls())
        kinds.push_back(c.kind);
    // The clip rectangle is filled without touching the colour.
    EXPECT_EQ(kinds, (std::vector<std::string>{"stencilBegin", "quad", "stencilEnd"}));

    // A clip hook takes the place of either mode; no GL call is made.
    calls().clear();
    tovelGlobalState::m_clipHook = clipHook;
    w.ApplyClipping();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].kind, "clip");

    // Without a backend nothing is called and nothing breaks.
    tovelGlobalState::m_clipHook = nullptr;
    tovelSetGLBackend(nullptr);
    calls().clear();
    w.ApplyClipping();
    EXPECT_TRUE(calls().empty());
}

TEST_F(ContainerTest, DeferredRemovalDuringDispatch)
{
    static tovelContainer* parentOfClosed;
    parentOfClosed = &desktop;
    auto dialog = make(desktop, "dialog", 0, 0, 100, 100);
    auto under = make(desktop, "under", 0, 0, 100, 100);
    desktop.AddChild(dialog.get());  // listed twice, topmost
    dialog->SetOnClick([](tovelPoint* p, tovelContainer* s) {
        logCall("click", p, s);
        parentOfClosed->RemoveChildLater(s);
        parentOfClosed->RemoveChildLater(s);
    });
    under->SetOnClick(onClick);

    EXPECT_TRUE(click(10, 10));
    EXPECT_EQ(desktop.m_children.size(), 3u);  // still listed until the next paint
    // Events of the same frame no longer reach the queued child.
    EXPECT_TRUE(click(10, 10));
    desktop.Paint();
    EXPECT_EQ(desktop.m_children, std::vector<tovelContainer*>{under.get()});
    EXPECT_TRUE(desktop.m_pendingRemovals.empty());
    EXPECT_EQ(dialog->GetParent(), nullptr);
    EXPECT_EQ(log(), (std::vector<std::string>{"click:dialog@10,10", "click:under@10,10"}));

    // Queuing a widget that is not a child removes nothing and leaves it alone.
    tovelContainer stranger;
    tovelContainer other;
    other.AddChild(&stranger);
    desktop.RemoveChildLater(&stranger);
    desktop.ApplyPendingRemovals();
    EXPECT_EQ(stranger.GetParent(), &other);
    EXPECT_EQ(desktop.m_children.size(), 1u);
    other.RemoveChildLater(&stranger);
    other.ApplyPendingRemovals();
    desktop.RemoveChildLater(under.get());
    desktop.ApplyPendingRemovals();
}

// Regression: deleting or removing a widget left pointers to it in the tree and the toolkit state.
TEST_F(ContainerTest, DeletionUnlinksTheWidgetEverywhere)
{
    auto window = make(desktop, "window", 0, 0, 200, 200);
    window->m_focusable = window->m_draggable = true;
    auto field = make(*window, "field", 10, 10, 50, 20);
    field->m_focusable = true;

    // Dragged and focused, queued for removal, then deleted.
    send(TOVEL_MOUSEDOWN, 100, 100);
    ASSERT_EQ(desktop.m_draggedChild, window.get());
    desktop.RemoveChildLater(window.get());
    window.reset();
    EXPECT_EQ(desktop.m_draggedChild, nullptr);
    EXPECT_EQ(tovelGlobalState::m_dragParent, nullptr);
    EXPECT_EQ(tovelGlobalState::m_focusedObject, nullptr);
    EXPECT_TRUE(desktop.m_children.empty());
    EXPECT_TRUE(desktop.m_pendingRemovals.empty());
    EXPECT_EQ(field->GetParent(), nullptr);
    // The tree stays usable.
    send(TOVEL_MOUSEMOVE, 50, 50);
    send(TOVEL_MOUSEUP, 50, 50);
    desktop.Paint();
    field->TakeFocus(nullptr);
    EXPECT_EQ(tovelGlobalState::m_focusedObject, field.get());
}

TEST_F(ContainerTest, RemovalUnlinksTheSubtreeFromFocusAndDrag)
{
    auto window = make(desktop, "window", 0, 0, 200, 200);
    window->m_focusable = window->m_draggable = true;
    auto field = make(*window, "field", 10, 10, 50, 20);
    auto other = make(desktop, "other", 300, 0, 100, 100);

    send(TOVEL_MOUSEDOWN, 100, 100);
    field->TakeFocus(nullptr);
    desktop.RemoveChildLater(window.get());
    desktop.Paint();
    EXPECT_EQ(window->GetParent(), nullptr);
    EXPECT_EQ(desktop.m_draggedChild, nullptr);
    EXPECT_FALSE(window->m_beingDragged);
    EXPECT_EQ(tovelGlobalState::m_focusedObject, nullptr);
    EXPECT_EQ(field->GetParent(), window.get());

    // A focus given elsewhere before the removal takes effect is kept.
    desktop.AddChild(window.get());
    desktop.RemoveChildLater(window.get());
    other->TakeFocus(nullptr);
    desktop.ApplyPendingRemovals();
    EXPECT_EQ(tovelGlobalState::m_focusedObject, other.get());

    // The removed window can be deleted before its child; the child keeps no pointer to it.
    window.reset();
    EXPECT_EQ(field->GetParent(), nullptr);
    desktop.RemoveChildLater(other.get());
    desktop.ApplyPendingRemovals();
}

TEST_F(ContainerTest, WidgetMovedToAnotherParentBeforeItsRemovalStaysInTheTree)
{
    auto left = make(desktop, "left", 0, 0, 200, 200);
    auto right = make(desktop, "right", 300, 0, 200, 200);
    auto window = make<TabWidget>(*left, "window", 10, 10, 50, 50);
    window->TakeFocus(nullptr);

    left->RemoveChildLater(window.get());
    right->AddChild(window.get());
    desktop.Paint();
    EXPECT_TRUE(left->m_children.empty());
    EXPECT_EQ(window->GetParent(), right.get());
    EXPECT_EQ(tovelGlobalState::m_focusedObject, window.get());
    key('a');
    EXPECT_EQ(window->keys, 1);
}

// Regression: a widget queued for removal in one parent, added to another and deleted stayed in the
// first parent's child list and removal queue, which its next paint and its destructor then read.
TEST_F(ContainerTest, WidgetMovedWhileQueuedThenDeletedLeavesNoPointerInTheOldParent)
{
    enum Kind { PLAIN, LIST };
    auto makeParent = [](Kind kind) -> std::unique_ptr<tovelContainer> {
        if (kind == LIST)
            return std::make_unique<tovelList>();
        return std::make_unique<tovelContainer>();
    };
    for (Kind from : {PLAIN, LIST}) {
        for (Kind to : {PLAIN, LIST}) {
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            std::unique_ptr<tovelContainer> oldParent = makeParent(from);
            std::unique_ptr<tovelContainer> newParent = makeParent(to);
            desktop.AddChild(oldParent.get());
            desktop.AddChild(newParent.get());
            auto moved = std::make_unique<PaintProbe>();
            auto stays = std::make_unique<PaintProbe>();
            oldParent->AddChild(moved.get());
            oldParent->AddChild(stays.get());

            oldParent->RemoveChildLater(moved.get());
            newParent->AddChild(moved.get());
            moved.reset();
            for (tovelContainer* parent : {oldParent.get(), newParent.get()}) {
                EXPECT_EQ(std::count(parent->m_children.begin(), parent->m_children.end(), nullptr), 0);
                EXPECT_TRUE(parent->m_pendingRemovals.empty());
                if (auto* list = dynamic_cast<tovelList*>(parent)) {
                    EXPECT_EQ(list->m_items.size(), parent == oldParent.get() ? 1u : 0u);
                }
            }
            EXPECT_EQ(newParent->m_children.size(), to == LIST ? 1u : 0u);  // a list's own scrollbar
            calls().clear();
            testing::internal::CaptureStdout();  // a list's caption asks for a font these tests lack
            oldParent->Paint();
            newParent->Paint();
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(callsOf("paint").size(), 1u);

            // The parents go first, then the child that stayed: it keeps no pointer to them.
            desktop.RemoveChildLater(oldParent.get());
            desktop.RemoveChildLater(newParent.get());
            desktop.ApplyPendingRemovals();
            oldParent.reset();
            newParent.reset();
            EXPECT_EQ(stays->GetParent(), nullptr);
        }
    }
    // A list item deleted without being taken out leaves the list's stack too.
    tovelList list;
    auto item = std::make_unique<PaintProbe>();
    list.AddChild(item.get());
    item.reset();
    EXPECT_TRUE(list.m_items.empty());
    list.Relayout();
    testing::internal::CaptureStdout();
    list.Paint();
    testing::internal::GetCapturedStdout();
}

TEST_F(ContainerTest, KeysDoNotReachAFocusedWidgetQueuedForRemoval)
{
    auto window = make(desktop, "window", 0, 0, 200, 200);
    auto field = make<TabWidget>(*window, "field", 10, 10, 50, 20);
    field->TakeFocus(nullptr);
    desktop.RemoveChildLater(window.get());
    EXPECT_FALSE(key('a'));
    EXPECT_EQ(field->keys, 0);
    desktop.ApplyPendingRemovals();
    window->RemoveChildLater(field.get());
    window->ApplyPendingRemovals();
}

TEST_F(ContainerTest, UnknownEventTypes)
{
    int dummy = 0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(desktop.SendEvent(7, &dummy));
    EXPECT_FALSE(desktop.SendEvent(4, &dummy));
    EXPECT_FALSE(desktop.SendEvent(5, &dummy));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unhandled event\n");
}

TEST_F(ContainerTest, ScreenToWidgetTruncatesTowardZero)
{
    tovelPoint p(-3.7f, 5.9f);
    desktop.ScreenToWidget(&p);
    EXPECT_FLOAT_EQ(p.x, -3);
    EXPECT_FLOAT_EQ(p.y, 5);
    // A stored translation is undone.
    desktop.m_modelView[12] = 10;
    desktop.m_modelView[13] = 20;
    p = tovelPoint(15.5f, 25.5f);
    desktop.ScreenToWidget(&p);
    EXPECT_FLOAT_EQ(p.x, 5);
    EXPECT_FLOAT_EQ(p.y, 5);
    desktop.ResetTransform();
    EXPECT_FLOAT_EQ(desktop.m_modelView[12], 0);
}

}  // namespace
