/*
 * Drives panels and lists on a test desktop, then compares scrollbar state, item positions,
 * recorded paint calls and callback logs. Scrolling works in two steps: a new scrollbar value is
 * stored first, and the children move at the next paint, so many checks come after paint(). The
 * fixture owns the widgets its helpers create while the widget tree works with plain pointers to
 * them, so widgets must leave the tree before they are destroyed.
 */
#include "toolkit/tovel_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/toolkit/widget_fixture.h"
#include "toolkit/tovel_button.h"
#include "toolkit/tovel_list.h"

using namespace toolkit_test;

namespace {

// The callbacks are plain functions without access to the fixture, so they write to this shared
// list. TearDown empties it for the next test.
std::vector<std::string>& log()
{
    static std::vector<std::string> entries;
    return entries;
}

// Builds entries such as "click:p@100,50": the event, the sender's caption and the point exactly
// as the callback received it.
void logCall(const char* what, tovelPoint* p, tovelContainer* sender)
{
    std::ostringstream s;
    s << what << ":" << sender->GetCaption() << "@" << p->x << "," << p->y;
    log().push_back(s.str());
}
void onClick(tovelPoint* p, tovelContainer* s)
{
    logCall("click", p, s);
}
void onDown(tovelPoint* p, tovelContainer* s)
{
    logCall("down", p, s);
}

// The scrollbar's state and where it lies relative to the panel's top.
std::string barOf(tovelPanel& panel)
{
    tovelScrollbar& bar = panel.m_scrollbar;
    std::ostringstream s;
    // A hidden scrollbar is described by its value alone, so these cases do not depend on a stale
    // range or position.
    if (!bar.IsVisible()) {
        s << "hidden value " << bar.GetValue();
        return s.str();
    }
    s << "[" << bar.GetMin() << "," << bar.GetMax() << "] value " << bar.GetValue() << " at x" << bar.GetX()
      << " top+" << bar.m_rect.top - panel.m_rect.top << " " << bar.GetWidth() << "x" << bar.GetHeight();
    return s.str();
}

// Each item as y:height/width (relative to the list's client area), then the content height.
std::string stackOf(tovelList& list)
{
    std::ostringstream s;
    // Walks m_items and not m_children, so an item waiting for its removal no longer shows up here
    // even while the list is still its parent.
    for (tovelContainer* item : list.m_items)
        s << item->GetY() << ":" << item->GetHeight() << "/" << item->GetWidth() << " ";
    s << "content " << list.m_contentHeight;
    return s.str();
}

class PanelTest : public WidgetTest {
protected:
    void TearDown() override
    {
        // The desktop must be emptied here, while the widgets still exist: items and panels are
        // destroyed after TearDown.
        clearDesktop();
        log().clear();
        WidgetTest::TearDown();
    }

    tovelPanel& panel(float w, float h)
    {
        auto p = std::make_unique<tovelPanel>();
        p->SetWidth(w);
        p->SetHeight(h);
        // With the desktop at 0,0 this is also the absolute corner, which the mouse positions in
        // the tests rely on.
        p->SetPosition(100, 50);
        desktop.AddChild(p.get());
        panels.push_back(std::move(p));
        return *panels.back();
    }
    tovelList& list(float w, float h, int itemHeight)
    {
        auto l = std::make_unique<tovelList>();
        l->SetItemHeight(itemHeight);
        l->SetWidth(w);
        l->SetHeight(h);
        l->SetPosition(100, 50);
        desktop.AddChild(l.get());
        // Taken before the move, because panels stores tovelPanel pointers and could not give the
        // list type back without a cast.
        tovelList& ref = *l;
        panels.push_back(std::move(l));
        return ref;
    }
    // The widget made here is really a tovelPanel, which the static_casts in the tests rely on. In
    // a list, the height and position passed in may be replaced by the stacking.
    tovelContainer& item(tovelContainer& parent, float h, float y = 0)
    {
        auto w = std::make_unique<tovelPanel>();
        w->SetHeight(h);
        w->SetPosition(0, y);
        parent.AddChild(w.get());
        items.push_back(std::move(w));
        return *items.back();
    }
    // The global array keeps a pointer to up12's skin, and the 12 wide arrow makes the scrollbar
    // 12 wide instead of 10.
    void upSkin12() { tovelGlobalState::m_scrollbarSkins[0] = &up12.skin; }

