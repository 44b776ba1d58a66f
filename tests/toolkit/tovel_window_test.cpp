/*
 * Checks windows and message boxes on a desktop: their geometry with and without a skin, painting,
 * dragging by the title strip, focus and keys, and closing by Ok. Events mostly enter through the
 * desktop, which hands them to the window and remembers which child is being dragged; a few go
 * straight to a window to reach states the desktop would not produce. Removals are queued and take
 * effect at the next paint or at ApplyPendingRemovals, so tests look at both moments. The window
 * skin and the focused object are global, and cases set them before use.
 */
#include "toolkit/tovel_window.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/toolkit/widget_fixture.h"
#include "toolkit/tovel_message_box.h"

using namespace toolkit_test;

namespace {

// Lives outside the fixture because the close callback is a free function with no access to the
// test. It keeps its entries between tests, so SetUp clears it.
std::vector<std::string>& log()
{
    static std::vector<std::string> entries;
    return entries;
}

// Notes whether the box still has a parent at the time of the call, which shows that the callback
// runs before the queued removal is carried out.
void onClosed(tovelPoint* p, tovelContainer* sender)
{
    std::ostringstream s;
    s << "closed:" << sender->GetCaption() << "@" << p->x << "," << p->y
      << (sender->GetParent() ? " parent" : " no parent");
    log().push_back(s.str());
}

// A title-bar widget that records every event type offered to it.
class RecordingWidget : public tovelContainer {
public:
    bool HandleEvent(int type, void* data, void* caller, void* extra) override
    {
        // Recorded before the base class decides, so an event that is offered and then refused
        // still counts.
        types.push_back(type);
        return tovelContainer::HandleEvent(type, data, caller, extra);
    }
    std::vector<int> types;
};

// A window that counts the key events it is given.
class CountingWindow : public tovelWindow {
public:
    bool HandleEvent(int type, void* data, void* caller, void* extra) override
    {
        if (type == TOVEL_KEYPRESS)
            ++keys;
        return tovelWindow::HandleEvent(type, data, caller, extra);
    }
    int keys = 0;
};

class WindowTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        log().clear();
    }
    void TearDown() override
    {
        clearDesktop();
        WidgetTest::TearDown();
    }
    // Width and height are those of the body; the window adds its strip or frame around them, so
    // the outer rectangle is larger.
    void place(tovelWindow& w, float x, float y, float width, float height)
    {
        w.SetWidth(width);
        w.SetHeight(height);
        w.SetPosition(x, y);
        desktop.AddChild(&w);
    }

    // The program's window skin: 4 wide at the sides, 17 on top, 4 below.
    NinePartSkin windowSkin{"win", 4, 17, 4};
};

TEST_F(WindowTest, NewWindowDefaults)
{
    tovelWindow w;
    EXPECT_STREQ(w.m_kind, "Window");
    EXPECT_EQ(w.GetCaption(), "Untitled Window");
    EXPECT_TRUE(w.IsFocusable());
    EXPECT_FLOAT_EQ(w.GetWidth(), 100);
    EXPECT_FLOAT_EQ(w.GetHeight(), 100);
    expectColour(w.m_backgroundColor, 0.75f, 0.75f, 0.75f, 1);
    // Before it is first sized, the window has its panel at -12, above the body. Once sized
    // without a skin the panel is 0 high at 0, as the next test shows.
    EXPECT_FLOAT_EQ(w.m_leftInset, 0);
    EXPECT_FLOAT_EQ(w.m_topInset, 12);
    ASSERT_EQ(w.m_children.size(), 1u);
    EXPECT_EQ(w.m_children[0], &w.m_titlePanel);
    EXPECT_FALSE(w.m_titlePanel.m_backgroundEnabled);
    EXPECT_FLOAT_EQ(w.m_titlePanel.GetY(), -12);
}

