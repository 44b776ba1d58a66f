/*
 * Buttons, text boxes and a progress bar are placed in a 400 x 300 window, painted and sent
 * events, and the results are compared as text. Painting leaves Call records that drawn turns into
 * strings, while onClick appends to a separate click log. Most tests walk a table whose rows share
 * one set of widgets, so a row applies its setup, acts and compares, and the loop then undoes the
 * changes by hand. A setting added to a row therefore needs a matching reset in that loop.
 */
#include "toolkit/tovel_button.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/toolkit/widget_fixture.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_progress_bar.h"
#include "toolkit/tovel_textbox.h"

using namespace toolkit_test;

namespace {

// Static so that the plain function onClick can reach it; it outlives a fixture and has to be
// cleared between tests.
std::vector<std::string>& log()
{
    static std::vector<std::string> entries;
    return entries;
}

// The position is logged as received. A mouse click gives a point relative to the widget, so (110,
// 55) on a button at (100, 50) logs 10,5, while a click by key logs the absolute corner 100,50.
void onClick(tovelPoint* p, tovelContainer* sender)
{
    std::ostringstream s;
    s << "click:" << sender->GetCaption() << "@" << p->x << "," << p->y;
    log().push_back(s.str());
}

// Draw calls as text: rectangles and frames with their colour, images, glyph runs with size and position.
std::vector<std::string> drawn()
{
    std::vector<std::string> out;
    // Kinds without a branch, such as "clip" or "glScissor", are skipped, so the expected lists
    // stay free of clipping and matrix calls. For text, cutting at the last '@' drops the font
    // parameter but keeps an '@' in the caption. Numbers use the stream's default six digits,
    // which is why two thirds is expected as 0.666667.
    for (const Call& c : calls()) {
        std::ostringstream s;
        if (c.kind == "rect" || c.kind == "frame")
            s << c.kind << " " << c.a << "," << c.b << "," << c.c << "," << c.d << " (" << c.colour.r << " "
              << c.colour.g << " " << c.colour.b << " " << c.colour.a << ")";
        else if (c.kind == "image")
            s << c.text;
        else if (c.kind == "text")
            s << "\"" << c.text.substr(0, c.text.rfind('@')) << "\" " << c.a << " " << c.b << "," << c.c;
        else if (c.kind == "fontColor")
            s << "font (" << c.colour.r << " " << c.colour.g << " " << c.colour.b << " " << c.colour.a << ")";
        else if (c.kind == "glColor4f")
            s << "colour (" << c.a << " " << c.b << " " << c.c << " " << c.d << ")";
        else
            continue;
        out.push_back(s.str());
    }
    return out;
}

// The tree is desktop, window, button. The window's origin coincides with the screen's here, so
// positions in the window are also the absolute positions used for events.
class ButtonTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        log().clear();
        window.SetWidth(400);
        window.SetHeight(300);
        desktop.AddChild(&window);
        button.SetWidth(60);
        button.SetHeight(20);
        button.SetPosition(100, 50);
        window.AddChild(&button);
    }
    void TearDown() override
    {
        // The loop walks m_children itself, so removals are only queued here and carried out by
        // ApplyPendingRemovals once the loop has finished. Detaching this way also covers widgets
        // that derived fixtures add.
        for (tovelContainer* child : window.m_children)
            window.RemoveChildLater(child);
        window.ApplyPendingRemovals();
        clearDesktop();
        WidgetTest::TearDown();
    }

    tovelContainer window;  // draws nothing of its own
    tovelButton button;
};

TEST_F(ButtonTest, NewWidgetsDefaults)
{
    // These widgets are never added to a parent, so the values come from their constructors alone.
    tovelButton b;
    EXPECT_STREQ(b.m_kind, "Button");
    EXPECT_EQ(b.GetCaption(), "Button");
    EXPECT_TRUE(b.IsFocusable());
    EXPECT_FLOAT_EQ(b.GetWidth(), 32);
    expectColour(b.m_backgroundColor, 0, 0, 0, 1);
    EXPECT_FALSE(b.m_pressed || b.m_held);

    tovelTextbox t;
    EXPECT_STREQ(t.m_kind, "Textbox");
    EXPECT_EQ(t.GetCaption(), "");
    EXPECT_TRUE(t.IsFocusable());
    EXPECT_FLOAT_EQ(t.GetWidth(), 100);
    EXPECT_FLOAT_EQ(t.GetHeight(), 14);
    expectColour(t.m_backgroundColor, 0.7f, 0.7f, 0.7f, 1);

    // A progress bar reports the kind "Container", so m_kind cannot tell it from a plain
    // container.
    tovelProgressBar p;
    EXPECT_STREQ(p.m_kind, "Container");
    EXPECT_FALSE(p.m_drawBackground);
    EXPECT_FLOAT_EQ(p.GetValue(), 0);
    p.SetValue(40);
    p.IncreaseValue(2.5f);
    EXPECT_FLOAT_EQ(p.GetValue(), 42.5f);
}

