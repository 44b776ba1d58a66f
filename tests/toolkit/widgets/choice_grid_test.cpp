/*
 * Checks a grid of choice buttons, of which at most one is held, and a check box row, by comparing
 * widget fields with tables of expected values. The layout cases build a grid without a desktop
 * and read positions and sizes directly. The click cases put the panel on the fixture's desktop
 * and send mouse events through it, so the real event path runs. Grid callbacks write lines to one
 * shared log, which is emptied before each step so that a step sees only its own calls.
 */
#include "toolkit/widgets/choice_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/toolkit/widget_fixture.h"
#include "toolkit/widgets/check_box.h"
#include "toolkit/widgets/skin.h"

using namespace toolkit_test;

namespace {

// Shared by the callbacks, which are plain functions and can't reach the fixture. The static is
// built on first use and outlives each test.
std::vector<std::string>& log()
{
    static std::vector<std::string> entries;
    return entries;
}

std::string name(ChoiceGridItem* item)
{
    // A missing item is a normal case: the first click has no previous choice and logs "item A
    // after null".
    return item ? item->m_text : "null";
}

void onChoice(ChoiceGridItem* item, ChoiceGridItem* previous)
{
    log().push_back("item " + name(item) + " after " + name(previous));
}

// The grid's owner is found through the grid's user data.
void onSelect(ChoiceGrid* grid, ChoiceGridItem* item, ChoiceGridItem* previous)
{
    // The user data must point to a std::string or be null. The cast can't check this.
    const std::string* owner = static_cast<const std::string*>(grid->m_userData);
    log().push_back((owner ? *owner : "no owner") + " " + std::to_string(grid->m_items.size()) + " " +
                    name(item) + " after " + name(previous));
}

class ChoiceGridTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Entries of an earlier test would still be there, as the log is static.
        log().clear();
    }
    void TearDown() override
    {
        clearDesktop();
        WidgetTest::TearDown();
    }
    void clickOn(tovelContainer& w)
    {
        // The clip rectangle is used as desktop coordinates, so the widget must be on the desktop
        // before it is clicked.
        click((w.m_clipRect.left + w.m_clipRect.right) / 2, (w.m_clipRect.top + w.m_clipRect.bottom) / 2);
    }
};

