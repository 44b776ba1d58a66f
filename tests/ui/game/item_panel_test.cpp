/*
 * Drives the slots of a container window with presses, releases and popup entries, and compares
 * the requests that leave the client with expected hex strings. Each table row starts from idle(),
 * sets control scheme, pending state and modifiers, and then acts inside step(), which groups the
 * frames under a name. Flags, popup and cursor are checked on the game world right away, while the
 * frames are read from sent after finish(). The control scheme, the modifiers and the hotkeys are
 * globals shared by all tests, so a row must not rely on what an earlier one left.
 */
#include "ui/game/item_panel.h"

#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/hotkey_entry.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "tests/ui/game/slot_fixture.h"
#include "toolkit/widgets/popup.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/win_container.h"
#include "ui/options/win_hotkey_options.h"
#include "ui/options/win_options_menu.h"
#include "world/container.h"
#include "world/container_registry.h"
#include "world/item.h"

using namespace slot_test;

namespace {

// The source of a pending use-with, on the map rather than in the bag, so that source and target
// are told apart in the expected frame.
const Position MAP_ITEM(50, 60, 7);

// Container 0, "bag", eight places: 37 coins, a rune, a container, one coin, then four empty.
class ItemPanelTest : public SlotWorldTest {
protected:
    void SetUp() override
    {
        SlotWorldTest::SetUp();
        // A fatal failure in the base SetUp returns from that function but not from this one.
        // Without the check the code below would go on with a world that may not exist.
        if (HasFatalFailure())
            return;
        bag = openBag();
        window.reset(new winContainer_t(world.get(), bag, 0));
        // The desktop gets a pointer to a panel inside the window object, which the fixture owns.
        // The panel must therefore leave the desktop before the window is destroyed.
        world->m_desktop.AddChild(&window->m_window);
        window->m_window.SetPosition(600, 100);
        // Belongs to no container, so the fixture owns it and its lifetime does not depend on the
        // bag.
        mapItem.reset(Item::createItem(RUNE, 1));
    }
    // Runs after a failed SetUp too, and after a test that destroyed the window itself, hence the
    // check of both pointers. The panel leaves the desktop first, then the popup goes while its
    // slots still exist, then the window, and the base fixture with the world comes last.
    void TearDown() override
    {
        if (world && window) {
            // This call just queues the removal; ApplyPendingRemovals carries it out. Both are
            // needed before window.reset().
            world->m_desktop.RemoveChildLater(&window->m_window);
            world->m_desktop.ApplyPendingRemovals();
        }
        closePopup();
        window.reset();
        mapItem.reset();
        SlotWorldTest::TearDown();
    }

    // The slot belongs to the window, so the pointer is good until the window is reset.
    ItemPanel* slot(int i) { return window->m_slots[static_cast<size_t>(i)]; }

    // Takes a popup off the desktop as the frame does.
    void closePopup()
    {
        if (!world || !world->m_popup)
            return;
        // The popup's panel has to be off the desktop before the popup is deleted. Clearing
        // m_popup afterwards makes a second call do nothing, which idle() and TearDown rely on.
        world->m_desktop.RemoveChildLater(&world->m_popup->m_panel);
        world->m_desktop.ApplyPendingRemovals();
        delete world->m_popup;
        world->m_popup = nullptr;
    }
    // No pending use-with, trade, drag, pick or popup; the arrow.
    void idle()
    {
        closePopup();
        // An item id of 0 means that nothing is pending, both for use-with and for trade.
        world->m_useWithItemId = 0;
        world->m_tradeItemId = 0;
        world->m_dragArmed = world->m_dragMoved = false;
        world->m_selectingObject = false;
        // A classic right press turns this off to swallow the popup of its own release. A row that
        // starts with it off would miss a popup it expects.
        world->m_popupAllowed = true;
        // Writing the fields above does not change the cursor, so a crosshair from the row before
        // is replaced by hand.
        SDL_SetCursor(engine->m_arrowCursor);
        hold(KMOD_NONE);
    }