TEST_F(ButtonTest, PaintsItsLooks)
{
    // The setups store pointers to these skins in the button and the global state, so they must
    // outlive the whole loop. An expected "normal 100,50 60x20" means the image was stretched to
    // the button's size.
    CentreSkin normal("normal", 96, 96), down("down", 96, 96), own("own", 96, 96), ownDown("ownDown", 96, 96);
    // The caption is centred: (60 - 36) / 2 = 12 gives x 112, and (20 - 10) / 2 = 5 gives y 55. A
    // mouse press adds one to both, while the held state changes the fill or skin but not the
    // position.
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::vector<std::string> expected;
    };
    // The button is 60 x 20 at (100, 50); the fake font is 6 pixels per byte, so "Button" is 36 wide.
    const std::vector<Case> cases = {
        {"flat",
         [] {},
         {"rect 100,160,50,70 (0.2 0.6 1 1)", "font (1 1 1 1)", "\"Button\" 10 112,55", "font (1 1 1 1)"}},
        {"pressed: shaded fill, caption one pixel right and down",
         [&] { send(TOVEL_MOUSEDOWN, 130, 60); },
         {"rect 100,160,50,70 (0.3 0.4 0.666667 1)", "font (1 1 1 1)", "\"Button\" 10 113,56",
          "font (1 1 1 1)"}},
        {"held: shaded fill, caption unmoved",
         [&] { button.SetHeld(true); },
         {"rect 100,160,50,70 (0.3 0.4 0.666667 1)", "font (1 1 1 1)", "\"Button\" 10 112,55",
          "font (1 1 1 1)"}},
        {"global skins",
         [&] {
             // Both skins are set, yet an idle button draws the normal one, and the skin replaces
             // the filled rectangle.
             tovelGlobalState::m_buttonSkin = &normal.skin;
             tovelGlobalState::m_buttonPressedSkin = &down.skin;
         },
         {"normal 100,50 60x20", "font (1 1 1 1)", "\"Button\" 10 112,55", "font (1 1 1 1)"}},
        {"global pressed skin while held",
         [&] {
             // Held is enough to select the pressed skin; the caption stays at 112,55 because no
             // mouse press is involved.
             tovelGlobalState::m_buttonSkin = &normal.skin;
             tovelGlobalState::m_buttonPressedSkin = &down.skin;
             button.SetHeld(true);
         },
         {"down 100,50 60x20", "font (1 1 1 1)", "\"Button\" 10 112,55", "font (1 1 1 1)"}},
        {"own skins win over the global ones",
         [&] {
             // All four skins are set and the button is pressed, so the row checks two choices at
             // once: down over normal, and own over global.
             tovelGlobalState::m_buttonSkin = &normal.skin;
             tovelGlobalState::m_buttonPressedSkin = &down.skin;
             button.m_skin = &own.skin;
             button.m_highlightSkin = &ownDown.skin;
             send(TOVEL_MOUSEDOWN, 130, 60);
         },
         {"ownDown 100,50 60x20", "font (1 1 1 1)", "\"Button\" 10 113,56", "font (1 1 1 1)"}},
        {"own normal skin, no down skin at all: shaded fill when held",
         [&] {
             // With no down skin to use, a held button falls back to the shaded rectangle and not
             // to its own normal skin.
             button.m_skin = &own.skin;
             button.SetHeld(true);
         },
         {"rect 100,160,50,70 (0.3 0.4 0.666667 1)", "font (1 1 1 1)", "\"Button\" 10 112,55",
          "font (1 1 1 1)"}},
        {"focus frame inside the edge",
         [&] {
             // The frame needs both the global flag and the focus. It lies three pixels inside
             // each edge, and its colour is the fill moved by a factor of 1.6: 0.2 rises to 0.32,
             // while 0.6 and 1 fall to 0.375 and 0.625.
             tovelGlobalState::m_focusFrame = true;
             button.TakeFocus(nullptr);
         },
         {"rect 100,160,50,70 (0.2 0.6 1 1)", "frame 103,157,53,67 (0.32 0.375 0.625 1)", "font (1 1 1 1)",
          "\"Button\" 10 112,55", "font (1 1 1 1)"}},
        {"no frame unless focused",
         [&] { tovelGlobalState::m_focusFrame = true; },
         {"rect 100,160,50,70 (0.2 0.6 1 1)", "font (1 1 1 1)", "\"Button\" 10 112,55", "font (1 1 1 1)"}},
        {"two-line caption starts at the top, own colour and size",
         [&] {
             // The widest line is 12 wide, so x is 100 + (60 - 12) / 2 = 124. With two lines the
             // text begins at the top edge, y 50, instead of being centred vertically.
             button.SetCaption("ab\ncd");
             button.SetTextColor(1, 0, 0, 1);
             button.SetFont("system", 10);
         },
         {"rect 100,160,50,70 (0.2 0.6 1 1)", "font (1 0 0 1)", "\"ab\ncd\" 10 124,50", "font (1 1 1 1)"}},
        {"own size moves the caption",
         [&] { button.SetFont("system", 8); },
         {"rect 100,160,50,70 (0.2 0.6 1 1)", "font (1 1 1 1)", "\"Button\" 8 112,56", "font (1 1 1 1)"}},
        {"text colour of the state through the GL colour",
         [&] {
             // The two state colours differ so that the output shows which was used: a pressed
             // button takes the highlight colour. It arrives through glColor4f, and the font's own
             // colour remains white.
             tovelGlobalState::m_glColors = true;
             tovelSetGLBackend(&recordingBackend());
             tovelGlobalState::m_buttonHighlightTextColor = tovelColor(1, 1, 0, 1);
             tovelGlobalState::m_buttonTextColor = tovelColor(0, 1, 1, 1);
             send(TOVEL_MOUSEDOWN, 130, 60);
         },
         {"rect 100,160,50,70 (0.3 0.4 0.666667 1)", "colour (1 1 0 1)", "font (1 1 1 1)",
          "\"Button\" 10 113,56", "font (1 1 1 1)"}},
        {"hidden", [&] { button.SetVisible(false); }, {}},
    };
    for (const Case& c : cases) {
        // Chosen so that shading shows in both directions: 0.2 rises to 0.3, a factor of 1.5,
        // while 0.6 and 1 are divided by 1.5 and give 0.4 and 0.666667.
        button.SetBackgroundColor(0.2f, 0.6f, 1, 1);
        c.setup();
        paint();
        EXPECT_EQ(drawn(), c.expected) << c.name;
        // This point is outside the window, so the release does not reach the button; the pressed
        // and held flags are therefore cleared directly below.
        send(TOVEL_MOUSEUP, 700, 500);
        button.m_pressed = button.m_held = false;
        button.m_skin = button.m_highlightSkin = nullptr;
        button.SetCaption("Button");
        button.SetFont("system", 10);
        button.SetTextColor(1, 1, 1, 1);
        button.SetVisible(true);
        // The skin pointers and flags are static members, so without these resets they would carry
        // over into the next row.
        tovelGlobalState::m_buttonSkin = tovelGlobalState::m_buttonPressedSkin = nullptr;
        tovelGlobalState::m_focusFrame = false;
        tovelGlobalState::m_glColors = false;
        tovelGlobalState::m_focusedObject = nullptr;
        tovelSetGLBackend(nullptr);
    }
}