TEST_F(ChoiceGridTest, Layouts)
{
    struct Place {
        float x, y, w, h;
    };
    // The two functions let the same setters be tried on an empty grid and on a filled one, where
    // the existing buttons have to be moved.
    struct Case {
        const char* name;
        int items;
        void (*setUp)(ChoiceGrid&);  // before the items are added
        void (*after)(ChoiceGrid&);  // after
        std::vector<Place> places;
        // The expected heights allow items / columns + 1 rows in whole numbers: 3 items in one
        // column give 4 rows of 20, so 80, and 3 items in two columns give 2 rows, so 40.
        float width, height;
    } cases[] = {
        {"default: one column of 100 x 20, one spare row",
         3,
         [](ChoiceGrid&) {},
         [](ChoiceGrid&) {},
         {{0, 0, 100, 20}, {0, 20, 100, 20}, {0, 40, 100, 20}},
         100,
         80},
        {"no items: one row of height",
         0,
         [](ChoiceGrid&) {},
         [](ChoiceGrid& g) { g.relayout(); },
         {},
         100,
         20},
        {"padding 2 x 2, two columns of 40 x 16",
         4,
         [](ChoiceGrid& g) {
             // Padding goes before each column and after the last: the second column starts at 2 +
             // 40 + 2 = 44, and the width is 2 + 2 * 42 = 86. Four items give 4 / 2 + 1 = 3 rows,
             // so the height is 2 + 3 * 18 = 56.
             g.setPadding(2, 2);
             g.setColumns(2);
             g.setItemSize(40, 16);
         },
         [](ChoiceGrid&) {},
         {{2, 2, 40, 16}, {44, 2, 40, 16}, {2, 20, 40, 16}, {44, 20, 40, 16}},
         86,
         56},
        {"three items in two columns: two rows of height",
         3,
         [](ChoiceGrid& g) { g.setColumns(2); },
         [](ChoiceGrid&) {},
         {{0, 0, 100, 20}, {100, 0, 100, 20}, {0, 20, 100, 20}},
         200,
         40},
        {"item size after the items: they move, keeping their size",
         3,
         [](ChoiceGrid&) {},
         [](ChoiceGrid& g) { g.setItemSize(50, 10); },
         {{0, 0, 100, 20}, {0, 10, 100, 20}, {0, 20, 100, 20}},
         50,
         40},
        {"columns and padding after the items",
         3,
         [](ChoiceGrid&) {},
         [](ChoiceGrid& g) {
             // The third column starts at 1 + 2 * (100 + 1) = 203. The height is 3 + 2 * (20 + 3)
             // = 49, as a full row of three still gets a spare row below it.
             g.setColumns(3);
             g.setPadding(1, 3);
         },
         {{1, 3, 100, 20}, {102, 3, 100, 20}, {203, 3, 100, 20}},
         304,
         49},
        {"0 columns is one column",
         2,
         [](ChoiceGrid& g) { g.setColumns(0); },
         [](ChoiceGrid& g) { g.setColumns(-3); },
         {{0, 0, 100, 20}, {0, 20, 100, 20}},
         100,
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoiceGrid grid;
        c.setUp(grid);
        for (int i = 0; i < c.items; ++i)
            grid.addItem("choice " + std::to_string(i), nullptr, 800 + i, true);
        c.after(grid);
        // Holds even after 0 and -3 were asked for.
        EXPECT_GE(grid.m_columns, 1);
        // Fatal on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(grid.m_items.size(), c.places.size());
        for (size_t i = 0; i < c.places.size(); ++i) {
            const tovelButton& b = grid.m_items[i]->m_button;
            EXPECT_FLOAT_EQ(b.m_x, c.places[i].x) << i;
            EXPECT_FLOAT_EQ(b.m_y, c.places[i].y) << i;
            EXPECT_FLOAT_EQ(b.m_width, c.places[i].w) << i;
            EXPECT_FLOAT_EQ(b.m_height, c.places[i].h) << i;
        }
        EXPECT_FLOAT_EQ(grid.m_panel.GetWidth(), c.width);
        EXPECT_FLOAT_EQ(grid.m_panel.GetHeight(), c.height);
    }
}

TEST_F(ChoiceGridTest, ButtonsOfTheChoices)
{
    ChoiceGrid grid;
    EXPECT_FALSE(grid.m_panel.m_backgroundEnabled);
    // Set before the items are added, as the buttons are expected to carry this font; the grid
    // `fresh` below shows the default.
    grid.m_font = "system";
    ChoiceGridItem* on = grid.addItem("8.54", onChoice, 854, true);
    ChoiceGridItem* off = grid.addItem("8.53", onChoice, 853, false);
    EXPECT_EQ(on->m_owner, &grid);
    EXPECT_EQ(on->m_data, 854);
    // The button leads back to its item through its user data, so the grid's buttons can't use
    // that field for anything else.
    EXPECT_EQ(on->m_button.GetUserData(), on);
    EXPECT_EQ(on->m_button.GetParent(), &grid.m_panel);
    EXPECT_EQ(on->m_button.GetCaption(), "8.54");
    EXPECT_EQ(on->m_button.m_fontName, "system");
    EXPECT_EQ(on->m_button.m_fontSize, 10);
    EXPECT_FALSE(on->m_button.IsFocusable());
    expectColour(on->m_button.m_backgroundColor, 0.4f, 0.4f, 0.4f, 1);
    expectColour(grid.m_panel.m_backgroundColor, 0.1f, 0.1f, 0.1f, 1);
    EXPECT_TRUE(on->m_button.IsEnabled());
    // The last argument of addItem decides whether the button is enabled.
    EXPECT_FALSE(off->m_button.IsEnabled());
    ChoiceGrid fresh;
    ChoiceGridItem* first = fresh.addItem("a", nullptr, 0, true);
    EXPECT_EQ(first->m_button.m_fontName, "minifont");
}

TEST_F(ChoiceGridTest, ClicksHoldOneChoiceAndReportThePreviousOne)
{
    ChoiceGrid grid;
    EXPECT_EQ(grid.m_userData, nullptr);
    std::string owner = "grid";
    // The grid keeps a pointer to the local string, so the string has to live as long as clicks
    // are sent.
    grid.m_userData = &owner;
    ChoiceGridItem* a = grid.addItem("A", onChoice, 1, true);
    ChoiceGridItem* b = grid.addItem("B", nullptr, 2, true);
    ChoiceGridItem* c = grid.addItem("C", onChoice, 3, true);
    grid.m_onSelect = onSelect;
    grid.m_panel.SetPosition(50, 40);
    desktop.AddChild(&grid.m_panel);

    struct Step {
        // When both pointers are null, the step calls setSelected(nullptr), which must release the
        // held button.
        ChoiceGridItem* clicked;  // null: setSelected
        ChoiceGridItem* selected;
        // The order matters: the item's own callback is logged before the grid's.
        std::vector<std::string> log;
    } steps[] = {
        {a, nullptr, {"item A after null", "grid 3 A after null"}},
        {b, nullptr, {"grid 3 B after A"}},  // B has no callback of its own
        {c, nullptr, {"item C after B", "grid 3 C after B"}},
        {c, nullptr, {"item C after C", "grid 3 C after C"}},  // the held one again
        {nullptr, a, {}},  // setSelected runs nothing
        {c, nullptr, {"item C after A", "grid 3 C after A"}},
        {nullptr, nullptr, {}},
        {b, nullptr, {"grid 3 B after null"}},
    };
    // The steps build on each other: the "after" part of a log line names the choice left by the
    // step before, even if setSelected made it.
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        log().clear();
        ChoiceGridItem* expected;
        if (s.clicked) {
            clickOn(s.clicked->m_button);
            expected = s.clicked;
        } else {
            grid.setSelected(s.selected);
            expected = s.selected;
        }
        EXPECT_EQ(log(), s.log);
        EXPECT_EQ(grid.m_selected, expected);
        // Checks every button, so a choice that stays held beside the new one fails too. With a
        // null expected item, none may be held.
        for (ChoiceGridItem* item : {a, b, c})
            EXPECT_EQ(item->m_button.m_held, item == expected) << item->m_text;
    }
    // Kept as the owner set it, and not given to the panel.
    EXPECT_EQ(grid.m_userData, &owner);
    EXPECT_EQ(grid.m_panel.GetUserData(), nullptr);
}