    CentreSkin up12{"up", 12, 12};
    // Each widget has its own heap allocation, so references returned by the helpers stay valid
    // when these vectors grow.
    std::vector<std::unique_ptr<tovelContainer>> items;
    std::vector<std::unique_ptr<tovelPanel>> panels;
};

TEST_F(PanelTest, NewPanelDefaults)
{
    tovelPanel p;
    EXPECT_STREQ(p.m_kind, "Panel");
    EXPECT_FLOAT_EQ(p.GetWidth(), 32);
    EXPECT_FLOAT_EQ(p.GetHeight(), 32);
    expectColour(p.m_backgroundColor, 0.75f, 0.75f, 0.75f, 1);
    EXPECT_FALSE(p.IsFocusable());
    EXPECT_FALSE(p.m_draggable);
    ASSERT_FALSE(p.m_children.empty());
    // The scrollbar is itself a child and comes first, so code that walks m_children meets it
    // before the added widgets.
    EXPECT_EQ(p.m_children.front(), &p.m_scrollbar);
    EXPECT_FALSE(p.m_scrollbar.IsVisible());
    EXPECT_FLOAT_EQ(p.m_scrollbar.GetStep(), 1);
    EXPECT_EQ(p.GetScrollbarSpace(), 0);

    tovelList l;
    EXPECT_STREQ(l.m_kind, "List");
    EXPECT_DOUBLE_EQ(l.m_itemHeight, 14);
    EXPECT_TRUE(l.m_itemsUnfocusable);
}

TEST_F(PanelTest, ScrollModelAndStacking)
{
    // Each case builds its own widgets and returns a text summary, so a failure shows the whole
    // state and not one number.
    struct Case {
        const char* name;
        std::function<std::string()> run;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"content 100 in 32",
         [&] {
             tovelPanel& p = panel(32, 32);
             // The range ends at 100 - 32 = 68, and the 10 wide scrollbar sits against the right
             // edge at 32 - 10 = 22.
             p.SetContentSize(32, 100);
             paint();
             return barOf(p);
         },
         "[0,68] value 0 at x22 top+0 10x32"},
        {"content 100 in 32, 12 x 12 up-arrow skin",
         [&] {
             upSkin12();
             tovelPanel& p = panel(32, 32);
             // The wider scrollbar moves left to 32 - 12 = 20. The step is read from
             // m_secondScrollbar, not from the bar that barOf describes.
             p.SetContentSize(32, 100);
             paint();
             return barOf(p) + " step " + std::to_string(int(p.m_secondScrollbar.GetStep()));
         },
         "[0,68] value 0 at x20 top+0 12x32 step 10"},
        {"content 50.7 in 50",
         [&] {
             tovelPanel& p = panel(32, 50);
             // An excess of 0.7 is enough to show the scrollbar, but the maximum comes out as 0,
             // so there is nothing to scroll.
             p.SetContentSize(32, 50.7f);
             paint();
             return barOf(p);
         },
         "[0,0] value 0 at x22 top+0 10x50"},
        {"content that fits resets the value",
         [&] {
             tovelPanel& p = panel(32, 50);
             p.SetContentSize(32, 100);
             p.m_scrollbar.SetValue(30);
             // Content exactly as high as the panel counts as fitting. No paint follows, so the
             // reset to 0 happens in this call.
             p.SetContentSize(32, 50);
             return barOf(p);
         },
         "hidden value 0"},
        {"taller content keeps the value, the paint clamps it",
         [&] {
             tovelPanel& p = panel(32, 50);
             p.SetContentSize(32, 100);
             p.m_scrollbar.SetValue(45);
             // The new maximum is 80 - 50 = 30, yet the value stays at 45 until the paint brings
             // it down.
             p.SetContentSize(32, 80);
             std::string before = std::to_string(int(p.m_scrollbar.GetValue()));
             paint();
             return before + " " + barOf(p);
         },
         "45 [0,30] value 30 at x22 top+0 10x50"},
        {"scroll to bottom, 400 in 200, moves the children up at the paint",
         [&] {
             tovelPanel& p = panel(100, 200);
             tovelContainer& child = item(p, 10, 250);
             p.SetContentSize(100, 400);
             // The value becomes 400 - 200 = 200 at once, but the child is still at 250 until the
             // paint moves it to 250 - 200 = 50.
             p.ScrollToBottom();
             float before = child.m_rect.top - p.m_rect.top;
             paint();
             return barOf(p) + " child " + std::to_string(int(before)) + "->" +
                    std::to_string(int(child.m_rect.top - p.m_rect.top));
         },
         "[0,200] value 200 at x90 top+0 10x200 child 250->50"},
        {"a panel grown past its content is scrolled back",
         [&] {
             tovelPanel& p = panel(100, 50);
             tovelContainer& child = item(p, 10, 40);
             p.SetContentSize(100, 100);
             p.m_scrollbar.SetValue(30);
             paint();
             float scrolled = child.m_rect.top - p.m_rect.top;
             // The first paint put the child at 40 - 30 = 10. At 150 high the content of 100 fits,
             // so the next paint hides the scrollbar, resets the value and returns the child to
             // 40.
             p.SetHeight(150);
             paint();
             return barOf(p) + " child " + std::to_string(int(scrolled)) + "->" +
                    std::to_string(int(child.m_rect.top - p.m_rect.top));
         },
         "hidden value 0 child 10->40"},
        {"list, item height 14",
         [&] {
             tovelList& l = list(100, 200, 14);
             for (int i = 0; i < 3; ++i)
                 item(l, 5);
             return stackOf(l);
         },
         "0:14/100 14:14/100 28:14/100 content 42"},
        {"list, hidden item skipped by the relayout",
         [&] {
             tovelList& l = list(100, 200, 14);
             item(l, 5);
             item(l, 5).SetVisible(false);
             item(l, 5);
             // The hidden item keeps its top of 14 and the third moves up to the same 14. Two
             // visible items give 2 x 14 = 28.
             l.Relayout();
             return stackOf(l) + " total " + std::to_string(int(l.m_totalHeight));
         },
         "0:14/100 14:14/100 14:14/100 content 28 total 28"},
        {"list, item height 0 keeps each height",
         [&] {
             tovelList& l = list(100, 200, 0);
             item(l, 10);
             item(l, 20);
             item(l, 5);
             // Each top is the sum of the heights above it: 0, 10 and 10 + 20 = 30, with 35 in
             // total.
             return stackOf(l);
         },
         "0:10/100 10:20/100 30:5/100 content 35"},
        {"list taller than itself leaves the scrollbar's room",
         [&] {
             upSkin12();
             tovelList& l = list(100, 50, 14);
             // Three items take 42 and fit in 50; the fourth makes 56. The items added earlier are
             // narrowed as well, all to 100 - 12 = 88, without a paint.
             for (int i = 0; i < 4; ++i)
                 item(l, 5);
             return stackOf(l);
         },
         "0:14/88 14:14/88 28:14/88 42:14/88 content 56"},
        {"list, removed item leaves the stack at once and the children at the paint",
         [&] {
             tovelList& l = list(100, 200, 14);
             item(l, 5);
             tovelContainer& second = item(l, 5);
             item(l, 5);
             // The parent is read before and after the paint to show when the link is cut. The
             // widget itself survives, since items still owns it.
             l.RemoveChildLater(&second);
             std::string still = second.GetParent() == &l ? "child " : "gone ";
             paint();
             return still + stackOf(l) + (second.GetParent() ? " child" : " gone");
         },
         "child 0:14/100 14:14/100 content 28 gone"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(), c.expected) << c.name;
        // The cases share one desktop and one skin array, so both are reset here. A skin left
        // behind would shift the scrollbar from 22 to 20 in the cases that follow.
        clearDesktop();
        tovelGlobalState::m_scrollbarSkins[0] = nullptr;
    }
}

