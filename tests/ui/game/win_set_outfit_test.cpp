/*
 * Drives the outfit dialog with simulated clicks and direct calls, then checks its widgets, its
 * preview figure, the rectangles it paints and the messages it sends. A test may start a world or
 * a game first; make() then points dialog at that world's window, or at one the test owns. From
 * there open() hands over an outfit and a list of looks, clicks change them, and a paint carries
 * the addon boxes into the figure. Figure and server creatures share the Creatures registry, so
 * the last tests fill or empty it and check that no server creature is changed.
 */
#include "ui/game/win_set_outfit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/outfit_palette.h"
#include "tests/ui/game/game_window_fixture.h"
#include "world/creature.h"
#include "world/creatures.h"

using uitest::GameWindowTest;

namespace {

// The registry id of the dialog's figure. The last test also gives it to a server creature, so
// that the id alone cannot tell the two apart.
const uint32_t PREVIEW = winSetOutfit_t::PREVIEW_ID;

// Leaves lookItem and addons at their defaults, which the expected texts below show as "item 0
// addons 0".
Outfit outfit(uint32_t lookType, uint32_t head, uint32_t body, uint32_t legs, uint32_t feet)
{
    Outfit o;
    o.lookType = lookType;
    o.head = head;
    o.body = body;
    o.legs = legs;
    o.feet = feet;
    return o;
}

// Keeps order and duplicates, since m_current is compared with positions in this list.
OutfitList entries(const std::vector<std::pair<uint16_t, std::string>>& list)
{
    OutfitList out;
    for (const auto& e : list) {
        OutfitListEntry entry;
        entry.lookType = e.first;
        entry.name = e.second;
        out.push_back(entry);
    }
    return out;
}

// Puts every compared field into one string, so a single failed check shows the whole outfit:
// outfit(300, 1, 1, 1, 1) gives "300 1/1/1/1 item 0 addons 0".
std::string outfitText(const Outfit& o)
{
    return std::to_string(o.lookType) + " " + std::to_string(o.head) + "/" + std::to_string(o.body) + "/" +
           std::to_string(o.legs) + "/" + std::to_string(o.feet) + " item " + std::to_string(o.lookItem) +
           " addons " + std::to_string(o.addons);
}

class OutfitDialogTest : public GameWindowTest {
protected:
    void TearDown() override
    {
        // Ends the test's own dialog before the base class tears down; left to the member's
        // destructor, it would outlive that step. The world's dialog is not owned here and is left
        // alone.
        quietly([&] { own.reset(); });
        GameWindowTest::TearDown();
    }

    // The game world's dialog, else one of the test's own; moved to (100, 100), so that all of its
    // 490 px lie on the 656-px screen.
    void make()
    {
        // A running world wins, so a test that wants the world's dialog has to start it before
        // calling make().
        if (world) {
            dialog = &world->m_outfitWindow;
        } else {
            quietly([&] { own.reset(new winSetOutfit_t(nullptr)); });
            dialog = own.get();
            dialog->m_window.SetVisible(false);
        }
        dialog->m_window.SetPosition(100, 100);
    }
    void click(tovelContainer& widget)
    {
        // Painting comes first so that m_rect is read from the layout as last drawn. It also means
        // that the effect of this click is not painted until the next click or paint(). The click
        // goes through the world's desktop, so a dialog built without a world cannot be clicked
        // this way.
        paint();
        quietly([&] { uitest::clickAt(world->m_desktop, widget.m_rect.left + 4, widget.m_rect.top + 4); });
    }
    // Returns every held index rather than the first, so that a stale second highlight or a
    // missing one fails the comparison.
    std::vector<int> heldSwatches() const
    {
        std::vector<int> out;
        for (int i = 0; i < winSetOutfit_t::SWATCH_COUNT; ++i)
            if (dialog->m_swatches[i].m_held)
                out.push_back(i);
        return out;
    }
    // The order is head, primary, secondary, detail, which colour head, body, legs and feet.
    std::vector<bool> heldParts() const
    {
        return {dialog->m_headButton.m_held, dialog->m_primaryButton.m_held, dialog->m_secondaryButton.m_held,
                dialog->m_detailButton.m_held};
    }
    // Looks the figure up afresh on each call, because the tests clear the registry under a living
    // dialog; null means that nothing is registered under the id.
    Creature* preview() const { return Creatures::getInstance()->getCreature(PREVIEW); }