TEST_F(ButtonTest, KeysAndMouse)
{
    button.SetCaption("b");
    // A second button in the same window, used as the target of Tab.
    tovelButton next;
    window.AddChild(&next);
    // act returns whether the event was consumed; pressed and log describe the button and the
    // click log afterwards. The press rows treat the border as inside: the button covers 100..160
    // by 50..70, so (160, 70) hits and x 161 misses.
    struct Case {
        const char* name;
        std::function<bool()> act;
        bool consumed;
        bool pressed;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"Enter without OnClick", [&] { return key(13); }, false, false, ""},
        {"Enter clicks at the clip corner",
         [&] {
             // The handler is what makes Enter count: the row before sends the same key without
             // one, and it is neither consumed nor logged.
             button.SetOnClick(onClick);
             return key(13);
         },
         true, false, "click:b@100,50"},
        {"Space clicks",
         [&] {
             button.SetOnClick(onClick);
             return key(32);
         },
         true, false, "click:b@100,50"},
        {"another key", [&] { return key('x'); }, false, false, ""},
        {"Tab without successors", [&] { return key(9); }, false, false, ""},
        {"Tab to the successor",
         [&] {
             // The result also demands that the focus has moved, so a Tab that is consumed but
             // leads nowhere fails the row.
             button.SetTabNext(&next);
             return key(9) && tovelGlobalState::m_focusedObject == &next;
         },
         true, false, ""},
        {"Tab to the parent's successor",
         [&] {
             // The button has no successor of its own here, so the search goes on to its parent.
             window.SetTabNext(&next);
             return key(9) && tovelGlobalState::m_focusedObject == &next;
         },
         true, false, ""},
        {"click runs OnClick once",
         [&] {
             // A press and a release together produce a single log entry, and the button ends up
             // not pressed.
             button.SetOnClick(onClick);
             return click(110, 55);
         },
         true, false, "click:b@10,5"},
        {"press on the clip edge is inside", [&] { return send(TOVEL_MOUSEDOWN, 100, 50); }, true, true, ""},
        {"press on the far corner is inside", [&] { return send(TOVEL_MOUSEDOWN, 160, 70); }, true, true, ""},
        {"press beside it is not", [&] { return send(TOVEL_MOUSEDOWN, 161, 60); }, false, false, ""},
        {"release outside clears the press",
         [&] {
             // (200, 60) misses the button but is still within the window, so the release is
             // passed on and clears m_pressed.
             send(TOVEL_MOUSEDOWN, 130, 60);
             return send(TOVEL_MOUSEUP, 200, 60);
         },
         false, false, ""},
        {"release outside the parent never reaches it: still pressed",
         [&] {
             // (500, 400) is beyond the 400 x 300 window, so the release stops there and the
             // button keeps m_pressed.
             send(TOVEL_MOUSEDOWN, 130, 60);
             return send(TOVEL_MOUSEUP, 500, 400);
         },
         false, true, ""},
        {"moves are not taken", [&] { return send(TOVEL_MOUSEMOVE, 130, 60); }, false, false, ""},
        {"disabled takes nothing",
         [&] {
             button.SetEnabled(false);
             return send(TOVEL_MOUSEDOWN, 130, 60);
         },
         false, false, ""},
    };
    for (const Case& c : cases) {
        // Keys go to the focused widget, and the Tab rows move the focus away, so it is taken back
        // before each row.
        button.TakeFocus(nullptr);
        EXPECT_EQ(c.act(), c.consumed) << c.name;
        EXPECT_EQ(button.m_pressed, c.pressed) << c.name;
        std::string got;
        // Entries are joined without a separator, so a handler that ran twice would double the
        // text and fail the comparison.
        for (const std::string& e : log())
            got += e;
        EXPECT_EQ(got, c.log) << c.name;
        log().clear();
        // Several rows end with the button still pressed, and handlers or successors left behind
        // would change the outcome of later key rows.
        button.m_pressed = false;
        button.SetEnabled(true);
        button.SetOnClick(nullptr);
        button.SetTabNext(nullptr);
        window.SetTabNext(nullptr);
    }
}

