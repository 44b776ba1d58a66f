/*
 * Drives a scrollbar through a desktop and a holder, and checks its value, its pressed and
 * dragging flags and the draw calls it makes. The fixture puts the bar at (120, 120) on the
 * screen; run() turns short scripts into mouse events for it, and drawn() turns the recorded calls
 * into text to compare. The table tests reuse one bar, so a case first sets shape and range and
 * must leave nothing pressed for the next. Skins and the translation are global state, which the
 * tests that change them put back.
 */
#include "toolkit/tovel_scrollbar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/toolkit/widget_fixture.h"

using namespace toolkit_test;

namespace {

// Bar and holder are members, so both still exist while TearDown takes them apart and empties the
// desktop.
class ScrollbarTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        holder.SetPosition(100, 100);
        desktop.AddChild(&holder);
        holder.AddChild(&bar);
    }
    void TearDown() override
    {
        // RemoveChildLater queues the removal and ApplyPendingRemovals carries it out, so the pair
        // is needed to detach the bar at once.
        holder.RemoveChildLater(&bar);
        holder.ApplyPendingRemovals();
        clearDesktop();
        WidgetTest::TearDown();
    }

    // The scrollbar lies at (20, 20) in a holder 20 pixels larger on every side, at (100, 100).
    void shape(float w, float h)
    {
        holder.SetWidth(w + 40);
        holder.SetHeight(h + 40);
        bar.SetWidth(w);
        bar.SetHeight(h);
        bar.SetPosition(20, 20);
    }

    // Runs a script of events at distances along the axis, across at the middle: "c95" presses and
    // releases, "k50" sends a bare click, "d50" presses, "m60" moves, "u60" releases, "c95x3" repeats. A
    // distance of -300 is outside every widget; -10 is inside the holder but outside the scrollbar.
    void run(const std::string& script)
    {
        std::istringstream in(script);
        std::string token;
        while (in >> token) {
            // For "c95x3" the kind is 'c' and the rest, "95x3", splits at the x into distance 95
            // and 3 repeats. A token without an x runs once.
            char kind = token[0];
            int repeat = 1;
            std::string rest = token.substr(1);
            size_t times = rest.find('x');
            if (times != std::string::npos) {
                repeat = std::stoi(rest.substr(times + 1));
                rest = rest.substr(0, times);
            }
            const float d = std::stof(rest);
            const bool vertical = bar.GetHeight() > bar.GetWidth();
            // Distances count from the bar's corner at 120: "d50" presses at (125, 170) on a 10 x
            // 100 bar and at (170, 126) on a 100 x 12 bar.
            const float x = vertical ? 120 + bar.GetWidth() / 2 : 120 + d;
            const float y = vertical ? 120 + d : 120 + bar.GetHeight() / 2;
            for (int i = 0; i < repeat; ++i) {
                // 'k' sends the click event without a press and release around it, so the "k50"
                // and "k15" cases show that this event by itself moves nothing on the track or the
                // thumb.
                if (kind == 'c')
                    click(x, y);
                else if (kind == 'k')
                    send(TOVEL_MOUSECLICK, x, y);
                else
                    send(kind == 'd' ? TOVEL_MOUSEDOWN : kind == 'm' ? TOVEL_MOUSEMOVE : TOVEL_MOUSEUP, x, y);
            }
        }
    }

    // Lists the set flags in a fixed order without the last space, or "-" for none, so that one
    // comparison also catches a flag that should be off.
    std::string flags()
    {
        std::string f;
        if (bar.m_firstArrowPressed)
            f += "first ";
        if (bar.m_secondArrowPressed)
            f += "second ";
        if (bar.m_dragging)
            f += "drag ";
        return f.empty() ? "-" : f.substr(0, f.size() - 1);
    }

    tovelContainer holder;
    tovelScrollbar bar;
};