    // Not owning: it points into the world or at own, and is stale once that one is gone, until
    // make() runs again.
    winSetOutfit_t* dialog = nullptr;
    std::unique_ptr<winSetOutfit_t> own;
};

// The swatch grid: 19 columns of 12-px buttons 13 px apart from (229, 15); each paints its
// palette colour in an 8 x 8 square inside its frame.
TEST_F(OutfitDialogTest, SwatchesAndTheirColours)
{
    // The two start-up lines.
    {
        // The tick count between the two fixed parts varies from run to run, so only the first 51
        // and the last 7 characters are compared.
        const std::string lines = quietly([] { winSetOutfit_t built(nullptr); });
        EXPECT_EQ(lines.substr(0, 51), "Configured outfit. LOADING GFX.\nLoaded creature in ");
        EXPECT_EQ(lines.substr(lines.size() - 7), " ticks\n");
    }
    make();
    // The swatches' GetX and GetY below stay relative to the window, while m_rect and the painted
    // squares move with it.
    dialog->m_window.SetPosition(200, 200);
    // make() hides a dialog of the test's own, so it has to be shown before it is painted.
    dialog->m_window.SetVisible(true);
    // Drops the calls recorded so far, so the count of squares below covers exactly one paint.
    engine->clearCalls();
    dialog->m_window.Paint();
    std::vector<RecordedCall> squares;
    for (const RecordedCall& r : engine->callsOf(RecordedCall::DRAW_RECTANGLE))
        if (r.w == 8 && r.h == 8)
            squares.push_back(r);
    struct Case {
        int index;
        float x, y;
    };
    // The corners of the grid's arithmetic: index 18 ends the first row at 229 + 18 * 13 = 463,
    // index 19 starts the second at 15 + 13 = 28, and 132 = 6 * 19 + 18 is the last, at y 15 + 6 *
    // 13 = 93.
    for (const Case& c : {Case{0, 229, 15}, Case{18, 463, 15}, Case{19, 229, 28}, Case{132, 463, 93}}) {
        SCOPED_TRACE(c.index);
        tovelButton& swatch = dialog->m_swatches[c.index];
        EXPECT_EQ(swatch.GetX(), c.x);
        EXPECT_EQ(swatch.GetY(), c.y);
        EXPECT_EQ(swatch.GetWidth(), 12);
        EXPECT_EQ(swatch.GetHeight(), 12);
        // The palette packs red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
        const uint32_t colour = OUTFIT_PALETTE[c.index];
        bool found = false;
        // The square sits 2 px inside the 12-px button on each side, as 2 + 8 + 2 = 12.
        for (const RecordedCall& r : squares)
            if (r.x == swatch.m_rect.left + 2 && r.y == swatch.m_rect.top + 2) {
                found = true;
                EXPECT_EQ(r.w, 8);
                EXPECT_EQ(r.h, 8);
                EXPECT_EQ(r.r, float((colour >> 16) & 0xFF));
                EXPECT_EQ(r.g, float((colour >> 8) & 0xFF));
                EXPECT_EQ(r.b, float(colour & 0xFF));
                EXPECT_EQ(r.a, 255);
            }
        // Without this check a swatch that painted no square would pass, as the colour checks run
        // only on a match.
        EXPECT_TRUE(found);
    }
    // 7 rows of 19: one square per swatch and no other 8 x 8 rectangle in the dialog.
    EXPECT_EQ(squares.size(), 133u);
    EXPECT_EQ(dialog->m_window.GetWidth(), 490);
    EXPECT_EQ(dialog->m_window.GetHeight(), 323);
    EXPECT_EQ(dialog->m_nameButton.GetCaption(), "?");
    EXPECT_TRUE(dialog->m_nameButton.m_held);
    EXPECT_EQ(dialog->m_addonBoxes[2].m_label.GetCaption(), "Addon 3");
    EXPECT_EQ(dialog->m_addonBoxes[2].m_panel.GetY(), 244);
}

// The figure: a registry slot under its id, outfit 128 in colour 40 facing south; opening copies
// the server's outfit and makes the last entry with its look type current (the first when none).
TEST_F(OutfitDialogTest, OpenPicksTheEntryOfTheLookType)
{
    startWorld();
    make();
    ASSERT_NE(preview(), nullptr);
    // The figure exists from construction on, before any open().
    EXPECT_EQ(outfitText(preview()->outfit), "128 40/40/40/40 item 0 addons 0");
    EXPECT_EQ(preview()->walkDirection, 2u);
    EXPECT_EQ(preview()->lookDirection, 2u);

    struct Case {
        const char* name;
        Outfit current;
        OutfitList list;
        size_t entry;
        uint32_t lookType;
    };
    // An outfit worn as an item has look type 0, which no entry matches, so the figure must end up
    // with look type 128 from entry 0 while keeping colours 5 to 8.
    Outfit item = outfit(0, 5, 6, 7, 8);
    item.lookItem = 105;
    const std::vector<Case> cases = {
        {"missing: the first, the server's colours kept", item, entries({{128, "Citizen"}, {130, "Hunter"}}),
         0, 128},
        {"present twice: the later", outfit(130, 1, 2, 3, 4),
         entries({{130, "Hunter"}, {128, "Citizen"}, {130, "Hunter Two"}}), 2, 130},
        {"present once", outfit(128, 1, 2, 3, 4), entries({{130, "Hunter"}, {128, "Citizen"}}), 1, 128},
    };
    // One dialog serves all cases without being closed, so each open() also has to replace the
    // list, caption and highlight of the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quietly([&] { dialog->open(c.current, c.list); });
        EXPECT_TRUE(dialog->m_window.IsVisible());
        EXPECT_EQ(dialog->m_current, c.entry);
        EXPECT_EQ(dialog->m_nameButton.GetCaption(), c.list[c.entry].name);
        ASSERT_NE(preview(), nullptr);
        EXPECT_EQ(preview()->outfit.lookType, c.lookType);
        EXPECT_EQ(preview()->outfit.head, c.current.head);
        EXPECT_EQ(preview()->outfit.feet, c.current.feet);
        // Opening selects the head part, which is why the held swatch is the head colour.
        EXPECT_EQ(heldParts(), (std::vector<bool>{true, false, false, false}));
        EXPECT_EQ(heldSwatches(), std::vector<int>{static_cast<int>(c.current.head)});
    }
    // Detail holds its button and moves the swatch to the feet colour; a swatch click colours
    // the selected part and holds only itself.
    click(dialog->m_detailButton);
    EXPECT_EQ(heldParts(), (std::vector<bool>{false, false, false, true}));
    // The last case is still open, and its feet colour is 4.
    EXPECT_EQ(heldSwatches(), std::vector<int>{4});
    click(dialog->m_primaryButton);
    click(dialog->m_swatches[132]);
    EXPECT_EQ(preview()->outfit.body, 132u);
    EXPECT_EQ(heldSwatches(), std::vector<int>{132});
    // 133 is one past the last swatch: the old highlight goes and no new one is set.
    dialog->highlightColor(133);
    EXPECT_EQ(heldSwatches(), std::vector<int>{});
    // 7 matches none of the four parts, so all their buttons are released.
    dialog->selectPart(7);
    EXPECT_EQ(heldParts(), (std::vector<bool>{false, false, false, false}));
}