    // Points at the container from openBag(); the fixture never deletes it.
    Container* bag = nullptr;
    std::unique_ptr<winContainer_t> window;
    std::unique_ptr<Item> mapItem;
};

std::vector<std::string> captions(const Popup& popup)
{
    std::vector<std::string> out;
    for (const auto& item : popup.m_items)
        out.push_back(item->m_text);
    return out;
}

// The look request as the tests expect it in hex. It carries the position and the id of the item,
// so a request for the right place with an outdated item does not match.
std::string look(const Position& at, uint16_t id)
{
    return "8c" + pos(at) + u16(id) + "00";
}

}  // namespace

// What a left or right click on a slot does, with each modifier and control scheme, as the
// server receives it; the popup and the pending use-with it leaves.
TEST_F(ItemPanelTest, ClicksLookUseAndOpenThePopupByButtonModifierAndScheme)
{
    enum Pending { NOTHING, USE_WITH, USE_WITH_AND_PICK };
    // frames is what the whole click sends, press and release together. useWithAfter is the id of
    // the item still waiting for a target, or 0, and it also decides which cursor must be shown.
    struct Case {
        const char* name;
        bool classic;
        SDLMod mods;
        int button;
        int place;
        Pending pending;
        std::vector<std::string> frames;
        bool popup;
        uint16_t useWithAfter;
    };
    const Position coins = slotPos(0, 0);
    const std::string useCoins = "82" + pos(coins) + u16(COINS) + "00" + "01";
    // The first half is the source, the rune at MAP_ITEM with stack position 02, as handed to
    // beginUseWith in the loop. The second half is the target, the coins in place 0 with stack
    // position 00.
    const std::string useWithOnCoins =
        "83" + pos(MAP_ITEM) + u16(RUNE) + "02" + pos(coins) + u16(COINS) + "00";
    // The rows fix the priorities: a pending use-with wins over Shift and over the object pick,
    // and Shift wins over Ctrl. A classic right click must send the use once and open no popup,
    // although it is a press and a release. With Ctrl added its press does nothing, so the release
    // opens the popup. On an empty slot a pending use-with stays, so RUNE is still waiting
    // afterwards.
    const std::vector<Case> cases = {
        {"a plain left click sends nothing", false, KMOD_NONE, 1, 0, NOTHING, {}, false, 0},
        {"a plain left click with classic control sends nothing",
         true,
         KMOD_NONE,
         1,
         0,
         NOTHING,
         {},
         false,
         0},
        {"Shift+left looks", false, KMOD_LSHIFT, 1, 0, NOTHING, {look(coins, COINS)}, false, 0},
        {"Shift+Ctrl+left looks",
         false,
         SDLMod(KMOD_RSHIFT | KMOD_LCTRL),
         1,
         0,
         NOTHING,
         {look(coins, COINS)},
         false,
         0},
        {"Ctrl+left uses", false, KMOD_RCTRL, 1, 0, NOTHING, {useCoins}, false, 0},
        {"Ctrl+left on a use-with item waits for a target",
         false,
         KMOD_LCTRL,
         1,
         1,
         NOTHING,
         {},
         false,
         RUNE},
        {"Ctrl+left with classic control opens the popup", true, KMOD_LCTRL, 1, 0, NOTHING, {}, true, 0},
        {"Alt+left sends nothing", false, KMOD_LALT, 1, 0, NOTHING, {}, false, 0},
        {"a right click opens the popup", false, KMOD_NONE, 3, 0, NOTHING, {}, true, 0},
        {"Alt+right opens the popup", false, KMOD_LALT, 3, 0, NOTHING, {}, true, 0},
        {"Shift+right looks", false, KMOD_LSHIFT, 3, 0, NOTHING, {look(coins, COINS)}, false, 0},
        {"Shift+right looks with classic control",
         true,
         KMOD_LSHIFT,
         3,
         0,
         NOTHING,
         {look(coins, COINS)},
         false,
         0},
        {"a classic right press uses, its release opens no popup",
         true,
         KMOD_NONE,
         3,
         0,
         NOTHING,
         {useCoins},
         false,
         0},
        {"a classic right press on a use-with item begins it",
         true,
         KMOD_NONE,
         3,
         1,
         NOTHING,
         {},
         false,
         RUNE},
        {"a classic Ctrl+right opens the popup on release only",
         true,
         KMOD_LCTRL,
         3,
         0,
         NOTHING,
         {},
         true,
         0},
        {"a pending use-with ends on the slot's item",
         false,
         KMOD_NONE,
         1,
         0,
         USE_WITH,
         {useWithOnCoins},
         false,
         0},
        {"a pending use-with ends also with Shift held",
         false,
         KMOD_LSHIFT,
         1,
         0,
         USE_WITH,
         {useWithOnCoins},
         false,
         0},
        {"a pending use-with comes before the object pick",
         false,
         KMOD_NONE,
         1,
         0,
         USE_WITH_AND_PICK,
         {useWithOnCoins},
         false,
         0},
        {"an empty slot ignores a pending use-with", false, KMOD_NONE, 1, 5, USE_WITH, {}, false, RUNE},
        {"an empty slot ignores Shift+left", false, KMOD_LSHIFT, 1, 5, NOTHING, {}, false, 0},
        {"an empty slot ignores Ctrl+left", false, KMOD_LCTRL, 1, 5, NOTHING, {}, false, 0},
        {"an empty slot opens no popup", false, KMOD_NONE, 3, 5, NOTHING, {}, false, 0},
        {"an empty slot ignores a classic right press", true, KMOD_NONE, 3, 5, NOTHING, {}, false, 0},
    };
    for (const Case& c : cases) {
        // Must come before the rest of the set-up, because it clears the pending state and the
        // modifiers that the next lines set.
        idle();
        options.classiccontrol = c.classic;
        // Starts the use-with through the game world rather than by writing its fields, so the row
        // begins in the state a real one leaves.
        if (c.pending != NOTHING)
            world->beginUseWith(mapItem.get(), 2, MAP_ITEM);
        world->m_selectingObject = c.pending == USE_WITH_AND_PICK;
        hold(c.mods);
        // The name is also the key for looking up the frames later, so two rows with the same name
        // would be mixed up.
        step(c.name, [&] { click(slot(c.place), c.button); });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world->m_popup != nullptr, c.popup);
        EXPECT_EQ(world->m_useWithItemId, c.useWithAfter);
        // The crosshair must be shown exactly while a use-with waits: a click that ends it has to
        // bring the other cursor back.
        EXPECT_EQ(crosshairShown(), c.useWithAfter != 0);
        // A classic press that acted swallows the popup of its own release, and no more.
        EXPECT_TRUE(world->m_popupAllowed);
        // Where both were pending, the click served the use-with alone and the pick is still
        // waiting for its own click.
        EXPECT_EQ(world->m_selectingObject, c.pending == USE_WITH_AND_PICK);
    }
    hold(KMOD_NONE);
    finish();
    for (const Case& c : cases)
        EXPECT_EQ(sent[c.name], c.frames) << c.name;
}

