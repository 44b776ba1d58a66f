// The item slot against a recording game world: what each press, click and release, each popup
// entry and each paint asks of the game world the slot was made for, with the slot's own
// position, stack position and item. The requests themselves, through a whole game world and a
// real game connection, are item_panel_test's.

#include "ui/game/item_panel.h"

#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "tests/support/recording_engine.h"
#include "tests/support/recording_game_world_actions.h"
#include "tests/ui/game/slot_fixture.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/widgets/popup.h"
#include "world/container.h"
#include "world/container_registry.h"
#include "world/item.h"
#include "world/world_model.h"

using namespace slot_test;
using testsupport::RecordingGameWorldActions;

namespace {

// Container 0, eight places: 37 coins, a rune, a container, one coin, then four empty; one slot
// per place, made for the recording game world.
class ItemPanelActionsTest : public testing::Test {
protected:
    // A failed ASSERT_TRUE returns from this function early, with bag still null and slots still
    // empty. GoogleTest then skips the test body but runs TearDown, so TearDown has to cope with a
    // half-built fixture.
    void SetUp() override
    {
        engine.reset(new RecordingEngine());
        currentEngine = engine.get();
        ASSERT_TRUE(loadSlotTypes());
        clearWorldModelForNewGame();
        bag = openBag();
        // Place i gives the slot both its position, slotPos(0, i), and its stack position. The two
        // go separately into what it asks for: a drag from place 3 names position 3 and stack
        // position 3.
        for (int i = 0; i < 8; ++i)
            slots.emplace_back(new ItemPanel(&world, bag, i, slotPos(0, i), static_cast<uint8_t>(i)));
        // The control scheme, the SDL modifiers and the last mouse button are process-wide and the
        // slot's handlers depend on them, so they are set to known values before and after each
        // test.
        options.classiccontrol = false;
        SDL_SetModState(KMOD_NONE);
        lastMouseButton = 1;
    }
    // The slots go first, while the bag, the world and the popup they may refer to still exist.
    // currentEngine is nulled before the engine is destroyed, so the global never points at a dead
    // engine.
    void TearDown() override
    {
        slots.clear();
        world.popup.reset();
        clearWorldModelForNewGame();
        unloadSlotTypes();
        currentEngine = nullptr;
        engine.reset();
        options.classiccontrol = false;
        SDL_SetModState(KMOD_NONE);
        lastMouseButton = 1;
        pointerX = pointerY = 0;
    }

    ItemPanel* slot(int i) { return slots[static_cast<size_t>(i)].get(); }
    // Uses the recorder's own formatter, so an expected string and a recorded one can differ in
    // the position but not in how it is written.
    static std::string at(int place) { return RecordingGameWorldActions::pos(slotPos(0, place)); }

