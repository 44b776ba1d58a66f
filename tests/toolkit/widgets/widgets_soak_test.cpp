// Random input on two columns of side-panel windows and on popup menus: windows dragged, released
// inside and outside their column, minimised, restored, closed, moved between the columns and
// deleted while queued; popups opened, highlighted, clicked and deleted, some by their own entry.
// Run under the sanitizers, so any read of a deleted widget or popup fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/toolkit/widget_fixture.h"
#include "toolkit/widgets/popup.h"
#include "toolkit/widgets/skin.h"
#include "toolkit/widgets/zunt_stack_panel.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"

using namespace toolkit_test;

namespace {

class SoakWindow : public zuntStackPanelWindow {
public:
    explicit SoakWindow(float height) : m_default(height)
    {
        m_window.SetCaption("soak");
        m_window.SetHeight(height);
        m_panel.SetWidth(150);
        m_panel.SetHeight(height);
        m_window.AddChild(&m_panel);
    }
    float getDefaultHeight() override { return m_default; }
    // As the skills window does: closing hides it.
    void onClose() override { m_window.SetVisible(false); }

    float m_default;
};

zuntStackPanel* g_columns[2];
int g_sidebarRelayouts = 0;
Popup* g_popup = nullptr;  // the open popup, as the game world keeps it
int g_popupsDeletedByEntry = 0;
int g_entriesRun = 0;

void relayoutSidebar()
{
    ++g_sidebarRelayouts;
    for (zuntStackPanel* column : g_columns)
        column->Relayout();
}

void countEntry(PopupItem*)
{
    ++g_entriesRun;
}

// An entry that takes its popup away and deletes it at once.
void deletePopup(PopupItem* item)
{
    Popup* popup = item->m_owner;
    tovelContainer* owner = popup->m_panel.GetParent();
    owner->RemoveChildLater(&popup->m_panel);
    owner->ApplyPendingRemovals();
    delete popup;
    g_popup = nullptr;
    ++g_popupsDeletedByEntry;
}

class WidgetsSoakTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        skin.load();
        tovelFontEntry* font = tovelAddFont("gamefont");
        font->SetRenderFunc(fakeRender);
        font->SetSizeFunc(fakeSize);
        font->SetColorFunc(fakeColor);
        font->SetFontParam(fakeFontParam());
        zuntStackPanelWindow::m_relayoutSidebarHook = relayoutSidebar;
        for (int i = 0; i < 2; ++i) {
            columns[i].SetWidth(168);
            columns[i].SetHeight(600);
            columns[i].SetPosition(464.0f + 168 * i, 0);
            columns[i].SetBackgroundEnabled(false);
            desktop.AddChild(&columns[i]);
            g_columns[i] = &columns[i];
        }
        for (int i = 0; i < 8; ++i)
            addWindow(i % 2);
    }
    void TearDown() override
    {
        closePopup();
        zuntStackPanelWindow::m_relayoutSidebarHook = nullptr;
        for (auto& w : windows) {
            if (tovelContainer* parent = w->m_window.GetParent())
                parent->RemoveChildLater(&w->m_window);
        }
        for (zuntStackPanel& column : columns)
            column.ApplyPendingRemovals();
        windows.clear();
        clearDesktop();
        tovelRemoveFont("gamefont");
        skin.unload();
        WidgetTest::TearDown();
    }

    void addWindow(int column)
    {
        windows.push_back(std::make_unique<SoakWindow>(static_cast<float>(20 + rng() % 120)));
        columns[column].AddChild(&windows.back()->m_window);
    }
    int columnOf(SoakWindow& w)
    {
        for (int i = 0; i < 2; ++i) {
            if (std::find(columns[i].m_items.begin(), columns[i].m_items.end(), &w.m_window) !=
                columns[i].m_items.end())
                return i;
        }
        return -1;
    }

    void openPopup(float x, float y)
    {
        if (g_popup)
            g_popup->m_done = true;  // another request closes the open one
        closePopup();
        g_popup = new Popup;
        g_popup->m_subject = this;
        desktop.AddChild(&g_popup->m_panel);
        const int entries = static_cast<int>(rng() % 6);
        for (int i = 0; i < entries; ++i) {
            const unsigned kind = rng() % 5;
            if (kind == 0)
                g_popup->addItem("-", rng() % 2 ? countEntry : nullptr, nullptr);
            else if (kind == 1)
                g_popup->addItem("Close this", deletePopup, nullptr);
            else
                g_popup->addItem(std::string(1 + rng() % 30, 'x'), countEntry, nullptr);
        }
        g_popup->applyWidth();
        g_popup->m_panel.SetPosition(x, y);
    }
    // As the game world's frame does once the popup is done.
    void closePopup()
    {
        if (!g_popup || !g_popup->m_done)
            return;
        desktop.RemoveChildLater(&g_popup->m_panel);
        desktop.ApplyPendingRemovals();
        delete g_popup;
        g_popup = nullptr;
    }

    bool queued(SoakWindow& w)
    {
        for (zuntStackPanel& column : columns) {
            if (std::count(column.m_pendingRemovals.begin(), column.m_pendingRemovals.end(), &w.m_window))
                return true;
        }
        return false;
    }

    // A point on a random window's title strip, minimise or close button, or anywhere.
    tovelPoint target()
    {
        SoakWindow& w = *windows[rng() % windows.size()];
        const unsigned where = rng() % 4;
        const tovelRect& r = where == 0   ? w.m_minimizeButton.m_clipRect
                             : where == 1 ? w.m_closeButton.m_clipRect
                                          : w.m_window.m_clipRect;
        if (where == 3 || r.left >= r.right)
            return tovelPoint(static_cast<float>(rng() % 800), static_cast<float>(rng() % 600));
        const float y = where == 2 ? r.top + 1 + static_cast<float>(rng() % 15) : (r.top + r.bottom) / 2;
        return tovelPoint(r.left + 1 + static_cast<float>(rng() % static_cast<unsigned>(r.right - r.left)),
                          y);
    }

    // After a paint with no drag going on, each column's visible windows sit one under the other.
    void expectStacked(int step)
    {
        for (zuntStackPanel& column : columns) {
            if (column.m_draggedChild)
                continue;
            column.Relayout();
            float y = 0;
            for (tovelContainer* item : column.m_items) {
                ASSERT_EQ(item->GetParent(), &column) << "step " << step;
                if (!item->IsVisible())
                    continue;
                ASSERT_FLOAT_EQ(item->GetY(), y) << "step " << step;
                y += item->GetHeight() + item->GetTopInset() + item->GetBottomInset();
            }
        }
    }

    std::mt19937 rng{20240917};
    zuntStackPanel columns[2];
    std::vector<std::unique_ptr<SoakWindow>> windows;
};