TEST_F(ScrollbarTest, NewScrollbarDefaults)
{
    tovelScrollbar s;
    EXPECT_STREQ(s.m_kind, "Scrollbar");
    EXPECT_FLOAT_EQ(s.GetWidth(), 10);
    EXPECT_FLOAT_EQ(s.GetHeight(), 100);
    EXPECT_TRUE(s.IsFocusable());
    EXPECT_FLOAT_EQ(s.GetMin(), 0);
    EXPECT_FLOAT_EQ(s.GetMax(), 100);
    EXPECT_FLOAT_EQ(s.GetValue(), 0);
    EXPECT_FLOAT_EQ(s.GetStep(), 1);
    // The step keeps its magnitude and loses its sign, so a negative step can't turn the arrows
    // round.
    s.SetStep(-5);
    EXPECT_FLOAT_EQ(s.GetStep(), 5);
    // Setters do not clamp.
    s.SetValue(150);
    EXPECT_FLOAT_EQ(s.GetValue(), 150);
    // The dark channel is raised by half (0.2 to 0.3), the brighter ones and alpha drop to two
    // thirds (0.6 to 0.4, 0.75 to 0.5). ScaleColor below multiplies red, green and blue and leaves
    // alpha alone.
    expectColour(s.ShadeColor(tovelColor(0.2f, 0.6f, 1, 0.75f)), 0.3f, 0.4f, 0.6667f, 0.5f);
    expectColour(s.ScaleColor(tovelColor(1, 0.5f, 0.2f, 0.8f), 0.5f), 0.5f, 0.25f, 0.1f, 0.8f);
}

TEST_F(ScrollbarTest, EventsChangeValueAndFlags)
{
    // On the 10 x 100 bar the arrow squares are 10 long, the track runs from 10 to 90 and the
    // thumb takes 10 of it, which leaves 70 of travel. A press at 50 lies 40 into the track: 40 /
    // 70 * 100 = 57.14, cut to 57 by step 1 and to 50 by step 10, while step 0 keeps the fraction.
    struct Case {
        const char* name;
        float w, h, min, max, step, value;
        // A release inside the bar still moves a dragged thumb: "u52" is 42 into the track, so 42
        // / 70 gives 60. After a release at -10 or -300 the value stays at the 50 of the last
        // move.
        const char* script;
        // The 100 x 12 bar has squares of 12, a track of 76 and a travel of 64. A press at 88 lies
        // 76 into the track, beyond the travel, so the value clamps to 30; a press at 12 gives the
        // minimum, 1.
        float expected;
        // A press on the track sets the value without starting a drag; a press on the thumb starts
        // one. An arrow sets its flag at the press and steps at the release, so "d95" alone leaves
        // the value at 0.
        const char* flags;
    } cases[] = {
        {"click on the up square at 0", 10, 100, 0, 100, 1, 0, "c5", 0, "-"},
        {"click on the down square", 10, 100, 0, 100, 1, 0, "c95", 1, "-"},
        {"101 clicks stop at the maximum", 10, 100, 0, 100, 1, 0, "c95x101", 100, "-"},
        {"up from 3 by 5 clamps to the minimum", 10, 100, 0, 100, 5, 3, "c5", 0, "-"},
        {"click on the track changes nothing", 10, 100, 0, 100, 1, 40, "k50", 40, "-"},
        {"click on the thumb changes nothing", 10, 100, 0, 100, 1, 0, "k15", 0, "-"},
        {"value above the maximum is clamped by a down click", 10, 100, 0, 100, 1, 150, "c95", 100, "-"},
        {"press on the track jumps and cuts to the step", 10, 100, 0, 100, 1, 0, "d50", 57, "-"},
        {"press on the track with step 10", 10, 100, 0, 100, 10, 0, "d50", 50, "-"},
        {"horizontal, press at the start of the track", 100, 12, 1, 30, 1, 15, "d12", 1, "-"},
        {"horizontal, press at the end of the track", 100, 12, 1, 30, 1, 1, "d88", 30, "-"},
        {"arrow held until its release", 10, 100, 0, 100, 1, 0, "d95", 0, "second"},
        {"released arrow steps once", 10, 100, 0, 100, 1, 0, "d95 u95", 1, "-"},
        {"first arrow held", 100, 12, 0, 100, 1, 5, "d5", 5, "first"},
        {"thumb drag follows the pointer", 10, 100, 0, 100, 1, 0, "d15 m45", 50, "drag"},
        {"thumb drag past the track end clamps", 10, 100, 0, 100, 1, 0, "d15 m95", 100, "drag"},
        {"thumb drag ends at the release", 10, 100, 0, 100, 1, 0, "d15 m45 u52 m80", 60, "-"},
        {"step 0 snaps nothing", 10, 100, 0, 100, 0, 0, "d50", 40.0f * 100 / 70, "-"},
        {"empty range keeps the minimum", 10, 100, 5, 5, 1, 5, "d50 m60 u60", 5, "-"},
        {"track too short: a press maps nothing", 10, 25, 0, 100, 1, 40, "d12 m13 u13", 40, "-"},
        {"track exactly as long as the thumb needs: nothing", 10, 30, 0, 100, 1, 40, "d15", 40, "-"},
        {"track too short: the arrows still step", 10, 25, 0, 100, 1, 40, "c23", 41, "-"},
        {"drag released beside the scrollbar ends", 10, 100, 0, 100, 1, 0, "d15 m45 u-10 m80", 50, "-"},
        {"drag released outside every widget ends", 10, 100, 0, 100, 1, 0, "d15 m45 u-300 m80", 50, "-"},
        {"arrow released outside every widget", 10, 100, 0, 100, 1, 0, "d95 u-300", 0, "-"},
        {"a press outside the scrollbar does nothing", 10, 100, 0, 100, 1, 7, "d-10 u-10", 7, "-"},
    };
    for (const Case& c : cases) {
        shape(c.w, c.h);
        // Since the setters don't clamp, a case can start from 150 with a maximum of 100 and leave
        // the clamping to the event.
        bar.SetMin(c.min);
        bar.SetMax(c.max);
        bar.SetStep(c.step);
        bar.SetValue(c.value);
        run(c.script);
        // The paint comes before the flags are read, so a case like "d95 u-300" checks the state
        // after the next paint, not right after a release that missed the bar.
        paint();
        // The empty range (5 to 5) and the 10 x 30 bar, whose travel is 0, are the cases where a
        // division by zero would show up as NaN.
        EXPECT_FALSE(std::isnan(bar.GetValue())) << c.name;
        EXPECT_NEAR(bar.GetValue(), c.expected, 1e-3) << c.name;
        EXPECT_EQ(flags(), c.flags) << c.name;
        // Fields c and d are the top and bottom edges, the direction in which the thumb of a
        // vertical bar moves.
        for (const Call& r : callsOf("rect"))
            EXPECT_FALSE(std::isnan(r.c) || std::isnan(r.d)) << c.name;
        // Some scripts end with the arrow or thumb still held. Without this reset the flags would
        // carry over into the next case.
        bar.m_firstArrowPressed = bar.m_secondArrowPressed = bar.m_dragging = false;
    }
}

