// Random presses, moves, releases and keys on windows, lists and message boxes whose OnClosed deletes
// them; run under the sanitizers, so any read of a deleted widget fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/toolkit/widget_fixture.h"
#include "toolkit/tovel_button.h"
#include "toolkit/tovel_list.h"
#include "toolkit/tovel_message_box.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_progress_bar.h"
#include "toolkit/tovel_scrollbar.h"
#include "toolkit/tovel_textbox.h"
#include "toolkit/tovel_window.h"

using namespace toolkit_test;

namespace {

// Searches depth first and compares addresses without ever dereferencing `widget`, so even a
// pointer to a deleted widget may be passed. The root counts as part of its own tree.
bool inTree(tovelContainer* root, tovelContainer* widget)
{
    if (root == widget)
        return true;
    for (tovelContainer* child : root->m_children) {
        if (child && inTree(child, widget))
            return true;
    }
    return false;
}

// A global because deleteBox is a plain function and can't reach the fixture; the test sets it to
// 0 before its steps.
int closedBoxes = 0;

// Takes the box out at once and deletes it, as a mode that no longer needs it would.
void deleteBox(tovelPoint*, tovelContainer* box)
{
    // The owner must drop the box from its children before the box is freed, or it would keep a
    // dangling pointer. Nothing here queues the removal, so it has to be pending already when the
    // callback runs.
    if (tovelContainer* owner = box->GetParent())
        owner->ApplyPendingRemovals();
    // The box is freed inside its own callback, so the code that called it runs on after the box
    // is gone.
    delete box;
    ++closedBoxes;
}

void noteClick(tovelPoint*, tovelContainer* sender)
{
    // The user data pointer serves as a counter: null counts as 0, so the first call stores 1.
    // Writing to the sender also makes a callback on a freed widget show up.
    sender->SetUserData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(sender->GetUserData()) + 1));
}

class WidgetSoakTest : public WidgetTest {
protected:
    // Owns one window and its widgets, while the widget tree is given raw pointers. Members are
    // destroyed in reverse order, so the rows go before their list and the list before the window.
    struct Window {
        std::unique_ptr<tovelWindow> window;
        std::unique_ptr<tovelList> list;
        std::unique_ptr<tovelTextbox> field;
        std::unique_ptr<tovelButton> button;
        std::unique_ptr<tovelScrollbar> slider;
        std::unique_ptr<tovelProgressBar> bar;
        std::vector<std::unique_ptr<tovelPanel>> rows;
    };

    // Takes the tree apart while all its widgets still exist: rows leave their lists first, then
    // everything leaves the desktop, and only then is memory freed.
    void TearDown() override
    {
        for (Window& w : windows) {
            for (auto& row : w.rows)
                w.list->RemoveChildLater(row.get());
            w.list->ApplyPendingRemovals();
        }
        // Collected before clearDesktop, since the boxes are found through the desktop's children
        // and have no other owner on record.
        std::vector<tovelMessageBox*> boxes = liveBoxes();
        clearDesktop();
        for (tovelMessageBox* box : boxes)
            delete box;
        // Done here rather than left to the destructor, which would destroy titleButtons before
        // the windows whose title panels list them.
        windows.clear();
        WidgetTest::TearDown();
    }