    std::unique_ptr<RecordingEngine> engine;
    // Declared before slots: members are destroyed in reverse order, so the world outlives the
    // slots that hold its address even if TearDown left some.
    RecordingGameWorldActions world;
    Container* bag = nullptr;
    std::vector<std::unique_ptr<ItemPanel>> slots;
};

// Selects the handler that a row calls: onMouseDown, onClick or onMouseUp. A row calls just one of
// them, so a PRESS row shows what the press alone asks for, without the click and release that
// would follow.
enum Gesture { PRESS, CLICK, RELEASE };
// What the game world reports as under way before the gesture. USE_WITH_AND_PICK sets two flags
// together, to show which of them the click serves first.
enum Pending { NOTHING, DRAG, USE_WITH, PICK, USE_WITH_AND_PICK };

TEST_F(ItemPanelActionsTest, EachGestureAsksTheGameWorldForItsAction)
{
    // calls is the complete expected record, in order; an empty list means the slot must ask for
    // nothing.
    struct Case {
        const char* name;
        bool classic;
        SDLMod mods;
        int button;
        Gesture gesture;
        int place;
        Pending pending;
        std::vector<std::string> calls;
    };
    const std::string coins = std::to_string(COINS);
    const std::string rune = std::to_string(RUNE);
    // A drag records position, stack position, item id and count: place 0 gives stack position 0
    // and count 37, place 3 gives 3 and 1. A use-with records stack position 0 even for the rune
    // in place 1, because there the position already names the place. The classic right press on
    // the coins records just suppressNextPopup; the use itself leaves no entry in this record.
    const std::vector<Case> cases = {
        {"a left press arms a drag of the whole stack",
         false,
         KMOD_NONE,
         1,
         PRESS,
         0,
         NOTHING,
         {"beginDrag|" + at(0) + "|0|" + coins + "|37"}},
        {"the drag takes the slot's stack position",
         false,
         KMOD_LCTRL,
         1,
         PRESS,
         3,
         NOTHING,
         {"beginDrag|" + at(3) + "|3|" + coins + "|1"}},
        {"an empty place arms nothing", false, KMOD_NONE, 1, PRESS, 5, NOTHING, {}},
        {"a right press acts only with classic control", false, KMOD_NONE, 3, PRESS, 1, NOTHING, {}},
        {"a classic right press on a rune begins its use-with and swallows the menu",
         true,
         KMOD_NONE,
         3,
         PRESS,
         1,
         NOTHING,
         {"beginUseWith|" + rune + "|0|" + at(1), "suppressNextPopup"}},
        {"a classic right press uses and swallows the menu",
         true,
         KMOD_NONE,
         3,
         PRESS,
         0,
         NOTHING,
         {"suppressNextPopup"}},
        {"a classic Ctrl+right press does nothing", true, KMOD_LCTRL, 3, PRESS, 1, NOTHING, {}},
        {"Ctrl+left on a rune begins its use-with",
         false,
         KMOD_RCTRL,
         1,
         CLICK,
         1,
         NOTHING,
         {"beginUseWith|" + rune + "|0|" + at(1)}},
        {"a right click opens the slot's menu", false, KMOD_NONE, 3, CLICK, 0, NOTHING, {"openPopup"}},
        {"a classic Ctrl+left opens the slot's menu", true, KMOD_LCTRL, 1, CLICK, 2, NOTHING, {"openPopup"}},
        {"a pending use-with ends on the slot's item",
         false,
         KMOD_LSHIFT,
         1,
         CLICK,
         3,
         USE_WITH,
         {"finishUseWith|" + at(3) + "|" + coins + "|0"}},
        {"the pick takes the slot's item", false, KMOD_NONE, 1, CLICK, 1, PICK, {"setHotkeyObject|" + rune}},
        {"a pending use-with comes before the pick",
         false,
         KMOD_NONE,
         1,
         CLICK,
         0,
         USE_WITH_AND_PICK,
         {"finishUseWith|" + at(0) + "|" + coins + "|0"}},
        {"a right click keeps the use-with waiting", false, KMOD_NONE, 3, CLICK, 0, USE_WITH, {"openPopup"}},
        {"an empty place takes no click", false, KMOD_NONE, 3, CLICK, 5, USE_WITH, {}},
        {"a left release during a drag drops on the slot",
         false,
         KMOD_NONE,
         1,
         RELEASE,
         2,
         DRAG,
         {"dropThing|" + at(2)}},
        {"an empty place takes the drop too", false, KMOD_NONE, 1, RELEASE, 6, DRAG, {"dropThing|" + at(6)}},
        {"a release before the drag moved drops nothing", false, KMOD_NONE, 1, RELEASE, 2, NOTHING, {}},
        {"a right release drops nothing", false, KMOD_NONE, 3, RELEASE, 2, DRAG, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one world and one set of slots, so calls from the row before would
        // otherwise count against this one.
        world.calls.clear();
        // Each flag is assigned from the row, true or false, so nothing set for an earlier row
        // stays pending.
        world.dragging = c.pending == DRAG;
        world.usingWith = c.pending == USE_WITH || c.pending == USE_WITH_AND_PICK;
        world.selectingObject = c.pending == PICK || c.pending == USE_WITH_AND_PICK;
        options.classiccontrol = c.classic;
        SDL_SetModState(c.mods);
        // The handlers take a panel and the slot but no button, so the button reaches them through
        // this global.
        lastMouseButton = c.button;
        if (c.gesture == PRESS)
            ItemPanel::onMouseDown(nullptr, slot(c.place));
        else if (c.gesture == CLICK)
            ItemPanel::onClick(nullptr, slot(c.place));
        else
            ItemPanel::onMouseUp(nullptr, slot(c.place));
        // Compares the whole list: an extra request, or the right ones in another order, fails as
        // well. For the classic rune press the use-with must come before suppressNextPopup.
        EXPECT_EQ(world.calls, c.calls);
        // The empty check must come first, since several rows expect no calls and have no element
        // 0. The popup's subject ties the menu to the slot that opened it.
        if (!c.calls.empty() && c.calls[0] == "openPopup") {
            ASSERT_NE(world.popup, nullptr);
            EXPECT_EQ(world.popup->m_subject, slot(c.place));
        }
    }

    // Made without a game world, a slot acts on none.
    ItemPanel alone(nullptr, bag, 1, slotPos(0, 1), 1);
    // The last row left button 3 and no modifier. Ctrl+left on the rune is what makes a slot with
    // a world ask for beginUseWith, and a left press on a filled place arms a drag, so silence
    // here comes from the null world alone.
    SDL_SetModState(KMOD_LCTRL);
    lastMouseButton = 1;
    world.calls.clear();
    ItemPanel::onMouseDown(nullptr, &alone);
    ItemPanel::onClick(nullptr, &alone);
    ItemPanel::onMouseUp(nullptr, &alone);
    EXPECT_EQ(world.calls, std::vector<std::string>{});
}

// The menu's entries act on the slot's game world with the item the place holds when chosen.
TEST_F(ItemPanelActionsTest, MenuEntriesActOnTheSlotsGameWorld)
{
    // Fills a fresh popup for the place and runs the entry with that exact text. If no entry
    // matches, nothing runs and the record gains just the "openPopup" of the opening itself.
    auto choose = [&](int place, const std::string& text) {
        world.openPopup(ItemPanel::fillPopup, slot(place), nullptr);
        for (const auto& item : world.popup->m_items)
            if (item->m_text == text)
                item->m_callback(item.get());
    };
    world.calls.clear();
    choose(1, "Use with... (Ctrl)");
    choose(0, "Trade with ...");
    // The same slot is asked again after the shift. It must name the rune's id with the unchanged
    // position of place 0, which shows that the slot looks its item up by place and keeps no copy
    // from before.
    bag->removeItem(0);  // the rune moves up to place 0
    choose(0, "Trade with ...");
    choose(7, "Trade with ...");
    // Four openings but three requests: place 7 is empty, so its popup has no trade entry to run.
    EXPECT_EQ(world.calls,
              (std::vector<std::string>{
                  "openPopup", "beginUseWith|" + std::to_string(RUNE) + "|0|" + at(1), "openPopup",
                  "beginTradeWith|" + std::to_string(COINS) + "|0|" + at(0), "openPopup",
                  "beginTradeWith|" + std::to_string(RUNE) + "|0|" + at(0), "openPopup"}));
    EXPECT_TRUE(world.popup->m_done) << "an empty place offers no menu";
}

// The item at the slot's corner, the empty-slot picture, and the outline of a drop target only while
// the game world's drag is under way and the pointer is strictly inside the visible part.
TEST_F(ItemPanelActionsTest, PaintDrawsTheItemThePictureAndTheDropOutline)
{
    // The arguments are left, right, top, bottom: 32 by 32 pixels from (600, 100).
    tovelRect rect(600, 632, 100, 132);
    tovelRect visible(600, 632, 110, 132);  // the top 10 px scrolled away
    // Returns a copy of the calls of this one paint, so a result stays usable after the next paint
    // clears the engine's record.
    auto paint = [&](int place) {
        engine->clearCalls();
        ItemPanel::onPaint(&rect, &visible, slot(place));
        return engine->calls;
    };
    // Drops sprite creation and text, which leaves the pictures and outlines in drawing order.
    // Comparing kinds then does not depend on whether a sprite was already loaded or a count was
    // written.
    auto kinds = [](const std::vector<RecordedCall>& calls) {
        std::vector<RecordedCall::Kind> out;
        for (const RecordedCall& c : calls)
            if (c.kind != RecordedCall::CREATE_SPRITE && c.kind != RecordedCall::DRAW_TEXT)
                out.push_back(c.kind);
        return out;
    };

    std::vector<RecordedCall> calls = paint(3);
    ASSERT_EQ(kinds(calls), std::vector<RecordedCall::Kind>{RecordedCall::STRETCH_BLIT});
    for (const RecordedCall& c : calls)
        if (c.kind == RecordedCall::STRETCH_BLIT) {
            // The item is placed from the full rectangle, at y 100, and not from the visible part,
            // which starts at 110. Otherwise a partly scrolled slot would show its item shifted.
            EXPECT_EQ(c.x, 600);
            EXPECT_EQ(c.y, 100);
            EXPECT_EQ(c.w, 32);
        }
    EXPECT_TRUE(kinds(paint(5)).empty()) << "an empty slot without a picture";

    // The picture for an empty slot is cut from the UI sheet, so a sheet must exist first. paint()
    // clears the record, so this creation does not show up in it.
    engine->m_uiSheet = engine->createSprite("Lumeth.pic", 3);
    slot(5)->m_showEmptyPicture = true;
    slot(5)->m_emptyPictureX = 96;
    slot(5)->m_emptyPictureY = 64;
    calls = paint(5);
    ASSERT_EQ(kinds(calls), std::vector<RecordedCall::Kind>{RecordedCall::BLIT});
    EXPECT_EQ(calls.back().x, 600);
    EXPECT_EQ(calls.back().y, 100);
    EXPECT_EQ(calls.back().sx, 96);
    EXPECT_EQ(calls.back().sy, 64);
    EXPECT_EQ(calls.back().w, 32);
    EXPECT_EQ(calls.back().h, 32);
    EXPECT_EQ(kinds(paint(3)), std::vector<RecordedCall::Kind>{RecordedCall::STRETCH_BLIT})
        << "a filled slot shows its item, not the picture";

    struct Case {
        const char* name;
        bool moved;
        int x, y;
        bool outline;
    };
    // The visible part spans x 600 to 632 and y 110 to 132, with all four edges excluded: (601,
    // 111) is the first point inside, while x 600 or y 110 is out. The point (610, 105) lies in
    // the slot's full rectangle but above the visible part, so it gives no outline.
    const Case cases[] = {
        {"inside during a drag", true, 601, 111, true},
        {"armed, not yet moving", false, 610, 120, false},
        {"on the left edge", true, 600, 120, false},
        {"on the right edge", true, 632, 120, false},
        {"on the visible top edge", true, 610, 110, false},
        {"in the part scrolled away", true, 610, 105, false},
        {"on the bottom edge", true, 610, 132, false},
        {"outside", true, 700, 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.dragging = c.moved;
        pointerX = c.x;
        pointerY = c.y;
        calls = paint(3);
        std::vector<RecordedCall::Kind> expected;
        // The outline is expected before the item, so the item is painted over it where they
        // overlap.
        if (c.outline)
            expected.push_back(RecordedCall::DRAW_OUTLINE);
        expected.push_back(RecordedCall::STRETCH_BLIT);
        ASSERT_EQ(kinds(calls), expected);
        if (c.outline) {
            const RecordedCall o = engine->callsOf(RecordedCall::DRAW_OUTLINE)[0];
            // The outline follows the visible part, unlike the item: it starts at y 110 and is 132
            // - 110 = 22 high.
            EXPECT_EQ(o.x, 600);
            EXPECT_EQ(o.y, 110);
            EXPECT_EQ(o.w, 32);
            EXPECT_EQ(o.h, 22);
            EXPECT_EQ(o.r, 255);
            EXPECT_EQ(o.g, 255);
            EXPECT_EQ(o.b, 255);
            EXPECT_EQ(o.a, 255);
            EXPECT_EQ(o.thickness, 1);
        }
    }
}

}  // namespace