TEST_F(ScrollbarTest, ClickFocusesAndRaisesTheScrollbar)
{
    shape(10, 100);
    tovelContainer other;
    // Added after the bar, so the bar is no longer the last child and the click has to move it to
    // the back of the list.
    holder.AddChild(&other);
    click(125, 130);
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &bar);
    EXPECT_EQ(holder.m_children.back(), &bar);
    // The local container is detached before it goes out of scope, because the holder lives
    // longer. The checks above are EXPECTs, so this runs even when they fail.
    holder.RemoveChildLater(&other);
    holder.ApplyPendingRemovals();
}

TEST_F(ScrollbarTest, EventsGivenDirectly)
{
    // A release outside ends the drag at once.
    shape(10, 100);
    // Points are in screen coordinates: 135 is 15 along the bar, inside the thumb at 130 to 140,
    // and 300 is well below the bar's end at 220.
    tovelPoint thumb(125, 135), outside(125, 300);
    bar.HandleEvent(TOVEL_MOUSEDOWN, &thumb, nullptr, nullptr);
    ASSERT_TRUE(bar.m_dragging);
    bar.HandleEvent(TOVEL_MOUSEUP, &outside, nullptr, nullptr);
    EXPECT_FALSE(bar.m_dragging);

    // Without room for the thumb no point gives a value.
    shape(10, 25);
    bar.SetValue(40);
    // The 25 long bar has a track of 5 for a thumb of 10, the 30 long one a track of exactly 10.
    // With a travel of -5 or 0 the value has to stay as it was.
    bar.SetValueFromPoint(125, 132);
    EXPECT_FLOAT_EQ(bar.GetValue(), 40);
    shape(10, 30);
    bar.SetValueFromPoint(125, 135);
    EXPECT_FLOAT_EQ(bar.GetValue(), 40);
}