// Adds a text box below the button. It needs no TearDown of its own, because the inherited one
// detaches whatever children the window has.
class TextboxTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        box.SetPosition(10, 200);
        window.AddChild(&box);
    }
    tovelTextbox box;
};

TEST_F(TextboxTest, Typing)
{
    // keys are sent one by one and text is the caption at the end. For example 'a', 'b', 'c', 8
    // gives "ab", since 8 removes the last character. Codes such as 13 and 27 add nothing, whereas
    // 127 and 0xE9 are stored as text.
    struct Case {
        const char* name;
        const char* filter;
        std::vector<unsigned char> keys;
        const char* text;
    } cases[] = {
        {"letters and Backspace", "", {'a', 'b', 'c', 8}, "ab"},
        {"Backspace on an empty box", "", {8, 8}, ""},
        {"filter refuses what it does not hold", "0123456789", {'a', '1', 'x', '2'}, "12"},
        {"control characters are not text", "", {'l', 13, 'h', 27, 3, 22, 24, 1, 'x'}, "lhx"},
        {"Enter passes a filter that does not hold it", "0123456789\r", {'7', 13}, "7"},
        {"bytes above 127 are text", "", {'c', 0xE9}, "c\xE9"},
        {"delete character is kept", "", {127}, "\x7f"},
    };
    for (const Case& c : cases) {
        // Caption, filter and focus are set anew for each row, so no typed text carries over.
        box.SetCaption("");
        box.SetCharFilter(c.filter);
        box.TakeFocus(nullptr);
        for (unsigned char k : c.keys)
            EXPECT_FALSE(key(k)) << c.name;  // keys are reported unconsumed
        EXPECT_EQ(box.GetCaption(), c.text) << c.name;
    }

    // Tab moves the focus on, and is no text.
    box.SetCaption("x");
    box.SetCharFilter("");
    // Unlike the button, the box reports Tab as unconsumed even though the focus moves, so the
    // focus has to be checked separately.
    box.SetTabNext(&button);
    box.TakeFocus(nullptr);
    EXPECT_FALSE(key(9));
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &button);
    EXPECT_EQ(box.GetCaption(), "x");
    // Without its own successor the box uses the window's, as the button does.
    box.SetTabNext(nullptr);
    window.SetTabNext(&button);
    box.TakeFocus(nullptr);
    key(9);
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &button);
}