// Previous and next wrap round the list and change only the look type.
TEST_F(OutfitDialogTest, BrowsingWraps)
{
    startWorld();
    make();
    // With a single entry both directions wrap from 0 back to 0.
    quietly([&] { dialog->open(outfit(128, 1, 2, 3, 4), entries({{128, "Citizen"}})); });
    click(dialog->m_previousButton);
    EXPECT_EQ(dialog->m_current, 0u);
    click(dialog->m_nextButton);
    EXPECT_EQ(dialog->m_current, 0u);
    EXPECT_EQ(dialog->m_nameButton.GetCaption(), "Citizen");

    quietly([&] { dialog->open(outfit(128, 1, 2, 3, 4), entries({{128, "A"}, {130, "B"}, {300, "C"}})); });
    // Selects the legs before browsing, so that the final checks can show that the selected part
    // and its swatch, 3, survive the changes of look.
    click(dialog->m_secondaryButton);
    std::vector<std::string> seen;
    // From entry 0 the steps go to 2, 1, 2, 0 and 1, which crosses the end of the list once in
    // each direction.
    for (tovelButton* b : {&dialog->m_previousButton, &dialog->m_previousButton, &dialog->m_nextButton,
                           &dialog->m_nextButton, &dialog->m_nextButton}) {
        click(*b);
        seen.push_back(dialog->m_nameButton.GetCaption() + std::to_string(preview()->outfit.lookType));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"C300", "B130", "C300", "A128", "B130"}));
    EXPECT_EQ(outfitText(preview()->outfit), "130 1/2/3/4 item 0 addons 0");
    EXPECT_EQ(heldParts(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(heldSwatches(), std::vector<int>{3});
}

// The preview paints the figure at the panel's corner + 64 with the addons of all three boxes,
// read at every paint.
TEST_F(OutfitDialogTest, PreviewFollowsTheBoxes)
{
    startWorld();
    make();
    quietly([&] { dialog->open(outfit(128, 1, 2, 3, 4), entries({{128, "Citizen"}})); });
    click(dialog->m_addonBoxes[0].m_box);
    click(dialog->m_addonBoxes[2].m_box);
    // The last click has not been painted yet, and the boxes reach the figure only in a paint.
    paint();
    // Box i stands for the bit 1 << i: boxes 0 and 2 give 1 + 4 = 5, and unticking box 0 leaves 4.
    EXPECT_EQ(preview()->outfit.addons, 5u);
    EXPECT_EQ(dialog->m_outfit.addons, 5u);
    click(dialog->m_addonBoxes[0].m_box);
    paint();
    EXPECT_EQ(preview()->outfit.addons, 4u);
}

// boxes holds zero-based indexes of the boxes to tick; bytes is the one expected message in hex.
struct SendCase {
    int version;
    std::vector<int> boxes;
    std::string bytes;
};

class OutfitRequestTest : public OutfitDialogTest, public ::testing::WithParamInterface<SendCase> {};

// Ok hides the dialog and sends the figure's outfit with addons from boxes 1 and 2; the look type
// is a U16 and the addons follow from 7.80 on.
TEST_P(OutfitRequestTest, OkSendsTheOutfit)
{
    const SendCase& c = GetParam();
    // The second argument matches the number of messages that the test expects from finishGame().
    startGame(c.version, 1);
    make();
    // The worn look is the second entry, so a request built from the first would carry 130 instead
    // of 128.
    quietly([&] { dialog->open(outfit(128, 10, 20, 30, 40), entries({{130, "Hunter"}, {128, "Citizen"}})); });
    for (int box : c.boxes)
        click(dialog->m_addonBoxes[box].m_box);
    click(dialog->m_okButton);
    EXPECT_FALSE(dialog->m_window.IsVisible());
    EXPECT_EQ(finishGame(), std::vector<std::string>{c.bytes});
}

// In "d38000" the look type 128 follows d3 as 80 00, low byte first; 0a141e28 is 10, 20, 30, 40.
// Boxes 0 and 1 add up to 03, while box 2 alone gives 00, although the preview shows it. At 760
// the look type is the single byte 80 and the message ends after the colours.
INSTANTIATE_TEST_SUITE_P(Boxes, OutfitRequestTest,
                         ::testing::Values(SendCase{780,
                                                    {0, 1},
                                                    "d38000"
                                                    "0a141e28"
                                                    "03"},
                                           SendCase{854,
                                                    {0, 1},
                                                    "d38000"
                                                    "0a141e28"
                                                    "03"},
                                           SendCase{854,
                                                    {2},
                                                    "d38000"
                                                    "0a141e28"
                                                    "00"},
                                           SendCase{854,
                                                    {0},
                                                    "d38000"
                                                    "0a141e28"
                                                    "01"},
                                           SendCase{760,
                                                    {0, 1},
                                                    "d380"
                                                    "0a141e28"}),
                         [](const ::testing::TestParamInfo<SendCase>& info) {
                             // Test names must be unique and alphanumeric; version 854 with boxes
                             // 0 and 1 becomes "854Box12".
                             std::string name = std::to_string(info.param.version) + "Box";
                             for (int b : info.param.boxes)
                                 name += std::to_string(b + 1);
                             return name;
                         });

// Cancel sends nothing; opening again shows the server's outfit, not the cancelled one, and the
// boxes keep their ticks. A second server message reopens the dialog after Ok.
TEST_F(OutfitDialogTest, CancelSendsNothingAndReopeningShowsTheServersOutfit)
{
    startGame(854, 1);
    make();
    const OutfitList list = entries({{128, "Citizen"}, {130, "Hunter"}});
    quietly([&] { dialog->open(outfit(128, 10, 20, 30, 40), list); });
    click(dialog->m_addonBoxes[1].m_box);
    click(dialog->m_nextButton);
    click(dialog->m_swatches[77]);
    click(dialog->m_cancelButton);
    EXPECT_FALSE(dialog->m_window.IsVisible());
    // Cancel leaves the figure as last edited. The addon is already in it because the clicks after
    // the tick each painted first.
    EXPECT_EQ(outfitText(preview()->outfit), "130 77/20/30/40 item 0 addons 2");

    quietly([&] { dialog->open(outfit(128, 10, 20, 30, 40), list); });
    EXPECT_TRUE(dialog->m_window.IsVisible());
    EXPECT_EQ(dialog->m_current, 0u);
    EXPECT_EQ(preview()->outfit.lookType, 128u);
    EXPECT_EQ(preview()->outfit.head, 10u);
    // A ticked box carries non-null user data.
    EXPECT_NE(dialog->m_addonBoxes[1].m_box.GetUserData(), nullptr);
    click(dialog->m_okButton);
    quietly([&] { dialog->open(outfit(128, 10, 20, 30, 40), list); });
    EXPECT_TRUE(dialog->m_window.IsVisible());
    // Exactly one message, from Ok: neither Cancel nor any of the three openings added one, and 02
    // is the tick kept from before the cancel.
    EXPECT_EQ(finishGame(), std::vector<std::string>{"d38000"
                                                     "0a141e28"
                                                     "02"});
}

// Every real creature as it was.
void expectUntouched(const std::vector<uint32_t>& ids)
{
    for (uint32_t id : ids) {
        SCOPED_TRACE(id);
        Creature* c = Creatures::getInstance()->getCreature(id);
        // A failed assertion leaves only this helper; the remaining ids go unchecked and the
        // calling test runs on.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(outfitText(c->outfit), "300 1/1/1/1 item 0 addons 0");
        EXPECT_EQ(c->lookDirection, 1u);
        EXPECT_EQ(c->walkDirection, 1u);
    }
}

// Look 300, colours 1 and direction 1 all differ from the figure's 128, 40 and 2, so anything the
// dialog wrote into such a creature would show in expectUntouched().
uint32_t addReal(uint32_t id, const std::string& name)
{
    Creature* c = Creatures::getInstance()->addCreature(id);
    c->name = name;
    c->health = 100;
    c->outfit = outfit(300, 1, 1, 1, 1);
    c->lookDirection = c->walkDirection = 1;
    return id;
}

// With every slot taken the dialog opens without a figure, built so or filled up later; it sends
// what it shows all the same.
TEST_F(OutfitDialogTest, AFullRegistryLeavesEveryCreatureAlone)
{
    std::vector<uint32_t> ids;
    // Clearing first also throws out the figure, and the new creatures then take every slot,
    // leaving none for it to return to.
    auto fill = [&] {
        ids.clear();
        quietly([&] {
            Creatures::getInstance()->clear();
            for (int i = 0; i < Creatures::SLOT_COUNT; ++i)
                ids.push_back(addReal(0x40000000u + uint32_t(i), "Rat"));
        });
    };
    // Filled before make(), so the dialog is already constructed without a free slot.
    fill();
    make();
    EXPECT_EQ(preview(), nullptr);
    quietly([&] { dialog->open(outfit(128, 10, 20, 30, 40), entries({{128, "Citizen"}})); });
    dialog->m_window.SetVisible(true);
    dialog->m_window.Paint();
    expectUntouched(ids);
    // The destructor of a dialog that never had a figure must not release somebody else's
    // creature.
    quietly([&] { own.reset(); });
    expectUntouched(ids);

    // A game entered on an empty registry, filled later.
    quietly([] { Creatures::getInstance()->clear(); });
    startGame(854, 1);
    make();
    ASSERT_NE(preview(), nullptr);
    // The figure's slot now belongs to a Rat, so a write through a remembered slot would land in a
    // real creature.
    fill();
    quietly([&] { dialog->open(outfit(128, 10, 20, 30, 40), entries({{128, "Citizen"}})); });
    click(dialog->m_swatches[9]);
    click(dialog->m_addonBoxes[0].m_box);
    paint();
    EXPECT_EQ(preview(), nullptr);
    expectUntouched(ids);
    click(dialog->m_okButton);
    expectUntouched(ids);
    // The clicks reached the dialog's own outfit without a figure: head 09 from the swatch, 01
    // from the first box.
    EXPECT_EQ(finishGame(), std::vector<std::string>{"d38000"
                                                     "09141e28"
                                                     "01"});
    quietly([&] { world.reset(); });
}

// The registry emptied while the dialog lives: a real creature now in the figure's old slot keeps
// its outfit, the figure takes a slot again, and a server creature under the figure's id is not
// written into nor released by the dialog.
TEST_F(OutfitDialogTest, AnEmptiedRegistryLeavesRealCreaturesAlone)
{
    startWorld();
    make();
    // Kept only to compare addresses; after the clear below it no longer stands for the figure.
    Creature* first = preview();
    ASSERT_NE(first, nullptr);
    quietly([&] { Creatures::getInstance()->clear(); });
    const uint32_t rat = addReal(0x40000001, "Rat");
    // The rest of this part proves something only if the Rat really sits at the figure's old
    // address.
    ASSERT_EQ(Creatures::getInstance()->getCreature(rat), first) << "the real creature takes the old slot";
    quietly([&] { dialog->open(outfit(128, 10, 20, 30, 40), entries({{128, "Citizen"}})); });
    click(dialog->m_swatches[9]);
    paint();
    expectUntouched({rat});
    ASSERT_NE(preview(), nullptr);
    // The figure came back in another slot, with the outfit of the open() and the clicked head
    // colour 9.
    EXPECT_NE(preview(), first);
    EXPECT_EQ(outfitText(preview()->outfit), "128 9/20/30/40 item 0 addons 0");

    quietly([&] { Creatures::getInstance()->clear(); });
    const uint32_t impostor = addReal(PREVIEW, "Impostor");
    // Written into the impostor, this click would turn its head colour from 1 into 11.
    click(dialog->m_swatches[11]);
    paint();
    expectUntouched({impostor});

    // A dialog of its own, outliving the world: its end releases no server creature.
    endGame();
    // The world's dialog went with the game, so make() now builds one of the test's own and renews
    // the pointer.
    make();
    quietly([&] { Creatures::getInstance()->clear(); });
    addReal(PREVIEW, "Impostor");
    // Here the impostor is registered before the opening, so open() meets a foreign creature under
    // the figure's id and must not adopt it.
    quietly([&] { dialog->open(outfit(128, 10, 20, 30, 40), entries({{128, "Citizen"}})); });
    dialog->m_window.Paint();
    expectUntouched({impostor});
    quietly([&] { own.reset(); });
    // Stops the test before the next line would read the name through a null pointer.
    ASSERT_NE(Creatures::getInstance()->getCreature(impostor), nullptr);
    EXPECT_EQ(Creatures::getInstance()->getCreature(impostor)->name, "Impostor");
}

}  // namespace