TEST_F(ScrollbarTest, HiddenOrKeyEventsAreNotTaken)
{
    shape(10, 100);
    unsigned char c = 13;
    EXPECT_FALSE(bar.HandleEvent(TOVEL_KEYPRESS, &c, nullptr, nullptr));
    // A disabled scrollbar still handles presses.
    bar.SetEnabled(false);
    // 215 is 95 along the bar, inside the second arrow square.
    tovelPoint p(125, 215);
    EXPECT_TRUE(bar.HandleEvent(TOVEL_MOUSEDOWN, &p, nullptr, nullptr));
    EXPECT_TRUE(bar.m_secondArrowPressed);
    bar.SetVisible(false);
    EXPECT_FALSE(bar.HandleEvent(TOVEL_MOUSEUP, &p, nullptr, nullptr));
    // The hidden bar turned the release away before touching its state, so the arrow is still
    // marked as pressed.
    EXPECT_TRUE(bar.m_secondArrowPressed);
}

// Draw calls as text: "rect l,r,t,b r g b a", the images by name and rectangle, glyphs with position.
std::vector<std::string> drawn()
{
    std::vector<std::string> out;
    for (const Call& c : calls()) {
        // Of a rectangle's colour just red and alpha go into the text, so a change in green or
        // blue alone doesn't show. Recorded text has a suffix from its last '@' on, which is cut
        // off; calls of other kinds are left out.
        std::ostringstream s;
        if (c.kind == "rect")
            s << "rect " << c.a << "," << c.b << "," << c.c << "," << c.d << " " << c.colour.r << " "
              << c.colour.a;
        else if (c.kind == "image")
            s << c.text;
        else if (c.kind == "text")
            s << c.text.substr(0, c.text.rfind('@')) << " " << c.b << "," << c.c;
        else
            continue;
        out.push_back(s.str());
    }
    return out;
}