TEST_F(PanelTest, ItemsAddedToAListAreMadeUnfocusable)
{
    tovelList& l = list(100, 200, 14);
    tovelButton button;
    l.AddChild(&button);
    EXPECT_FALSE(button.IsFocusable());
    // The flag matters at the moment an item is added, so the second button keeps its
    // focusability.
    l.m_itemsUnfocusable = false;
    tovelButton second;
    l.AddChild(&second);
    EXPECT_TRUE(second.IsFocusable());
    // The buttons are locals and die before TearDown, so they must leave the list first.
    // RemoveChildLater just queues that; ApplyPendingRemovals completes it without a paint.
    l.RemoveChildLater(&button);
    l.RemoveChildLater(&second);
    l.ApplyPendingRemovals();
}

TEST_F(PanelTest, EnterSpaceAndMouseDownCallbacks)
{
    tovelPanel& p = panel(100, 100);
    p.SetCaption("p");
    tovelPanel& child = static_cast<tovelPanel&>(item(p, 20, 10));
    child.SetCaption("child");
    // The child gets the same callback so that the log would show a key press that reached it
    // instead of the focused panel.
    child.SetOnClick(onClick);
    p.TakeFocus(nullptr);

    // Without OnClick, Enter falls through to the dispatch (the panel is the focused widget itself).
    EXPECT_FALSE(key(13));
    p.SetOnClick(onClick);
    EXPECT_TRUE(key(13));
    EXPECT_TRUE(key(32));
    EXPECT_FALSE(key('a'));
    // The callback gets the panel's clip corner, in absolute coordinates.
    EXPECT_EQ(log(), (std::vector<std::string>{"click:p@100,50", "click:p@100,50"}));

    // OnMouseDown takes the press before the children.
    log().clear();
    p.SetOnMouseDown(onDown);
    // The point lies over the child, which covers y 60 to 80, yet the panel's callback gets it.
    // Its coordinates are relative to the panel: 110 - 100 = 10 and 65 - 50 = 15.
    EXPECT_TRUE(send(TOVEL_MOUSEDOWN, 110, 65));
    EXPECT_EQ(log(), std::vector<std::string>{"down:p@10,15"});
}

