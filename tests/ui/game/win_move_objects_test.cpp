/*
 * Checks the dialog that asks how many items of a stack to move, from the drop that opens it to
 * the frame that Ok sends. A drop either moves the thing at once or fills the dialog with both
 * positions, the item id, the stack position and the largest count. The count bar then holds the
 * chosen number, from which the preview and the move are made. The tests use the dialog that
 * belongs to the world, so its state carries over from one drop to the next within a test. Frames
 * are stored under the label given to step and compared after finish().
 */
#include "ui/game/win_move_objects.h"

#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <string>
#include <vector>

#include "modes/gm_gameworld.h"
#include "tests/ui/game/slot_fixture.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/widgets/skin.h"
#include "world/item.h"

using namespace slot_test;

namespace {

// The two places differ in both of the first two coordinates, so a frame with source and target
// swapped, or the coordinates mixed up, would not match.
const Position FROM(100, 101, 7);
const Position TO(102, 100, 7);

class WinMoveObjectsTest : public SlotWorldTest {
protected:
    winMoveObjects_t& dialog() { return world->m_moveObjectsWindow; }

    // A drag of the thing at FROM, stack position 2, under way and dropped on TO.
    void drop(uint32_t id, uint32_t count)
    {
        world->beginDrag(FROM, 2, id, count);
        // Set by hand in place of mouse movement. Together with the crosshair below it puts the
        // world in the state of a drag under way, so that a test can see the drop end it and bring
        // the arrow back.
        world->m_dragMoved = true;
        SDL_SetCursor(engine->m_crosshairCursor);
        world->dropThing(TO);
    }
    // A point along the bar, d pixels from its left end, in its middle row.
    tovelPoint onBar(float d)
    {
        const tovelRect& r = dialog().m_countBar.m_rect;
        // The dialog is centred at y 242.5, so the middle of the bar can fall on half a pixel;
        // trunc makes it a whole one.
        return tovelPoint(r.left + d, std::trunc((r.top + r.bottom) / 2));
    }
    void clickAt(const tovelPoint& p)
    {
        press(p, 1);
        release(p, 1);
    }
    // Calls the paint callback directly with a copy of the panel's rectangle, which refreshes the
    // preview without painting the whole desktop.
    void paintPreview()
    {
        tovelRect r = dialog().m_previewPanel.m_rect;
        winMoveObjects_t::paintPreview(&r, &r, &dialog().m_previewPanel);
    }
};

// Builds the expected move frame as hex text: source, item id, stack position, target and a count
// of one byte. The 02 is the stack position that drop and the tests pass to beginDrag, so the two
// must change together.
std::string move(uint16_t id, uint8_t count)
{
    return "78" + pos(FROM) + u16(id) + "02" + pos(TO) + u8(count);
}

}  // namespace

TEST_F(WinMoveObjectsTest, LayoutIsTheDialogsOwn)
{
    winMoveObjects_t& d = dialog();
    EXPECT_EQ(d.m_window.GetParent(), &world->m_desktop);
    EXPECT_FALSE(d.m_window.IsVisible());
    EXPECT_EQ(d.m_window.GetCaption(), "Move Objects");
    EXPECT_EQ(d.m_window.GetWidth(), 228);
    EXPECT_EQ(d.m_window.GetHeight(), 115);
    struct Look {
        const char* name;
        tovelContainer* widget;
        float x, y, w, h;
        const char* caption;
        const char* font;
        int fontSize;
    };
    // The order of the rows is part of the test: it is the order of the widgets among the window's
    // children.
    const Look looks[] = {
        {"count bar", &d.m_countBar, 59, 48, 155, 12, "", "system", 10},
        {"text", &d.m_textPanel, 59, 17, 143, 24, "Set the number of \nitems you want to move:", "system",
         10},
        {"preview", &d.m_previewPanel, 15, 15, 32, 32, "", "system", 10},
        {"separator", &d.m_separator, 10, 80, 210, 2, "", "system", 10},
        {"Ok", &d.m_okButton, 123, 89, 43, 20, "Ok", "minifont", 10},
        {"Cancel", &d.m_cancelButton, 176, 89, 43, 20, "Cancel", "minifont", 10},
    };
    // Taking end() - 6 of a shorter vector would be undefined, so the test stops here if there are
    // fewer. Children before the last six are not looked at.
    ASSERT_EQ(d.m_window.m_children.size() >= 6, true);
    std::vector<tovelContainer*> order(d.m_window.m_children.end() - 6, d.m_window.m_children.end());
    for (size_t i = 0; i < 6; ++i) {
        const Look& l = looks[i];
        SCOPED_TRACE(l.name);
        EXPECT_EQ(order[i], l.widget);
        EXPECT_EQ(l.widget->GetX(), l.x);
        EXPECT_EQ(l.widget->GetY(), l.y);
        EXPECT_EQ(l.widget->GetWidth(), l.w);
        EXPECT_EQ(l.widget->GetHeight(), l.h);
        EXPECT_EQ(l.widget->GetCaption(), l.caption);
        EXPECT_EQ(l.widget->m_fontName, l.font);
        EXPECT_EQ(l.widget->m_fontSize, l.fontSize);
    }
    EXPECT_EQ(d.m_countBar.GetValue(), 1);
    EXPECT_EQ(d.m_countBar.m_onClick, winMoveObjects_t::onCountClick);
    EXPECT_FALSE(d.m_textPanel.m_backgroundEnabled);
    EXPECT_EQ(d.m_previewPanel.m_skin, &skin.m_itemSlot);
    EXPECT_EQ(d.m_previewPanel.m_backgroundColor.r, 0.1f);
    EXPECT_EQ(d.m_previewPanel.m_backgroundColor.a, 1.0f);
    EXPECT_EQ(d.m_previewPanel.m_onPaint, winMoveObjects_t::paintPreview);
    EXPECT_EQ(d.m_separator.m_skin, &skin.m_textbox);
    EXPECT_EQ(d.m_okButton.m_onClick, GM_Gameworld::onMoveObjectsOk);
    EXPECT_EQ(d.m_cancelButton.m_onClick, winMoveObjects_t::onCancelClick);
    // The casts give the list one common pointer type, which the loop needs. The user data is the
    // dialog itself and not its window, because the handlers need the bar and the preview as well.
    for (tovelContainer* w :
         {static_cast<tovelContainer*>(&d.m_countBar), static_cast<tovelContainer*>(&d.m_previewPanel),
          static_cast<tovelContainer*>(&d.m_okButton), static_cast<tovelContainer*>(&d.m_cancelButton)})
        EXPECT_EQ(w->GetUserData(), &d);
    // There is no preview item until the first drop that asks for a count.
    EXPECT_EQ(d.m_preview, nullptr);
    EXPECT_EQ(d.m_from, Position());
    EXPECT_EQ(d.m_to, Position());
    finish();
}