TEST_F(WindowTest, GeometryAndPaintWithoutAndWithTheSkin)
{
    // The plain window adds a strip of 12: 60 + 12 + 100 = 172. The skinned one adds 4 on both
    // sides, 17 on top and 4 below: 50 + 208 = 258 and 60 + 121 = 181. Its body therefore starts
    // at (54, 77). The caption is centred: (200 - 90) / 2 = 55 puts it at 105, and (208 - 90) / 2
    // = 59 at 109.
    struct Case {
        const char* name;
        bool skin;
        tovelRect rect;
        float titleY, titleHeight;
        tovelRect onPaint;
        std::vector<std::string> drawn;
    };
    // A 200 x 100 window at (50, 60); "Untitled Window" is 90 wide in the fake font.
    const std::vector<Case> cases = {
        {"plain",
         false,
         {50, 250, 60, 172},
         0,
         0,
         {50, 250, 72, 172},
         {"rect 50,250,72,172", "rect 50,250,60,72", "text Untitled Window 105,60"}},
        {"skinned",
         true,
         {50, 258, 60, 181},
         -17,
         17,
         {54, 254, 77, 177},
         {"image win.tl 50,60 5x17", "image win.br 254,177 3x4", "text Untitled Window 109,63.5"}},
    };
    for (const Case& c : cases) {
        // Set before the window is created and sized, so that its insets and title panel are
        // worked out for this look.
        tovelGlobalState::m_windowSkin = c.skin ? &windowSkin.skin : nullptr;
        tovelWindow w;
        // The callback keeps no state of its own: it records both rectangles in the shared call
        // list, where they are read after the paint.
        w.SetOnPaint([](tovelRect* r, tovelRect* v, tovelContainer*) {
            record("onPaint", r->left, r->right, r->top, r->bottom);
            record("visible", v->left, v->right, v->top, v->bottom);
        });
        place(w, 50, 60, 200, 100);
        expectRect(w.m_rect, c.rect.left, c.rect.right, c.rect.top, c.rect.bottom, c.name);
        EXPECT_FLOAT_EQ(w.m_titlePanel.GetY(), c.titleY) << c.name;
        EXPECT_FLOAT_EQ(w.m_titlePanel.GetHeight(), c.titleHeight) << c.name;
        EXPECT_FLOAT_EQ(w.m_titlePanel.GetWidth(), 200) << c.name;
        EXPECT_FLOAT_EQ(w.GetTopInset(), c.skin ? 17 : 0) << c.name;
        EXPECT_FLOAT_EQ(w.GetBottomInset(), c.skin ? 4 : 0) << c.name;

        paint();
        // The body rectangle of the paint callback ends at the bottom edge of the frame.
        const Call onPaint = callsOf("onPaint").at(0);
        expectCall(onPaint, c.onPaint.left, c.onPaint.right, c.onPaint.top, c.onPaint.bottom, c.name);
        expectCall(callsOf("visible").at(0), c.onPaint.left, c.onPaint.right, c.onPaint.top, c.onPaint.bottom,
                   c.name);

        // Grouped as images, rectangles and texts, not in painting order, so the expected lists
        // follow the same grouping.
        std::vector<std::string> got;
        // The frame's corners: the top-left one a unit wider, the bottom-right one a unit narrower.
        for (const Call& image : callsOf("image")) {
            if (image.text.rfind("win.tl", 0) == 0 || image.text.rfind("win.br", 0) == 0)
                got.push_back("image " + image.text);
        }
        for (const Call& r : callsOf("rect")) {
            std::ostringstream s;
            s << "rect " << r.a << "," << r.b << "," << r.c << "," << r.d;
            got.push_back(s.str());
        }
        for (const Call& t : callsOf("text")) {
            std::string text = t.text.substr(0, t.text.rfind('@'));
            if (text.empty())
                continue;  // the title panel's empty caption
            std::ostringstream s;
            s << "text " << text << " " << t.b << "," << t.c;
            got.push_back(s.str());
        }
        EXPECT_EQ(got, c.drawn) << c.name;
        if (!c.skin) {
            // The strip is drawn over the children, in the title bar colour.
            EXPECT_EQ(calls().back().kind, "fontColor");
            // The strip's rectangle is the last one recorded, which is what places it over the
            // children.
            expectColour(callsOf("rect").back().colour, 0, 0, 1, 1, c.name);
        }
        desktop.RemoveChildLater(&w);
        desktop.ApplyPendingRemovals();
    }
}

TEST_F(WindowTest, CaptionColour)
{
    tovelWindow w;
    place(w, 0, 0, 100, 100);
    tovelGlobalState::m_windowTitleColor = tovelColor(0.6f, 0.6f, 0.6f, 1);
    paint();
    std::vector<Call> colours = callsOf("fontColor");
    // The last call sets the font colour back to white and the one before it is the caption's.
    // With fewer than two entries the index size() - 2 would wrap round.
    ASSERT_GE(colours.size(), 2u);
    expectColour(colours[colours.size() - 2].colour, 0.6f, 0.6f, 0.6f, 1);
    expectColour(colours.back().colour, 1, 1, 1, 1);
    // A text colour set on the window itself wins over the global title colour.
    w.SetTextColor(1, 0, 0, 1);
    paint();
    colours = callsOf("fontColor");
    expectColour(colours[colours.size() - 2].colour, 1, 0, 0, 1);
}