TEST_F(WidgetsSoakTest, RandomInputKeepsColumnsAndPopupsSound)
{
    g_sidebarRelayouts = g_popupsDeletedByEntry = g_entriesRun = 0;
    int dragsEnded = 0;
    tovelPoint p(400, 300);
    for (int step = 0; step < 8000; ++step) {
        const unsigned action = rng() % 100;
        if (action < 18) {
            p = target();
            send(TOVEL_MOUSEDOWN, p.x, p.y);
        } else if (action < 40) {
            p.x += static_cast<float>(static_cast<int>(rng() % 61) - 30);
            p.y += static_cast<float>(static_cast<int>(rng() % 61) - 30);
            send(TOVEL_MOUSEMOVE, p.x, p.y);
            if (g_popup)
                g_popup->highlight(static_cast<int>(p.x), static_cast<int>(p.y));
        } else if (action < 56) {
            const bool dragging = tovelGlobalState::m_dragParent != nullptr;
            // Near the press (a click), elsewhere in the column, or outside both columns.
            const unsigned where = rng() % 4;
            if (where == 1)
                p.y = static_cast<float>(rng() % 600);
            else if (where == 2)
                p.x = static_cast<float>(rng() % 460);
            else if (where == 3 && g_popup) {
                // On the popup's list, an entry or just past one.
                const tovelRect& list = g_popup->m_list.m_rect;
                p = tovelPoint(
                    list.left + static_cast<float>(rng() % 120),
                    list.top - 1 +
                        static_cast<float>(rng() % (2 + static_cast<unsigned>(list.bottom - list.top))));
            }
            send(TOVEL_MOUSEUP, p.x + static_cast<float>(rng() % 3), p.y);
            if (g_popup && !g_popup->m_done)
                g_popup->click(static_cast<int>(p.x), static_cast<int>(p.y));
            if (dragging) {
                ++dragsEnded;
                ASSERT_EQ(tovelGlobalState::m_dragParent, nullptr) << "step " << step;
                ASSERT_EQ(columns[0].m_draggedChild, nullptr) << "step " << step;
                ASSERT_EQ(columns[1].m_draggedChild, nullptr) << "step " << step;
            }
        } else if (action < 62) {
            openPopup(static_cast<float>(rng() % 700), static_cast<float>(rng() % 500));
        } else if (action < 70) {
            SoakWindow& w = *windows[rng() % windows.size()];
            switch (rng() % 4) {
            case 0: w.minimize(); break;
            case 1: w.restore(); break;
            case 2: w.close(); break;
            default: w.m_window.SetVisible(true); relayoutSidebar();
            }
        } else if (action < 75) {
            // A window goes to the other column; its removal from the first takes effect later (a
            // window is moved once until then: one put back where it is queued would leave again).
            SoakWindow& w = *windows[rng() % windows.size()];
            const int from = columnOf(w);
            if (from >= 0 && !queued(w)) {
                columns[from].RemoveChildLater(&w.m_window);
                columns[1 - from].AddChild(&w.m_window);
            }
        } else if (action < 78) {
            // A window is deleted, perhaps while queued in one column and listed in the other.
            const size_t i = rng() % windows.size();
            const int from = columnOf(*windows[i]);
            if (from >= 0 && rng() % 2)
                columns[from].RemoveChildLater(&windows[i]->m_window);
            windows.erase(windows.begin() + static_cast<long>(i));
            addWindow(static_cast<int>(rng() % 2));
        } else {
            paint();
            closePopup();
            expectStacked(step);
        }
        tovelContainer* focused = tovelGlobalState::m_focusedObject;
        if (focused) {
            bool found = false;
            for (tovelContainer* w = focused; w; w = w->GetParent())
                found = found || w == &desktop;
            ASSERT_TRUE(found || focused == &desktop) << "step " << step;
        }
        if (calls().size() > 20000)
            calls().clear();
    }
    paint();
    // The run did reach every road.
    EXPECT_GT(dragsEnded, 50);
    EXPECT_GT(g_sidebarRelayouts, 100);
    EXPECT_GT(g_popupsDeletedByEntry, 5);
    EXPECT_GT(g_entriesRun, 20);
}

}  // namespace