    void addWindow(float x, float y)
    {
        Window w;
        w.window = std::make_unique<tovelWindow>();
        w.window->SetWidth(220);
        w.window->SetHeight(180);
        w.window->SetPosition(x, y);
        desktop.AddChild(w.window.get());
        w.list = std::make_unique<tovelList>();
        w.list->SetWidth(120);
        w.list->SetHeight(100);
        w.list->SetPosition(5, 5);
        w.window->AddChild(w.list.get());
        w.field = std::make_unique<tovelTextbox>();
        w.field->SetPosition(5, 110);
        w.window->AddChild(w.field.get());
        w.button = std::make_unique<tovelButton>();
        w.button->SetPosition(130, 5);
        w.button->SetOnClick(noteClick);
        w.window->AddChild(w.button.get());
        w.slider = std::make_unique<tovelScrollbar>();
        w.slider->SetWidth(80);
        w.slider->SetHeight(12);
        w.slider->SetPosition(130, 60);
        w.slider->SetMax(30);
        w.window->AddChild(w.slider.get());
        w.bar = std::make_unique<tovelProgressBar>();
        w.bar->SetWidth(80);
        w.bar->SetHeight(8);
        w.bar->SetPosition(130, 80);
        w.bar->SetValue(50);
        w.window->AddChild(w.bar.get());
        // The tab order is a closed ring: button, field, list and back to the button. The slider
        // and the bar are not linked into it.
        w.button->SetTabNext(w.field.get());
        w.field->SetTabNext(w.list.get());
        w.list->SetTabNext(w.button.get());
        w.window->AddTitlebarChild(new tovelButton);  // owned below through titleButtons
        // Takes the last child of the title panel, so it relies on AddTitlebarChild appending the
        // new button.
        titleButtons.emplace_back(static_cast<tovelButton*>(w.window->m_titlePanel.m_children.back()));
        // Moving the struct moves only the pointers, so the addresses held by the tree and the tab
        // links stay valid.
        windows.push_back(std::move(w));
    }

    void addRow(Window& w)
    {
        auto row = std::make_unique<tovelPanel>();
        row->SetCaption("row");
        row->SetOnClick(noteClick);
        if (rng() % 2)
            row->SetOnMouseDown(noteClick);
        // The list gets the raw pointer before the move, after which `row` is null.
        w.list->AddChild(row.get());
        w.rows.push_back(std::move(row));
    }

    void removeRow(Window& w)
    {
        // Also keeps the modulo below from dividing by zero.
        if (w.rows.empty())
            return;
        size_t i = rng() % w.rows.size();
        w.list->RemoveChildLater(w.rows[i].get());
        // The removal is applied before the erase, which frees the row; otherwise the list would
        // still point to it.
        w.list->ApplyPendingRemovals();
        w.rows.erase(w.rows.begin() + static_cast<long>(i));
    }

    void addBox()
    {
        // No smart pointer holds the box: deleteBox frees it when it closes, and TearDown frees
        // those still open.
        tovelMessageBox* box = new tovelMessageBox;
        box->SetText("Soak");
        box->SetOnClosed(deleteBox);
        box->SetPosition(static_cast<float>(rng() % 600), static_cast<float>(rng() % 450));
        if (rng() % 4 == 0)
            box->SetEnabled(false);
        desktop.AddChild(box);
    }

    std::vector<tovelMessageBox*> liveBoxes()
    {
        std::vector<tovelMessageBox*> boxes;
        for (tovelContainer* child : desktop.m_children) {
            // The cast gives null for windows and for null children, so only boxes are kept. Boxes
            // nested deeper than the desktop's direct children are not looked for.
            if (auto* box = dynamic_cast<tovelMessageBox*>(child))
                boxes.push_back(box);
        }
        return boxes;
    }

    // Every widget of the tree, for random focusing.
    void collect(tovelContainer* root, std::vector<tovelContainer*>& out)
    {
        // The root goes in first, so the result is never empty and a random index into it is
        // valid.
        out.push_back(root);
        for (tovelContainer* child : root->m_children) {
            if (child)
                collect(child, out);
        }
    }

    // The fixed seed lets the same build repeat a failing run up to the step it reports.
    std::mt19937 rng{20240611};
    std::vector<Window> windows;
    std::vector<std::unique_ptr<tovelButton>> titleButtons;
};