TEST_F(WindowTest, PressesOnTheTitleStripDragAndOnTheBodyAreConsumed)
{
    // The strip includes its last row: 60 + 12 = 72 still drags and 73 belongs to the body; with
    // the skin the limit is 60 + 17 = 77. A disabled window still swallows a press on its body, so
    // it doesn't fall through to what lies behind.
    struct Case {
        const char* name;
        bool skin, enabled;
        float y;
        bool dragged;
        bool focused;
    } cases[] = {
        {"last row of the strip", false, true, 72, true, false},
        {"first row of the body", false, true, 73, false, true},
        {"skinned strip is 17 high", true, true, 77, true, false},
        {"skinned body", true, true, 78, false, true},
        {"disabled body: consumed, nothing else", false, false, 100, false, false},
        {"disabled strip still drags", false, false, 65, true, false},
    };
    for (const Case& c : cases) {
        tovelGlobalState::m_windowSkin = c.skin ? &windowSkin.skin : nullptr;
        tovelWindow w;
        place(w, 50, 60, 200, 100);
        w.SetEnabled(c.enabled);
        // Cleared for each case, so that focus left by the one before can't pass for a result of
        // this press.
        tovelGlobalState::m_focusedObject = nullptr;
        EXPECT_TRUE(send(TOVEL_MOUSEDOWN, 100, c.y)) << c.name;
        EXPECT_EQ(desktop.m_draggedChild == &w, c.dragged) << c.name;
        EXPECT_EQ(tovelGlobalState::m_focusedObject == &w, c.focused) << c.name;
        // Dragging focuses the desktop, not the window.
        if (c.dragged) {
            EXPECT_EQ(tovelGlobalState::m_focusedObject, &desktop) << c.name;
        }
        // Ends the drag before the window is removed; otherwise the desktop would still hold it as
        // its dragged child.
        send(TOVEL_MOUSEUP, 100, c.y);
        desktop.RemoveChildLater(&w);
        desktop.ApplyPendingRemovals();
    }

    // Without a parent the strip takes nothing.
    tovelGlobalState::m_windowSkin = nullptr;
    tovelWindow root;
    // 5 is inside the 12 high strip. The drag is kept by the parent, so without one the press is
    // refused.
    tovelPoint p(50, 5);
    EXPECT_FALSE(root.HandleEvent(TOVEL_MOUSEDOWN, &p, nullptr, nullptr));
    // Keys are not taken by a window itself.
    unsigned char k = 'a';
    EXPECT_FALSE(root.HandleEvent(TOVEL_KEYPRESS, &k, nullptr, nullptr));
}

TEST_F(WindowTest, DragFollowsThePointerAndWarnsOnceOutside)
{
    tovelWindow w;
    place(w, 50, 60, 200, 100);
    // The grab point is (10, 5) from the window's corner. That offset is kept during the drag, so
    // a pointer at (160, 165) puts the corner at (150, 160).
    send(TOVEL_MOUSEDOWN, 60, 65);
    ASSERT_TRUE(w.m_beingDragged);
    send(TOVEL_MOUSEMOVE, 160, 165);
    EXPECT_FLOAT_EQ(w.GetX(), 150);
    EXPECT_FLOAT_EQ(w.GetY(), 160);

    // A move that reaches the window outside its visible part.
    testing::internal::CaptureStdout();
    // The window now covers 150 to 350 across, so 500 is outside it. The move is still applied, to
    // 500 - 10 = 490, but it clears m_beingDragged; the second direct move then changes nothing
    // and prints no second warning.
    tovelPoint outside(500, 400);
    EXPECT_TRUE(w.HandleEvent(TOVEL_MOUSEMOVE, &outside, nullptr, nullptr));
    tovelPoint further(520, 420);
    w.HandleEvent(TOVEL_MOUSEMOVE, &further, nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNIGN!\n");
    EXPECT_FLOAT_EQ(w.GetX(), 490);
    EXPECT_FALSE(w.m_beingDragged);
    // It keeps following until the release.
    send(TOVEL_MOUSEMOVE, 300, 300);
    EXPECT_FLOAT_EQ(w.GetX(), 290);
    // The release also positions the window, at 310 - 10 = 300, before the drag ends.
    send(TOVEL_MOUSEUP, 310, 300);
    EXPECT_FLOAT_EQ(w.GetX(), 300);
    send(TOVEL_MOUSEMOVE, 100, 100);
    EXPECT_FLOAT_EQ(w.GetX(), 300);
    EXPECT_EQ(desktop.m_draggedChild, nullptr);
}

TEST_F(WindowTest, TitlebarChildren)
{
    tovelGlobalState::m_windowSkin = &windowSkin.skin;
    tovelWindow w;
    place(w, 50, 60, 200, 100);
    RecordingWidget close;
    close.m_focusable = true;
    close.SetWidth(10);
    close.SetHeight(10);
    close.SetPosition(185, 3);
    w.AddTitlebarChild(&close);
    EXPECT_EQ(close.GetParent(), &w.m_titlePanel);
    // Absolute 54 + 185 = 239, 60 + 3 = 63: the press goes to the title-bar widget, not to the drag.
    EXPECT_TRUE(send(TOVEL_MOUSEDOWN, 242, 66));
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &close);
    EXPECT_EQ(desktop.m_draggedChild, nullptr);
    w.RemoveTitlebarChild(&close);
    // The removal waits in the title panel's own queue, not in the window's, so the panel has to
    // apply it.
    EXPECT_EQ(w.m_titlePanel.m_pendingRemovals, std::vector<tovelContainer*>{&close});
    w.m_titlePanel.ApplyPendingRemovals();
    EXPECT_EQ(close.GetParent(), nullptr);
}