// A left press on a filled slot arms a drag from the pointer; a left release on a slot while the
// drag is under way drops there (also on an empty slot), a stack without Ctrl through the count
// dialog; before the pointer moved far enough a release drops nothing.
TEST_F(ItemPanelTest, PressArmsADragAndAReleaseOnASlotDropsThere)
{
    // The drag start is taken from these globals and not from the point handed to press(), which
    // is why 611 and 133 come back below.
    pointerX = 611;
    pointerY = 133;
    press(centre(slot(0)), 1);
    EXPECT_TRUE(world->m_dragArmed);
    EXPECT_FALSE(world->m_dragMoved);
    EXPECT_EQ(world->m_dragStart.x, 611);
    EXPECT_EQ(world->m_dragStart.y, 133);
    EXPECT_EQ(world->m_dragPos, slotPos(0, 0));
    EXPECT_EQ(world->m_dragStackPos, 0);
    EXPECT_EQ(world->m_dragItemId, COINS);
    EXPECT_EQ(world->m_dragCount, 37u);

    // Disarms the drag of the first press; otherwise the flag would still be true and the next
    // check would say nothing about the empty slot.
    idle();
    press(centre(slot(5)), 1);
    EXPECT_FALSE(world->m_dragArmed) << "an empty slot arms nothing";
    idle();
    press(centre(slot(1)), 3);
    EXPECT_FALSE(world->m_dragArmed) << "the right button arms nothing";

    // dialog tells whether the count dialog must be open after the release. In that case no frame
    // may have been sent yet.
    struct Case {
        const char* name;
        int from, to;
        SDLMod mods;
        bool moved;
        std::vector<std::string> frames;
        bool dialog;
    };
    // A move frame holds the source position, item id, source stack position, target position and
    // count. For the 37 coins in place 0 that is stack position 00 and count 25, hex for 37; the
    // coin in place 3 gives 03 and 01. A single item needs no dialog, with or without Ctrl.
    const std::vector<Case> cases = {
        {"a stack with Ctrl moves whole",
         0,
         5,
         KMOD_LCTRL,
         true,
         {"78" + pos(slotPos(0, 0)) + u16(COINS) + "00" + pos(slotPos(0, 5)) + "25"},
         false},
        {"a stack without Ctrl asks for the count", 0, 5, KMOD_NONE, true, {}, true},
        {"one coin moves at once",
         3,
         6,
         KMOD_NONE,
         true,
         {"78" + pos(slotPos(0, 3)) + u16(COINS) + "03" + pos(slotPos(0, 6)) + "01"},
         false},
        {"onto a filled slot",
         1,
         2,
         KMOD_NONE,
         true,
         {"78" + pos(slotPos(0, 1)) + u16(RUNE) + "01" + pos(slotPos(0, 2)) + "01"},
         false},
        {"before the drag started nothing drops", 0, 5, KMOD_LCTRL, false, {}, false},
    };
    for (const Case& c : cases) {
        idle();
        // The dialog opened by the second row would stay visible, since idle() does not touch it,
        // and the next row would then see it as its own.
        world->m_moveObjectsWindow.m_window.SetVisible(false);
        press(centre(slot(c.from)), 1);
        // Set by hand in place of pointer movement, so the rows do not depend on how far the
        // pointer must travel before a drag counts as moving.
        world->m_dragMoved = c.moved;
        // The modifiers are held after the press and before the release, so it is their state at
        // the drop that decides between the whole stack and the count dialog.
        hold(c.mods);
        step(c.name, [&] { release(centre(slot(c.to)), 1); });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world->m_moveObjectsWindow.m_window.IsVisible(), c.dialog);
        // A drop ends the drag even when the count dialog opens and the move itself is still
        // undecided.
        if (c.moved) {
            EXPECT_FALSE(world->m_dragArmed);
            EXPECT_FALSE(world->m_dragMoved);
        }
    }
    hold(KMOD_NONE);
    finish();
    for (const Case& c : cases)
        EXPECT_EQ(sent[c.name], c.frames) << c.name;
}