TEST_F(TextboxTest, PressesAreStrictlyInside)
{
    // The box is 100 x 14 at (10, 200) of the window: absolute 10..110 x 200..214.
    struct Case {
        // Points exactly on an edge are refused, in contrast to the button, where the border
        // counts as inside. (11, 207) is the first whole pixel column that hits.
        float x, y;
        bool taken;
    } cases[] = {{10, 207, false}, {110, 207, false}, {50, 200, false}, {11, 207, true}, {109, 213, true}};
    for (const Case& c : cases) {
        // Cleared first, so that focus on the box can only come from this press.
        tovelGlobalState::m_focusedObject = nullptr;
        // The event goes straight to the box, not through the window, and the point is in absolute
        // coordinates.
        tovelPoint p(c.x, c.y);
        EXPECT_EQ(box.HandleEvent(TOVEL_MOUSEDOWN, &p, nullptr, nullptr), c.taken) << c.x << "," << c.y;
        EXPECT_EQ(tovelGlobalState::m_focusedObject == &box, c.taken) << c.x << "," << c.y;
    }
}

TEST_F(TextboxTest, PaintsMaskedTextAndCaret)
{
    // Must stay alive while m_textboxSkin points to its skin. The expected list names its nine
    // parts in drawing order: centre, edges, then corners.
    NinePartSkin frame("frame", 3, 2, 2);
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"unfocused password",
         [] {},
         {"rect 10,110,200,214 (0.7 0.7 0.7 1)", "font (1 1 1 1)", "\"***\" 10 10,200", "font (1 1 1 1)"}},
        {"focused password with caret",
         [&] { box.TakeFocus(nullptr); },
         {"rect 10,110,200,214 (0.7 0.7 0.7 1)", "font (1 1 1 1)", "\"***_\" 10 10,200", "font (1 1 1 1)"}},
        {"plain text in the box colour",
         [&] {
             // A mask character of 0 turns masking off, so the caption is drawn as it is.
             box.SetPasswordChar(0);
             tovelGlobalState::m_textboxTextColor = tovelColor(0, 0, 0, 1);
         },
         {"rect 10,110,200,214 (0.7 0.7 0.7 1)", "font (0 0 0 1)", "\"abc\" 10 10,200", "font (1 1 1 1)"}},
        {"own colour wins",
         [&] {
             // The state colour is set to black as well, so the blue text can only come from the
             // box's own setting.
             box.SetPasswordChar(0);
             tovelGlobalState::m_textboxTextColor = tovelColor(0, 0, 0, 1);
             box.SetTextColor(0.2, 0.4, 0.6, 1);
         },
         {"rect 10,110,200,214 (0.7 0.7 0.7 1)", "font (0.2 0.4 0.6 1)", "\"abc\" 10 10,200",
          "font (1 1 1 1)"}},
        {"skin: text inside its left and top parts",
         [&] {
             // At 10 x 6 the columns start at x 10, 13 and 17 and the rows at y 200, 202 and 204.
             // The text begins at 13,202, where the centre part starts, instead of at the box's
             // corner.
             tovelGlobalState::m_textboxSkin = &frame.skin;
             box.SetWidth(10);
             box.SetHeight(6);
         },
         {"frame.c 13,202 4x2", "frame.t 13,200 4x2", "frame.b 13,204 4x2", "frame.l 10,202 3x2",
          "frame.r 17,202 3x2", "frame.tl 10,200 4x2", "frame.tr 17,200 3x2", "frame.bl 10,204 3x2",
          "frame.br 17,204 2x2", "font (1 1 1 1)", "\"***\" 10 13,202", "font (1 1 1 1)"}},
    };
    for (const Case& c : cases) {
        // Caption and mask are restored before the setup runs, so a row only states what differs
        // from a masked "abc".
        box.SetCaption("abc");
        box.SetPasswordChar('*');
        c.setup();
        paint();
        // Painting leaves the text itself alone.
        EXPECT_EQ(box.GetCaption(), "abc") << c.name;
        std::vector<std::string> got;
        // The button is painted before the box and would appear in the list. Copying starts at the
        // box's own background, recognised by its rectangle or by the skin's name at the start of
        // the string, and then continues to the end.
        bool inBox = false;
        for (const std::string& d : drawn()) {
            // Only what the box draws: from its background on.
            inBox = inBox || d.find("10,110,200,214") != std::string::npos || d.rfind("frame", 0) == 0;
            if (inBox)
                got.push_back(d);
        }
        EXPECT_EQ(got, c.expected) << c.name;
        // The skin and colour are static state and the size belongs to the shared box, so both
        // kinds of change are undone before the next row.
        tovelGlobalState::m_focusedObject = nullptr;
        tovelGlobalState::m_textboxSkin = nullptr;
        tovelGlobalState::m_textboxTextColor = tovelColor(1, 1, 1, 1);
        box.SetTextColor(1, 1, 1, 1);
        box.SetWidth(100);
        box.SetHeight(14);
    }
}