class CheckBoxTest : public WidgetTest {
protected:
    void TearDown() override
    {
        clearDesktop();
        WidgetTest::TearDown();
    }
    // The check state is stored as an integer in the user data of the box button, 0 for clear and
    // 1 for checked.
    static intptr_t state(CheckBox& box) { return reinterpret_cast<intptr_t>(box.m_box.GetUserData()); }
};

TEST_F(CheckBoxTest, RowBoxAndLabel)
{
    CheckBox box;
    EXPECT_FLOAT_EQ(box.m_panel.GetWidth(), 198);
    EXPECT_FLOAT_EQ(box.m_panel.GetHeight(), 20);
    EXPECT_EQ(box.m_panel.m_skin, &skin.m_buttonPressed);
    // The panel's own scrollbar comes first, so code that indexes the children finds the box at 1
    // and the label at 2.
    EXPECT_EQ(box.m_panel.m_children,
              (std::vector<tovelContainer*>{&box.m_panel.m_scrollbar, &box.m_box, &box.m_label}));
    EXPECT_FLOAT_EQ(box.m_box.GetX(), 5);
    EXPECT_FLOAT_EQ(box.m_box.GetY(), 5);
    EXPECT_FLOAT_EQ(box.m_box.GetWidth(), 12);
    EXPECT_FLOAT_EQ(box.m_box.GetHeight(), 12);
    EXPECT_EQ(state(box), 0);
    EXPECT_EQ(box.m_box.m_skin, &skin.m_textbox);
    // The label starts 5 past the box: 5 + 12 + 5 = 22.
    EXPECT_FLOAT_EQ(box.m_label.GetX(), 22);
    EXPECT_FLOAT_EQ(box.m_label.GetY(), 7);
    EXPECT_FLOAT_EQ(box.m_label.GetWidth(), 170);
    EXPECT_FLOAT_EQ(box.m_label.GetHeight(), 11);
    EXPECT_EQ(box.m_label.m_fontName, "aafont");
    expectColour(box.m_label.m_textColor, 1, 1, 1, 1);
    EXPECT_FALSE(box.m_label.m_backgroundEnabled);
}

TEST_F(CheckBoxTest, ClicksOnTheBoxToggleAndTheLabelToggleNothing)
{
    CheckBox box;
    box.m_label.SetCaption("Save password");
    box.m_panel.SetPosition(100, 100);
    desktop.AddChild(&box.m_panel);
    // Box at (105, 105) to (117, 117); label from x 122.
    struct Step {
        const char* what;
        float x, y;
        // -1 leaves the state from the previous step, so the first two clicks go 0 to 1 and back
        // to 0.
        intptr_t before;  // written by the owner first, as a dialog filled from the options does
        intptr_t after;
    } steps[] = {
        {"box", 110, 110, -1, 1},         {"box", 110, 110, -1, 0}, {"label", 150, 112, -1, 0},
        {"row", 102, 102, -1, 0},         {"box", 110, 110, -1, 1}, {"label", 150, 112, -1, 1},
        {"box set to 2", 110, 110, 2, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Writes the state without a click. From 2 the next click must give 1, so only a state of
        // exactly 1 is switched off.
        if (s.before >= 0)
            box.m_box.SetUserData(reinterpret_cast<void*>(s.before));
        click(s.x, s.y);
        EXPECT_EQ(state(box), s.after);
        // The skin has to follow the state after every step, also where the click hit the label or
        // the bare row and changed nothing.
        EXPECT_EQ(box.m_box.m_skin, s.after == 1 ? &skin.m_checkedBox : &skin.m_textbox);
    }
}

}  // namespace