TEST_F(ItemPanelTest, PopupRowsFollowTheItemTypeAndReadTheSlotAgain)
{
    // place selects the item type: coins are used, the rune is used with a target and the
    // container is opened. The second row's caption follows that type.
    struct Case {
        int place;
        bool classic;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {0, false, {"Look (Shift)", "Use (Ctrl)", "-", "Trade with ..."}},
        {0, true, {"Look (Shift)", "Use (Ctrl)", "-", "Trade with ..."}},
        {1, false, {"Look (Shift)", "Use with... (Ctrl)", "-", "Trade with ..."}},
        {2, false, {"Look (Shift)", "Open (Ctrl)", "-", "Trade with ..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        idle();
        options.classiccontrol = c.classic;
        // The two schemes reach the popup differently: Ctrl+left with classic control, a plain
        // right click without it. The rows must be the same either way.
        hold(c.classic ? KMOD_LCTRL : KMOD_NONE);
        click(slot(c.place), c.classic ? 1 : 3);
        ASSERT_NE(world->m_popup, nullptr);
        EXPECT_FALSE(world->m_popup->m_done);
        EXPECT_EQ(world->m_popup->m_subject, slot(c.place));
        EXPECT_EQ(captions(*world->m_popup), c.rows);
        // The third row is the separator, with neither callback nor data. The others carry the
        // slot and not an item, and that is what lets an entry look up the item again when it is
        // chosen.
        const PopupCallback callbacks[] = {ItemPanel::onPopupLook, ItemPanel::onPopupUse, nullptr,
                                           ItemPanel::onPopupTradeWith};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(world->m_popup->m_items[i]->m_callback, callbacks[i]);
            EXPECT_EQ(world->m_popup->m_items[i]->m_data, i == 2 ? nullptr : slot(c.place));
        }
    }
    idle();
    options.classiccontrol = false;

    // An empty place: the popup closes at once, without rows.
    world->openPopup(ItemPanel::fillPopup, slot(5), nullptr);
    ASSERT_NE(world->m_popup, nullptr);
    EXPECT_TRUE(world->m_popup->m_done);
    EXPECT_TRUE(world->m_popup->m_items.empty());
    idle();

    // Each call closes the previous popup and opens a new one, so a returned item is valid until
    // the next call of entry() or idle(). Entries needed together must come from one popup.
    auto entry = [&](int place, size_t row) {
        idle();
        click(slot(place), 3);
        return world->m_popup->m_items[row].get();
    };
    auto choose = [](PopupItem* item) { item->m_callback(item); };
    step("look", [&] { choose(entry(0, 0)); });
    step("use", [&] { choose(entry(0, 1)); });
    // The entry sends nothing yet; it stores the rune as the waiting source. The stored stack
    // position is 0 although the rune is in place 1, because the position already says which place
    // it is.
    step("use with waits", [&] {
        choose(entry(1, 1));
        EXPECT_EQ(world->m_useWithItemId, RUNE);
        EXPECT_EQ(world->m_useWithPos, slotPos(0, 1));
        EXPECT_EQ(world->m_useWithStackPos, 0);
    });
    step("trade with waits", [&] {
        choose(entry(0, 3));
        EXPECT_EQ(world->m_tradeItemId, COINS);
        EXPECT_EQ(world->m_tradePos, slotPos(0, 0));
        EXPECT_EQ(world->m_tradeStackPos, 0);
        EXPECT_TRUE(crosshairShown());
    });
    step("the place's item as it is now", [&] {
        PopupItem* look = entry(0, 0);
        // The popup was opened on the coins, but the expected frame names the rune at place 0. An
        // entry that remembered the item from the opening would send COINS.
        bag->removeItem(0);  // the rune moves up to place 0
        choose(look);
    });
    step("a place emptied meanwhile", [&] {
        // After the removal above the bag holds the rune, the container and one coin, so place 2
        // is the coin and removing it leaves the place empty. All three entries are fetched
        // beforehand from the same popup, because another entry() would delete it and find nothing
        // to open on an empty place.
        PopupItem* look = entry(2, 0);
        PopupItem* use = world->m_popup->m_items[1].get();
        PopupItem* trade = world->m_popup->m_items[3].get();
        bag->removeItem(2);
        choose(look);
        choose(use);
        choose(trade);
        EXPECT_EQ(world->m_tradeItemId, 0);
    });
    finish();
    // Here look is the helper that builds the frame; the local variables of that name hide it just
    // inside their own lambdas.
    EXPECT_EQ(sent["look"], std::vector<std::string>{look(slotPos(0, 0), COINS)});
    EXPECT_EQ(sent["use"], std::vector<std::string>{"82" + pos(slotPos(0, 0)) + u16(COINS) + "00" + "01"});
    EXPECT_EQ(sent["use with waits"], std::vector<std::string>{});
    EXPECT_EQ(sent["trade with waits"], std::vector<std::string>{});
    EXPECT_EQ(sent["the place's item as it is now"], std::vector<std::string>{look(slotPos(0, 0), RUNE)});
    EXPECT_EQ(sent["a place emptied meanwhile"], std::vector<std::string>{});
}

// A slot that goes while its popup is open (its container closed by the server) closes the popup
// and leaves its entries without effect; another slot's popup stays.
TEST_F(ItemPanelTest, ASlotThatGoesClosesItsPopupAndMakesItsEntriesInert)
{
    // A second container with its own window, so that the slots of one window can go while a popup
    // belongs to the other.
    Container* other = ContainerRegistry::getInstance()->newContainer(1);
    other->capacity = 4;
    other->itemId = CONTAINER;
    other->addItem(Item::createItem(COINS, 3));
    std::unique_ptr<winContainer_t> second(new winContainer_t(world.get(), other, 1));
    world->m_desktop.AddChild(&second->m_window);
    second->m_window.SetPosition(600, 300);

    click(second->m_slots[0], 3);
    Popup* popup = world->m_popup;
    ASSERT_NE(popup, nullptr);
    world->m_desktop.RemoveChildLater(&window->m_window);
    // The popup belongs to a slot of the second window, so destroying these slots must leave it
    // open. The fixture's window is null from now on, and TearDown skips its own removal.
    window.reset();
    EXPECT_FALSE(popup->m_done) << "the popup of a slot that stays";

    idle();
    click(second->m_slots[0], 3);
    popup = world->m_popup;
    ASSERT_NE(popup, nullptr);
    world->m_desktop.RemoveChildLater(&second->m_window);
    // Destroying the window destroys its slots, and a slot that goes marks its popup done and
    // clears the callback and data of the entries. The popup object itself stays until
    // closePopup() deletes it, so reading it after the reset is valid. Everything happens inside
    // the step, so that a frame sent by mistake is caught under its name.
    step("entries of a slot that went", [&] {
        second.reset();
        EXPECT_TRUE(popup->m_done);
        for (const auto& item : popup->m_items) {
            EXPECT_EQ(item->m_callback, nullptr);
            EXPECT_EQ(item->m_data, nullptr);
        }
        // The release on the first row finds nothing to run.
        popup->click(static_cast<int>(popup->m_items[0]->m_row.m_rect.left) + 2,
                     static_cast<int>(popup->m_items[0]->m_row.m_rect.top) + 2);
    });
    world->m_desktop.ApplyPendingRemovals();
    finish();
    EXPECT_EQ(sent["entries of a slot that went"], std::vector<std::string>{});
}

// The hotkey dialog's object pick: a left click on a slot's item writes the record being edited and
// shows it in the dialog; with no record (-1) or an index past the last nothing is written. The pick
// ends and the arrow returns either way.
TEST_F(ItemPanelTest, TheObjectPickWritesOnlyARecordTheDialogEdits)
{
    // The dialog belongs to the game world and is shared by all the rows below, so its selection
    // and widgets keep their values from one row to the next.
    winHotkeyOptions_t& dialog = world->getOptionsWindows()->winHotkeys;
    const HotkeyEntry saved[2] = {options.hotkeys[0], options.hotkeys[13]};
    // The records run from 0 to 35, so 36 is the first index past the end and -1 means that none
    // is selected. They form groups of twelve keys: 0 is F1, 13 is Shift+F2 (12 + 1) and 35 is
    // Control+F12 (24 + 11).
    for (int index : {-1, 36}) {
        SCOPED_TRACE(index);
        idle();
        // With each record at its defaults, a write to a wrong one shows up in the loop after the
        // click, which expects text records without an item.
        for (HotkeyEntry& e : options.hotkeys)
            e = HotkeyEntry();
        dialog.m_selected = index;
        world->beginSelectObject();
        EXPECT_TRUE(crosshairShown());
        click(slot(0), 1);
        EXPECT_FALSE(world->m_selectingObject);
        EXPECT_TRUE(arrowShown());
        for (const HotkeyEntry& e : options.hotkeys) {
            EXPECT_TRUE(e.is_text);
            EXPECT_EQ(e.item_id, 0);
            EXPECT_FALSE(e.use_with_crosshair);
        }
        EXPECT_EQ(dialog.m_previewItem, nullptr);
    }

    // before is the record ahead of the pick; the other expected values show what the pick keeps
    // of it and what it replaces.
    struct Case {
        const char* name;
        int index;
        uint16_t id;
        uint8_t count;
        HotkeyEntry before;
        const char* label;
        tovelColor colour;
        uint8_t subtype;
        bool self, target, crosshair;
    };
    // A text hotkey with no use flag, for which the pick has to choose the crosshair itself. The
    // subtype of 9 is there to be recognised afterwards.
    HotkeyEntry plain;
    plain.text = "hello";
    plain.send_automatically = true;
    plain.item_subtype = 9;
    // Two flags at once: the label must name the target, while the crosshair flag stays as it was.
    HotkeyEntry onTarget;
    onTarget.use_on_target = true;
    onTarget.use_with_crosshair = true;
    HotkeyEntry onSelf;
    onSelf.use_on_self = true;
    onSelf.use_on_target = true;
    // Coins are no fluid, so the record keeps its subtype 9 and the stack's count of 37 is not
    // stored; the fluid's 5 replaces the old subtype. The flags are kept, and the crosshair is
    // added just where none was set. The label takes the first set flag in the order yourself,
    // target, crosshairs.
    const Case cases[] = {
        {"no flag: the crosshair", 0, COINS, 37, plain, "F1: (use object with crosshairs)",
         tovelColor(0.2f, 0.2f, 0.7f, 1), 9, false, false, true},
        {"a fluid keeps its kind", 13, FLUID, 5, onTarget, "Shift+F2: (use object on target)",
         tovelColor(0.1f, 0.2f, 0.9f, 1), 5, false, true, true},
        {"the player first", 35, RUNE, 1, onSelf, "Control+F12: (use object on yourself)",
         tovelColor(0.0f, 0.95f, 0.4f, 1), 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        idle();
        options.hotkeys[c.index] = c.before;
        // Places 0 to 3 stay filled, so the new item lands in place 4 once the previous row's item
        // is gone. Without the removal it would go to place 5 and the click would pick the old
        // one.
        if (bag->getItem(4))
            bag->removeItem(4);
        ASSERT_TRUE(bag->addItem(Item::createItem(c.id, c.count)));
        ASSERT_NE(slot(4)->getItem(), nullptr);
        dialog.m_selected = c.index;
        // The text field, the tick box and the target button first get values that the pick has to
        // undo. Otherwise the checks below could pass on a dialog that was never refreshed.
        dialog.txtHotkey.SetCaption("typed");
        dialog.chkSendAutomatically.m_box.SetUserData(reinterpret_cast<void*>(1));
        dialog.btnUseOnTarget.SetHeld(true);
        world->beginSelectObject();
        click(slot(4), 1);
        const HotkeyEntry& e = options.hotkeys[c.index];
        EXPECT_FALSE(e.is_text);
        EXPECT_EQ(e.item_id, c.id);
        EXPECT_EQ(e.item_subtype, c.subtype);
        EXPECT_EQ(e.text, "");
        EXPECT_EQ(e.use_on_self, c.self);
        EXPECT_EQ(e.use_on_target, c.target);
        EXPECT_EQ(e.use_with_crosshair, c.crosshair);
        const tovelPanel& row = dialog.m_entries[c.index];
        EXPECT_EQ(row.m_caption, c.label);
        EXPECT_EQ(row.m_textColor.r, c.colour.r);
        EXPECT_EQ(row.m_textColor.g, c.colour.g);
        EXPECT_EQ(row.m_textColor.b, c.colour.b);
        EXPECT_EQ(row.m_textColor.a, c.colour.a);
        EXPECT_EQ(dialog.txtHotkey.GetCaption(), "");
        // An object hotkey has no text to send, so the box loses its tick and its click handler
        // and the label is greyed.
        EXPECT_EQ(dialog.chkSendAutomatically.m_box.GetUserData(), nullptr);
        EXPECT_EQ(dialog.chkSendAutomatically.m_box.m_skin, &skin.m_textbox);
        EXPECT_EQ(dialog.chkSendAutomatically.m_box.m_onClick, nullptr);
        EXPECT_EQ(dialog.chkSendAutomatically.m_label.m_textColor.r, 0.5f);
        EXPECT_EQ(dialog.chkSendAutomatically.m_label.m_textColor.a, 1.0f);
        EXPECT_EQ(dialog.btnUseOnYourself.m_held, c.self);
        EXPECT_EQ(dialog.btnUseOnTarget.m_held, c.target);
        EXPECT_EQ(dialog.btnUseOnCrosshair.m_held, c.crosshair);
        ASSERT_NE(dialog.m_previewItem, nullptr);
        EXPECT_EQ(dialog.m_previewItem->getId(), c.id);
        // The preview is built from the record and not from the clicked stack: for the 37 coins
        // its count is 9, the stored subtype.
        EXPECT_EQ(dialog.m_previewItem->getCount(), c.subtype);
        EXPECT_FALSE(world->m_selectingObject);
        EXPECT_TRUE(arrowShown());
    }
    // The hotkeys are global and outlive the test, so the three records written by the rows are
    // put back and the dialog is left with nothing selected.
    options.hotkeys[0] = saved[0];
    options.hotkeys[13] = saved[1];
    options.hotkeys[35] = HotkeyEntry();
    dialog.m_selected = -1;
    finish();
}