// Regression: a press taken by OnMouseDown was not recorded, so the release beside it made no click
// (an item slot alone on a desktop never got one).
TEST_F(PanelTest, PressTakenByOnMouseDownIsTheReferenceOfTheClick)
{
    tovelPanel& slot = panel(32, 32);
    slot.SetCaption("slot");
    slot.SetOnMouseDown(onDown);
    slot.SetOnClick(onClick);
    // A far-off old press: if the next press were not recorded, the release would be measured
    // against 400,400 and give no click.
    tovelGlobalState::m_lastMouseDown = tovelPoint(400, 400);
    EXPECT_TRUE(send(TOVEL_MOUSEDOWN, 110, 60));
    EXPECT_TRUE(send(TOVEL_MOUSEUP, 111, 61));
    // A release one pixel from the press still counts as a click. Mouse clicks report a point
    // relative to the widget, unlike the absolute corner sent for keys.
    EXPECT_EQ(log(), (std::vector<std::string>{"down:slot@10,10", "click:slot@11,11"}));
}

TEST_F(PanelTest, ScrolledPanelKeepsItsScrollbarAtTheTopAndWorking)
{
    tovelPanel& p = panel(100, 100);  // absolute 100..200 x 50..150
    p.SetOnMouseDown(onDown);
    tovelContainer& child = item(p, 10, 150);
    p.SetContentSize(100, 400);
    p.m_scrollbar.SetValue(100);
    paint();
    // The scrollbar stays at the panel's top although it is a child too, while the other child
    // moves to 50 + 150 - 100 = 100.
    EXPECT_FLOAT_EQ(p.m_scrollbar.m_rect.top, 50);
    EXPECT_FLOAT_EQ(child.m_rect.top, 100);

    // The down arrow steps by 10; the press on it never reaches OnMouseDown.
    click(195, 145);
    EXPECT_FLOAT_EQ(p.m_scrollbar.GetValue(), 110);
    EXPECT_TRUE(log().empty());
    paint();
    EXPECT_FLOAT_EQ(child.m_rect.top, 90);

    // Dragging the thumb (at 10 + 110 / 300 x 70 below the scrollbar's top) moves the content with the
    // pointer.
    const float thumbTop = 50 + 10 + 110.0f / 300 * 70;
    send(TOVEL_MOUSEDOWN, 195, thumbTop + 2);
    ASSERT_TRUE(p.m_scrollbar.m_dragging);
    // The thumb's travel starts at 60, below the up arrow, and is 70 long. The pointer is 35 along
    // it, so the value is 35 / 70 x 300 = 150; the 2 pixels between the thumb's top and the press
    // do not enter into it.
    send(TOVEL_MOUSEMOVE, 195, 60 + 35);
    EXPECT_FLOAT_EQ(p.m_scrollbar.GetValue(), 150);
    send(TOVEL_MOUSEUP, 195, 60 + 35);
    EXPECT_FALSE(p.m_scrollbar.m_dragging);
    paint();
    EXPECT_FLOAT_EQ(child.m_rect.top, 50);
    EXPECT_TRUE(log().empty());
}