// Regression: a window focused by a click on its body offered keys to its title panel, which handed
// them back to the focused window.
TEST_F(WindowTest, KeyForAFocusedWindowNeverReachesItsTitle)
{
    tovelGlobalState::m_windowSkin = &windowSkin.skin;
    CountingWindow w;
    place(w, 50, 60, 200, 100);
    tovelPanel label;
    label.SetCaption("label");
    label.SetWidth(100);
    label.SetHeight(20);
    label.SetPosition(10, 10);
    w.AddChild(&label);
    RecordingWidget titleChild;
    w.AddTitlebarChild(&titleChild);

    // The body starts at (54, 77), so this click lands on the label at (64, 87), and the focus
    // goes to the window that contains it.
    EXPECT_TRUE(click(70, 90));
    ASSERT_EQ(tovelGlobalState::m_focusedObject, &w);
    // Drops what the click may have offered to the title, so that the list shows the effect of the
    // key alone.
    titleChild.types.clear();
    EXPECT_FALSE(key('k'));
    // Exactly one: a key handed back and forth between title and window would count more than
    // once.
    EXPECT_EQ(w.keys, 1);
    EXPECT_TRUE(titleChild.types.empty());
    // Given a Tab, the title would have moved the focus to its parent's successor.
    tovelContainer next;
    w.SetTabNext(&next);
    EXPECT_FALSE(key(9));
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &w);
    w.RemoveChildLater(&label);
    w.RemoveTitlebarChild(&titleChild);
    w.ApplyPendingRemovals();
    w.m_titlePanel.ApplyPendingRemovals();
}

TEST_F(WindowTest, MessageBoxLayout)
{
    tovelMessageBox box;
    EXPECT_STREQ(box.m_kind, "MessageBox");
    EXPECT_EQ(box.GetCaption(), "Message Box");
    EXPECT_EQ(box.m_text, "Sample message box.");
    EXPECT_EQ(box.m_textPanel.GetCaption(), "Sample message box.");
    EXPECT_EQ(box.m_okButton.GetCaption(), "Ok");
    // Creating the box is enough to move the focus to Ok, without adding it to a desktop.
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &box.m_okButton);
    expectColour(box.m_okButton.m_backgroundColor, 0.6f, 0.6f, 0.6f, 1);
    EXPECT_FALSE(box.m_textPanel.m_backgroundEnabled);
    // Ok lies above the text panel.
    EXPECT_EQ(box.m_children.back(), &box.m_okButton);

    // Ok is centred and ends 5 above the bottom: (300 - 64) / 2 = 118 and 100 - 16 - 5 = 79; for
    // 200 x 67 that is 68 and 46. The margin moves the text panel but not Ok, and the panel keeps
    // the full size of the box.
    struct Case {
        const char* name;
        float w, h;
        int mx, my;
        float okX, okY;
    } cases[] = {
        {"new", 300, 100, 0, 0, 118, 79},
        {"resized", 200, 67, 0, 0, 68, 46},
        {"margin", 300, 100, 10, 5, 118, 79},
    };
    for (const Case& c : cases) {
        box.SetTextMargin(c.mx, c.my);
        box.SetWidth(c.w);
        box.SetHeight(c.h);
        EXPECT_FLOAT_EQ(box.GetWidth(), c.w) << c.name;
        EXPECT_FLOAT_EQ(box.GetHeight(), c.h) << c.name;
        EXPECT_FLOAT_EQ(box.m_okButton.GetX(), c.okX) << c.name;
        EXPECT_FLOAT_EQ(box.m_okButton.GetY(), c.okY) << c.name;
        EXPECT_FLOAT_EQ(box.m_okButton.GetWidth(), 64) << c.name;
        EXPECT_FLOAT_EQ(box.m_okButton.GetHeight(), 16) << c.name;
        EXPECT_FLOAT_EQ(box.m_textPanel.GetX(), c.mx) << c.name;
        EXPECT_FLOAT_EQ(box.m_textPanel.GetY(), c.my) << c.name;
        EXPECT_FLOAT_EQ(box.m_textPanel.GetWidth(), c.w) << c.name;
        EXPECT_FLOAT_EQ(box.m_textPanel.GetHeight(), c.h) << c.name;
    }

    box.SetText("Hello");
    EXPECT_EQ(box.m_textPanel.GetCaption(), "Hello");
    box.SetBackgroundColor(0.1f, 0.2f, 0.3f, 1);
    expectColour(box.m_backgroundColor, 0.1f, 0.2f, 0.3f, 1);
    expectColour(box.m_textPanel.m_backgroundColor, 0.1f, 0.2f, 0.3f, 1);

    tovelGlobalState::m_focusedObject = nullptr;
    // Focus asked for from outside passes on to Ok. When the request names the text panel, the box
    // takes the focus itself.
    box.TakeFocus(nullptr);
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &box.m_okButton);
    box.TakeFocus(&box.m_textPanel);
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &box);
}