// A stackable stack of more than one dropped without Ctrl asks for the count; anything else moves at
// once with its whole count; an id without a type moves nothing. The drag ends in every case.
TEST_F(WinMoveObjectsTest, DropMovesAtOnceOrAsksForTheCount)
{
    struct Case {
        const char* name;
        uint16_t id;
        uint32_t count;
        SDLMod mods;
        std::vector<std::string> frames;
        bool dialog;
        // Expected standard output. The line appears when the thing moves at once, and its numbers
        // are those of FROM.
        const char* printed;
    };
    // The stack without Ctrl has to stay last: the checks after the loop read what that drop left
    // in the dialog.
    const Case cases[] = {
        {"a stack of one", COINS, 1, KMOD_NONE, {move(COINS, 1)}, false, "m_dragPos: 100 101 7\n"},
        {"a stack with Ctrl", COINS, 37, KMOD_RCTRL, {move(COINS, 37)}, false, "m_dragPos: 100 101 7\n"},
        {"an item that does not stack",
         PLAIN,
         5,
         KMOD_NONE,
         {move(PLAIN, 5)},
         false,
         "m_dragPos: 100 101 7\n"},
        {"an id without a type", UNKNOWN_ID, 5, KMOD_NONE, {}, false, ""},
        {"a stack without Ctrl", COINS, 37, KMOD_NONE, {}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the dialog again so that its visibility afterwards comes from this case's drop.
        // The modifier keys are set before the drop, as the drop is what looks at them.
        dialog().m_window.SetVisible(false);
        hold(c.mods);
        testing::internal::CaptureStdout();
        step(c.name, [&] { drop(c.id, c.count); });
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_FALSE(world->m_dragArmed);
        EXPECT_FALSE(world->m_dragMoved);
        EXPECT_TRUE(arrowShown());
        EXPECT_EQ(dialog().m_window.IsVisible(), c.dialog);
    }
    hold(KMOD_NONE);

    winMoveObjects_t& d = dialog();
    EXPECT_EQ(d.m_from, FROM);
    EXPECT_EQ(d.m_to, TO);
    EXPECT_EQ(d.m_itemId, COINS);
    EXPECT_EQ(d.m_maxCount, 37);
    EXPECT_EQ(d.m_stackPos, 2);
    // The bar runs from 1 to the whole stack and starts at the top, so Ok without touching it
    // moves all 37.
    EXPECT_EQ(d.m_countBar.GetMin(), 1);
    EXPECT_EQ(d.m_countBar.GetMax(), 37);
    EXPECT_EQ(d.m_countBar.GetStep(), 1);
    EXPECT_EQ(d.m_countBar.GetValue(), 37);
    ASSERT_NE(d.m_preview, nullptr);
    EXPECT_EQ(d.m_preview->getId(), COINS);
    EXPECT_EQ(d.m_preview->getCount(), 37);
    // Centred on (400, 300): half of the width 228 is 114 and half of the height 115 is 57.5.
    EXPECT_EQ(d.m_window.GetX(), 400 - 114);
    EXPECT_EQ(d.m_window.GetY(), 300 - 57.5f);
    EXPECT_EQ(world->m_desktop.m_children.back(), &d.m_window);

    // An armed drag that never moved keeps the pointer as it is.
    SDL_SetCursor(engine->m_crosshairCursor);
    // The drag is armed but m_dragMoved stays false, as the last drop left it. The thing still
    // moves, but the crosshair set above is not replaced by the arrow.
    world->beginDrag(FROM, 2, COINS, 1);
    testing::internal::CaptureStdout();
    step("a drop before the drag moved", [&] { world->dropThing(TO); });
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(crosshairShown());

    finish();
    for (const Case& c : cases)
        EXPECT_EQ(sent[c.name], c.frames) << c.name;
    EXPECT_EQ(sent["a drop before the drag moved"], std::vector<std::string>{move(COINS, 1)});
}

// Ok moves the bar's count, whether the bar was left at the whole stack, clicked down or dragged by
// its thumb; the preview shows that count. Cancel sends nothing and keeps the preview.
TEST_F(WinMoveObjectsTest, OkMovesTheCountThePreviewShows)
{
    winMoveObjects_t& d = dialog();
    drop(COINS, 37);
    step("Ok at once", [&] { click(&d.m_okButton, 1); });
    EXPECT_FALSE(d.m_window.IsVisible());

    drop(COINS, 37);
    clickAt(onBar(6));
    // Two clicks at the bar's left end take one step of 1 each, from 37 to 35.
    clickAt(onBar(6));
    EXPECT_EQ(d.m_countBar.GetValue(), 35);
    EXPECT_EQ(d.m_preview->getCount(), 35);
    step("Ok after two clicks down", [&] { click(&d.m_okButton, 1); });

    drop(COINS, 37);
    clickAt(onBar(150));
    EXPECT_EQ(d.m_countBar.GetValue(), 37) << "not above the stack";
    // Puts the value straight to the lower limit instead of clicking 36 times. The click that
    // follows cannot lower it, yet the preview must show 1 afterwards.
    d.m_countBar.SetValue(1);
    clickAt(onBar(6));
    EXPECT_EQ(d.m_countBar.GetValue(), 1) << "not below 1";
    EXPECT_EQ(d.m_preview->getCount(), 1);

    // The thumb dragged from the right end to the middle: no click reaches the bar.
    drop(COINS, 37);
    // The new drop put the value back to 37, so the thumb sits at the right end, where 137 px hits
    // it.
    press(onBar(137), 1);
    tovelPoint middle = onBar(70);
    world->m_desktop.SendEvent(TOVEL_MOUSEMOVE, &middle);
    release(middle, 1);
    const float value = d.m_countBar.GetValue();
    // The exact value depends on the thumb's geometry, so it is only required to lie strictly
    // between the limits, which proves that the drag moved it.
    ASSERT_GT(value, 1);
    ASSERT_LT(value, 37);
    // Without a click the preview has not been told of the new count; painting it takes over the
    // bar's value. The cast below drops any fraction, and Ok must send that same whole number.
    paintPreview();
    EXPECT_EQ(d.m_preview->getCount(), static_cast<uint8_t>(value));
    step("Ok after a thumb drag", [&] { click(&d.m_okButton, 1); });

    drop(COINS, 37);
    Item* preview = d.m_preview;
    step("Cancel", [&] { click(&d.m_cancelButton, 1); });
    EXPECT_FALSE(d.m_window.IsVisible());
    // Compares the pointer: Cancel neither replaces nor clears the item.
    EXPECT_EQ(d.m_preview, preview);

    // Without the dialog in its user data, Ok does nothing.
    step("Ok without a dialog", [&] {
        tovelButton lone;
        GM_Gameworld::onMoveObjectsOk(nullptr, &lone);
    });

    finish();
    EXPECT_EQ(sent["Ok at once"], std::vector<std::string>{move(COINS, 37)});
    EXPECT_EQ(sent["Ok after two clicks down"], std::vector<std::string>{move(COINS, 35)});
    EXPECT_EQ(sent["Ok after a thumb drag"],
              std::vector<std::string>{move(COINS, static_cast<uint8_t>(value))});
    EXPECT_EQ(sent["Cancel"], std::vector<std::string>{});
    EXPECT_EQ(sent["Ok without a dialog"], std::vector<std::string>{});
}

// The preview draws at the panel's corner with the bar's count; nothing before the first drop.
TEST_F(WinMoveObjectsTest, PreviewDrawsTheItemAtThePanelsCorner)
{
    // A square of 32 px given as left, right, top and bottom. The fractions are cut off, so the
    // item lands at 300, 200.
    tovelRect rect(300.5f, 332.5f, 200.9f, 232.9f);
    engine->clearCalls();
    winMoveObjects_t::paintPreview(&rect, &rect, &dialog().m_previewPanel);
    EXPECT_EQ(engine->countOf(RecordedCall::STRETCH_BLIT), 0);
    drop(COINS, 37);
    // Drops the calls recorded so far, so that the single blit counted below comes from this
    // paint.
    engine->clearCalls();
    winMoveObjects_t::paintPreview(&rect, &rect, &dialog().m_previewPanel);
    const std::vector<RecordedCall> blits = engine->callsOf(RecordedCall::STRETCH_BLIT);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].x, 300);
    EXPECT_EQ(blits[0].y, 200);
    EXPECT_EQ(blits[0].w, 32);
    finish();
}