TEST_F(PanelTest, PaintsBackgroundCaptionAndCallbackInItsOrder)
{
    tovelPanel& p = panel(60, 40);
    p.SetCaption("Hi");
    p.SetFont("system", 14);
    p.m_captionOffset = tovelIntPoint(4, 2);
    p.SetBackgroundColor(0.1f, 0.2f, 0.3f, 1);
    p.SetOnPaint([](tovelRect* r, tovelRect* v, tovelContainer*) {
        record("onPaint", r->left, r->right, r->top, r->bottom);
        record("visible", v->left, v->right, v->top, v->bottom);
    });
    // Moves the panel to 105,57 in absolute terms, so the expected numbers differ from its
    // position within the desktop.
    desktop.SetPosition(5, 7);
    paint();
    auto rects = callsOf("rect");
    ASSERT_EQ(rects.size(), 1u);
    expectCall(rects[0], 105, 165, 57, 97, "background");
    expectColour(rects[0].colour, 0.1f, 0.2f, 0.3f, 1);
    auto texts = callsOf("text");
    ASSERT_EQ(texts.size(), 1u);
    // The caption starts at the panel's corner plus the offset, 105 + 4 and 57 + 2. The recorded
    // size is 10, not the 14 given to SetFont.
    expectCall(texts[0], 10, 109, 59, 0, "caption at size 10");
    expectCall(callsOf("onPaint").at(0), 105, 165, 57, 97);

    // A plain white caption takes the panels' colour; the font's colour is restored afterwards.
    tovelGlobalState::m_panelTextColor = tovelColor(0.5f, 0.5f, 0.5f, 1);
    paint();
    auto colours = callsOf("fontColor");
    // One call sets the caption's colour and the other puts the font's own white back, so other
    // text in this font is unaffected.
    ASSERT_EQ(colours.size(), 2u);
    expectColour(colours[0].colour, 0.5f, 0.5f, 0.5f, 1);
    expectColour(colours[1].colour, 1, 1, 1, 1);
    p.SetTextColor(1, 0, 0, 1);
    paint();
    expectColour(callsOf("fontColor").at(0).colour, 1, 0, 0, 1);

    // Switched off: no background; with a skin the skin instead of the colour.
    p.SetBackgroundEnabled(false);
    paint();
    // This relies on paint() starting from an empty call list; otherwise the backgrounds of the
    // earlier paints would be found here.
    EXPECT_TRUE(callsOf("rect").empty());
    CentreSkin back("back", 96, 96);
    p.SetBackgroundEnabled(true);
    p.SetSkin(&back.skin);
    paint();
    EXPECT_TRUE(callsOf("rect").empty());
    // The 96 x 96 skin is drawn at the panel's size of 60 x 40.
    EXPECT_EQ(imagesPainted(), std::vector<std::string>{"back 105,57 60x40"});
    desktop.SetPosition(0, 0);
}

TEST_F(PanelTest, TabMovesTheFocusAndTheNewlyFocusedWidgetMovesItOnce)
{
    tovelPanel& p = panel(200, 100);
    tovelButton b, c;
    b.SetTabNext(&c);
    p.AddChild(&b);
    p.AddChild(&c);
    p.SetTabNext(&b);
    p.TakeFocus(nullptr);
    // The panel gives the focus to the button, and the same Tab takes it on to the button's successor.
    EXPECT_TRUE(key(9));
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &c);

    // Without a successor of its own the panel uses its parent's.
    tovelPanel& q = panel(50, 50);
    tovelPanel& inner = static_cast<tovelPanel&>(item(q, 10));
    q.SetTabNext(&b);
    // With this link still set, the same Tab would travel on from b to c, as it did above.
    b.SetTabNext(nullptr);
    p.SetTabNext(nullptr);
    inner.TakeFocus(nullptr);
    // The focus moves to b, but the key still reports false because b has nowhere to pass it on
    // to.
    EXPECT_FALSE(key(9));
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &b);
    // Both buttons are locals, so they have to leave the panel before the test body ends.
    p.RemoveChildLater(&b);
    p.RemoveChildLater(&c);
    p.ApplyPendingRemovals();
}

// A Tab cycle made only of panels would hand one Tab round without end: each widget takes a key
// event once, so it stops where it started.
TEST_F(PanelTest, TabCycleOfPanelsEnds)
{
    tovelPanel& first = panel(50, 50);
    tovelPanel& second = panel(50, 50);
    first.SetTabNext(&second);
    second.SetTabNext(&first);
    first.TakeFocus(nullptr);
    // The Tab goes from first to second and back to first, which has already taken this event. The
    // focus therefore ends where it began and the key counts as unhandled.
    EXPECT_FALSE(key(9));
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &first);
    // The next key is delivered again.
    first.SetOnClick(onClick);
    first.SetCaption("first");
    // Having taken the Tab must not block first for later events, so this Enter has to reach its
    // callback exactly once.
    EXPECT_TRUE(key(13));
    EXPECT_EQ(log().size(), 1u);
}

}  // namespace