TEST_F(ButtonTest, ProgressBar)
{
    tovelProgressBar bar;
    bar.SetWidth(100);
    bar.SetHeight(10);
    bar.SetPosition(20, 100);
    window.AddChild(&bar);
    bar.m_frameColor = tovelColor(0, 0, 0, 1);
    struct Case {
        // value is a percentage. The fill starts at x 21 and ends at 20 + 99 * value / 100, so 50
        // gives 69.5 and 100 gives 119, one pixel short of the frame's right edge at 120. Top and
        // bottom are also one pixel inside. At 0 no fill is drawn.
        const char* name;
        float value;
        bool background;
        bool visible;
        std::vector<std::string> expected;
    } cases[] = {
        {"half", 50, false, true, {"rect 21,69.5,101,109 (0 1 0 1)", "frame 20,120,100,110 (0 0 0 1)"}},
        {"full ends one pixel inside",
         100,
         false,
         true,
         {"rect 21,119,101,109 (0 1 0 1)", "frame 20,120,100,110 (0 0 0 1)"}},
        {"empty draws the frame alone", 0, false, true, {"frame 20,120,100,110 (0 0 0 1)"}},
        {"background first",
         50,
         true,
         true,
         {"rect 20,120,100,110 (0.75 0.75 0.75 0.75)", "rect 21,69.5,101,109 (0 1 0 1)",
          "frame 20,120,100,110 (0 0 0 1)"}},
        {"hidden draws nothing", 50, true, false, {}},
    };
    for (const Case& c : cases) {
        bar.SetValue(c.value);
        bar.m_drawBackground = c.background;
        bar.SetVisible(c.visible);
        // The button shares the window, so it is hidden to leave the bar's calls alone in the
        // recording.
        button.SetVisible(false);
        paint();
        EXPECT_EQ(drawn(), c.expected) << c.name;
    }

    // A click on a bar without OnClick goes to the panel beneath it.
    bar.SetVisible(true);
    // The panel covers 0..200 by 90..140 and so lies under the whole bar. The click at (50, 105)
    // is logged as 50,15 because 105 - 90 = 15.
    tovelPanel under;
    under.SetCaption("under");
    under.SetWidth(200);
    under.SetHeight(50);
    under.SetPosition(0, 90);
    under.SetOnClick(onClick);
    window.AddChild(&under);
    window.AddChild(&bar);  // listed again, now on top
    EXPECT_TRUE(click(50, 105));
    EXPECT_EQ(log(), std::vector<std::string>{"click:under@50,15"});
    // Both widgets are locals that end before TearDown runs, so the window has to let go of them
    // here.
    window.RemoveChildLater(&under);
    window.RemoveChildLater(&bar);
    window.ApplyPendingRemovals();
}

}  // namespace