TEST_F(WidgetSoakTest, RandomInputKeepsTheTreeSound)
{
    CentreSkin up("up", 12, 12);
    NinePartSkin frame("win", 4, 17, 4);
    // The windows are 220 wide and start at x 40, 270 and 500, so they begin 10 apart without
    // overlapping.
    for (int i = 0; i < 3; ++i)
        addWindow(40.0f + i * 230, 60.0f + i * 40);
    for (Window& w : windows) {
        for (int i = 0; i < 8; ++i)
            addRow(w);
    }
    const unsigned char keys[] = {9, 13, 32, 8, 'a', 'z', '7', 3, 27, 0xE9};
    closedBoxes = 0;
    float x = 400, y = 300;
    for (int step = 0; step < 12000; ++step) {
        // Skins come and go as the skin load and unload would set them.
        if (step % 5000 == 2500) {
            // The swap happens at steps 2500 and 7500. If the pointers start null, the second swap
            // clears them again, so they don't outlive the local skins.
            tovelGlobalState::m_scrollbarSkins[0] =
                tovelGlobalState::m_scrollbarSkins[0] ? nullptr : &up.skin;
            tovelGlobalState::m_windowSkin = tovelGlobalState::m_windowSkin ? nullptr : &frame.skin;
        }
        // The limits below are cumulative percentages: 0 to 19 presses, 20 to 39 moves, 40 to 57
        // releases, and so on up to 93 to 99, which paints.
        const unsigned action = rng() % 100;
        if (action < 20) {
            // Gives -10 to 809, so some presses land outside the 800 wide desktop.
            x = static_cast<float>(rng() % 820) - 10;
            y = static_cast<float>(rng() % 620) - 10;
            send(TOVEL_MOUSEDOWN, x, y);
        } else if (action < 40) {
            // The cast to int comes before the subtraction because rng() is unsigned: 5 - 20 must
            // give -15, not wrap to a huge number.
            x += static_cast<float>(static_cast<int>(rng() % 41) - 20);
            y += static_cast<float>(static_cast<int>(rng() % 41) - 20);
            send(TOVEL_MOUSEMOVE, x, y);
        } else if (action < 58) {
            // Mostly where the press was, so that clicks happen.
            if (rng() % 3)
                send(TOVEL_MOUSEUP, x + static_cast<float>(rng() % 3), y);
            else
                send(TOVEL_MOUSEUP, static_cast<float>(rng() % 800), static_cast<float>(rng() % 600));
        } else if (action < 75) {
            key(keys[rng() % sizeof(keys)]);
        } else if (action < 80) {
            // At most six boxes are open at a time, which bounds the tree however long the run is.
            if (liveBoxes().size() < 6)
                addBox();
        } else if (action < 84) {
            // Press Ok of a box, by mouse or by Enter.
            std::vector<tovelMessageBox*> boxes = liveBoxes();
            if (!boxes.empty()) {
                tovelMessageBox* box = boxes[rng() % boxes.size()];
                if (rng() % 2) {
                    box->TakeFocus(nullptr);
                    key(13);
                } else {
                    const tovelRect& ok = box->m_okButton.m_clipRect;
                    // The centre is computed before the click is sent, since the click can delete
                    // the box and the rectangle `ok` refers to.
                    click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
                }
            }
        } else if (action < 88) {
            Window& w = windows[rng() % windows.size()];
            if (rng() % 2)
                addRow(w);
            else
                removeRow(w);
        } else if (action < 91) {
            std::vector<tovelContainer*> all;
            collect(&desktop, all);
            all[rng() % all.size()]->TakeFocus(nullptr);
        } else if (action < 93) {
            Window& w = windows[rng() % windows.size()];
            // Any value up to 199 is set, whatever the rows need, and rows may be hidden too,
            // before Relayout has to cope with both.
            w.list->m_scrollbar.SetValue(static_cast<float>(rng() % 200));
            if (!w.rows.empty())
                w.rows[rng() % w.rows.size()]->SetVisible(rng() % 2);
            w.list->Relayout();
        } else {
            paint();
        }
        tovelContainer* focused = tovelGlobalState::m_focusedObject;
        // Focus must be nowhere or on a widget still in the tree. This catches a focus pointer
        // left behind by a deleted box or row.
        ASSERT_TRUE(!focused || inTree(&desktop, focused)) << "step " << step;
        for (Window& w : windows) {
            ASSERT_FALSE(std::isnan(w.list->m_scrollbar.GetValue())) << "step " << step;
            ASSERT_FALSE(std::isnan(w.slider->GetValue())) << "step " << step;
            // The range 0 to 30 comes from the SetMax(30) in addWindow.
            ASSERT_GE(w.slider->GetValue(), 0) << "step " << step;
            ASSERT_LE(w.slider->GetValue(), 30) << "step " << step;
        }
        // Only paint() empties the record otherwise, so this bounds its size between paints.
        if (calls().size() > 10000)
            calls().clear();
    }
    paint();
    // The run did close boxes through their callbacks.
    EXPECT_GT(closedBoxes, 10);
}

}  // namespace