TEST_F(ScrollbarTest, PaintsSquaresTrackThumbAndGlyphs)
{
    // The position in this array is the index in m_scrollbarSkins: an arrow's normal look comes
    // right before its pressed one, then track at 8 and thumb at 9.
    CentreSkin skins[10] = {{"up", 10, 10},    {"upP", 10, 10},   {"down", 10, 10},  {"downP", 10, 10},
                            {"left", 10, 10},  {"leftP", 10, 10}, {"right", 10, 10}, {"rightP", 10, 10},
                            {"track", 10, 10}, {"thumb", 10, 10}};
    CentreSkin buttonPressed("buttonP", 10, 10);
    auto allSkins = [&] {
        for (int i = 0; i < 10; ++i)
            tovelGlobalState::m_scrollbarSkins[i] = &skins[i].skin;
    };
    struct Case {
        const char* name;
        float w, h;
        // Runs after the bar has its default range and value, so it can override them, install
        // skins or press an arrow just before the paint.
        std::function<void()> setup;
        // At value 50 the thumb starts at 120 + 10 + 35 = 165. A pressed flat arrow goes from 0.75
        // to 0.5 and its alpha to two thirds. A skinned track repeats its 10 x 10 image eight
        // times from 130 to 210. A glyph is left out when its arrow has a skin of its own.
        std::vector<std::string> expected;
    };
    // The scrollbar is at (120, 120) on the screen; the fake font is 6 pixels per glyph.
    const std::vector<Case> cases = {
        {"vertical, flat",
         10,
         100,
         [] {},
         {"rect 120,130,120,130 0.75 1", "rect 120,130,210,220 0.75 1", "rect 120,130,130,210 0.525 1",
          "rect 120,130,130,140 0.45 1", "^ 122,120", "V 122,211"}},
        {"vertical, thumb at half, up pressed",
         10,
         100,
         [&] {
             bar.SetValue(50);
             send(TOVEL_MOUSEDOWN, 125, 125);
         },
         {"rect 120,130,120,130 0.5 0.666667", "rect 120,130,210,220 0.75 1", "rect 120,130,130,210 0.525 1",
          "rect 120,130,165,175 0.45 1", "^ 122,120", "V 122,211"}},
        {"pressed arrow falls back to the pressed button look and keeps its glyph",
         10,
         100,
         [&] {
             tovelGlobalState::m_buttonPressedSkin = &buttonPressed.skin;
             send(TOVEL_MOUSEDOWN, 125, 215);
         },
         {"rect 120,130,120,130 0.75 1", "buttonP 120,210 10x10", "rect 120,130,130,210 0.525 1",
          "rect 120,130,130,140 0.45 1", "^ 122,120", "V 122,211"}},
        {"empty range has no thumb",
         10,
         100,
         [&] { bar.SetMax(0); },
         {"rect 120,130,120,130 0.75 1", "rect 120,130,210,220 0.75 1", "rect 120,130,130,210 0.525 1",
          "^ 122,120", "V 122,211"}},
        {"track too short has no thumb",
         10,
         25,
         [] {},
         {"rect 120,130,120,130 0.75 1", "rect 120,130,135,145 0.75 1", "rect 120,130,130,135 0.525 1",
          "^ 122,120", "V 122,136"}},
        {"all skins: no glyphs",
         10,
         100,
         [&] {
             allSkins();
             send(TOVEL_MOUSEDOWN, 125, 215);
         },
         {"up 120,120 10x10", "downP 120,210 10x10", "track 120,130 10x10", "track 120,140 10x10",
          "track 120,150 10x10", "track 120,160 10x10", "track 120,170 10x10", "track 120,180 10x10",
          "track 120,190 10x10", "track 120,200 10x10", "thumb 120,130 10x10"}},
        {"horizontal, flat",
         100,
         12,
         [] {},
         {"rect 120,132,120,132 0.75 1", "rect 208,220,120,132 0.75 1", "rect 132,208,120,132 0.525 1",
          "rect 132,144,120,132 0.45 1", "< 120,122", "> 211,122"}},
        {"horizontal, skins of the left and right arrows",
         100,
         10,
         [&] {
             allSkins();
             tovelGlobalState::m_scrollbarSkins[8] = nullptr;
             tovelGlobalState::m_scrollbarSkins[9] = nullptr;
             send(TOVEL_MOUSEDOWN, 125, 125);
         },
         {"leftP 120,120 10x10", "right 210,120 10x10", "rect 130,210,120,130 0.525 1",
          "rect 130,140,120,130 0.45 1"}},
        {"square paints vertically",
         20,
         20,
         [] {},
         {"rect 120,140,120,140 0.75 1", "rect 120,140,120,140 0.75 1", "rect 120,140,140,120 0.525 1",
          "^ 127,125", "V 127,126"}},
    };
    for (const Case& c : cases) {
        shape(c.w, c.h);
        bar.SetMin(0);
        bar.SetMax(100);
        bar.SetValue(0);
        c.setup();
        paint();
        EXPECT_EQ(drawn(), c.expected) << c.name;
        // Released outside every widget: the next paint draws it up again.
        send(TOVEL_MOUSEUP, 0, 0);
        paint();
        EXPECT_EQ(flags(), "-") << c.name;
        // The skins are locals of this test and the globals hold plain pointers to them, so they
        // are cleared for the next case and before the skins go away.
        tovelGlobalState::m_buttonPressedSkin = nullptr;
        for (auto& s : tovelGlobalState::m_scrollbarSkins)
            s = nullptr;
    }
}

TEST_F(ScrollbarTest, ThumbRectAndSkinPaintAreInPaintingCoordinates)
{
    shape(10, 100);
    bar.SetValue(50);
    // Stands for the holder's position during a paint: (100, 100) plus the bar's own (20, 20)
    // gives the 120 in the expected rectangles.
    tovelGlobalState::m_translation = tovelPoint(100, 100);
    expectRect(bar.GetThumbRect(), 120, 130, 165, 175);
    CentreSkin thumb("thumb", 10, 10);
    calls().clear();
    bar.PaintSkin(tovelRect(120, 130, 165, 175), &thumb.skin);
    EXPECT_EQ(imagesPainted(), std::vector<std::string>{"thumb 120,165 10x10"});
    // PaintSkin has to leave the translation as it found it, or whatever is painted next would be
    // shifted.
    EXPECT_FLOAT_EQ(tovelGlobalState::m_translation.x, 100);
    tovelGlobalState::m_translation = tovelPoint(0, 0);
    shape(100, 12);
    // At the maximum the thumb has covered its whole travel: 120 + 12 + 64 = 196, and it ends at
    // 208, where the second square begins.
    bar.SetValue(100);
    tovelGlobalState::m_translation = tovelPoint(100, 100);
    expectRect(bar.GetThumbRect(), 196, 208, 120, 132);
    // An empty range puts the thumb at the start of the track.
    bar.SetMin(100);
    expectRect(bar.GetThumbRect(), 132, 144, 120, 132);
    tovelGlobalState::m_translation = tovelPoint(0, 0);
}

}  // namespace