TEST_F(WindowTest, MessageBoxOkClosesIt)
{
    tovelMessageBox box;
    box.SetOnClosed(onClosed);
    place(box, 100, 100, 300, 100);

    // Disabled: no Ok, presses in it are consumed but click nothing.
    box.SetEnabled(false);
    EXPECT_FALSE(box.m_okButton.IsVisible());
    // (250, 199) is the middle of Ok, which is hidden while the box is disabled, so the press
    // falls to the box.
    EXPECT_TRUE(send(TOVEL_MOUSEDOWN, 250, 199));
    EXPECT_FALSE(send(TOVEL_MOUSEUP, 250, 199));
    EXPECT_TRUE(log().empty());
    box.SetEnabled(true);
    EXPECT_TRUE(box.m_okButton.IsVisible());

    // Ok by mouse: the box leaves at the owner's next paint, then OnClosed has run.
    EXPECT_TRUE(click(100 + 118 + 32, 112 + 79 + 8));
    EXPECT_EQ(log(), std::vector<std::string>{"closed:Message Box@32,8 parent"});
    // The click has queued the removal, and the paint below carries it out.
    EXPECT_EQ(desktop.m_pendingRemovals, std::vector<tovelContainer*>{&box});
    paint();
    EXPECT_TRUE(desktop.m_children.empty());

    // Ok by Enter: the callback gets the Ok button's clip corner.
    log().clear();
    // A closed box can be added again and used as before.
    desktop.AddChild(&box);
    box.TakeFocus(nullptr);
    EXPECT_TRUE(key(13));
    // Enter has no pointer position, so the point is Ok's top-left corner on the screen: 100 + 118
    // and 112 + 79.
    EXPECT_EQ(log(), std::vector<std::string>{"closed:Message Box@218,191 parent"});
    desktop.ApplyPendingRemovals();
    EXPECT_EQ(box.GetParent(), nullptr);
}

// Regression: Ok on a box that was never added read its missing owner.
TEST_F(WindowTest, OkOnABoxWithoutParentStillCloses)
{
    tovelMessageBox box;
    box.SetOnClosed(onClosed);
    ASSERT_EQ(tovelGlobalState::m_focusedObject, &box.m_okButton);
    // The key arrives through the focus that the new box gave to Ok. The box lies at (0, 0) in its
    // initial size, so the corner is at (118, 12 + 79).
    EXPECT_TRUE(key(13));
    EXPECT_EQ(log(), std::vector<std::string>{"closed:Message Box@118,91 no parent"});
}

TEST_F(WindowTest, MessageBoxPaintsAsAWindowWhenVisible)
{
    tovelMessageBox box;
    place(box, 0, 0, 300, 100);
    paint();
    std::vector<std::string> texts = textsDrawn();
    // The title panel, 0 high without the skin, is not painted.
    EXPECT_EQ(texts, (std::vector<std::string>{"Sample message box.", "Ok", "Message Box"}));
    // Hiding the box also has to silence its children and its caption.
    box.SetVisible(false);
    paint();
    EXPECT_TRUE(textsDrawn().empty());
}

}  // namespace
