// The placement that re-places only what a change moves, against the placement of the whole tree
// from its root on every change (tovelContainer::s_placeWholeTree): two trees built and changed by
// the same random steps, one each way, must hold the same rectangles, sizes, stacks, scroll states
// and paints after every step, and widgets that read their rectangles while they are resized must
// read the same. And what the incremental placement leaves alone: rows above a changed one, and
// everything outside a resized widget's subtree.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/toolkit/widget_fixture.h"
#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/zunt_stack_panel.h"

using namespace toolkit_test;

namespace {

std::string rectText(const tovelRect& r)
{
    std::ostringstream s;
    s.precision(9);
    s << r.left << "," << r.right << "," << r.top << "," << r.bottom;
    return s.str();
}

// A panel that, whenever it is resized, writes down what it then reads: its own rectangles, its
// children's and its parent's.
class Probe : public tovelPanel {
public:
    void SetWidth(float width) override
    {
        tovelPanel::SetWidth(width);
        note("w");
    }
    void SetHeight(float height) override
    {
        tovelPanel::SetHeight(height);
        note("h");
    }
    bool IsPlacedAt(float, float, bool, float, float) override { return false; }
    std::vector<std::string> m_seen;

private:
    void note(const char* what)
    {
        std::ostringstream s;
        s.precision(9);
        s << what << " " << rectText(m_rect) << " " << rectText(m_clipRect);
        for (tovelContainer* child : m_children)
            s << " | " << rectText(child->m_rect) << " " << rectText(child->m_clipRect);
        if (m_parent)
            s << " ^ " << rectText(m_parent->m_rect);
        m_seen.push_back(s.str());
    }
};

// A panel that counts the placements it is given.
class CountingPanel : public tovelPanel {
public:
    void SetPosition(float x, float y) override
    {
        ++m_placed;
        tovelPanel::SetPosition(x, y);
    }
    using tovelPanel::SetPosition;
    void SetWidth(float width) override
    {
        ++m_sized;
        tovelPanel::SetWidth(width);
    }
    int m_placed = 0;
    int m_sized = 0;
};

// A list item whose own sizing reaches back into its list: it resizes the first other item.
class Reacher : public tovelPanel {
public:
    void SetWidth(float width) override
    {
        tovelPanel::SetWidth(width);
        auto* list = dynamic_cast<tovelList*>(m_parent);
        if (!list)
            return;
        for (tovelContainer* item : list->m_items) {
            if (item != this) {
                item->SetHeight(10 + static_cast<float>(static_cast<int>(width) % 20));
                break;
            }
        }
    }
    bool IsPlacedAt(float, float, bool, float, float) override { return false; }
};

enum Kind { CONTAINER, PANEL, LIST, STACK, WINDOW, PROBE, REACHER, KINDS };

// One of the two trees: a 800 x 600 desktop and the widgets the steps make, by number.
struct Tree {
    tovelContainer desktop;
    std::vector<std::unique_ptr<tovelContainer>> nodes;

    Tree()
    {
        desktop.SetWidth(800);
        desktop.SetHeight(600);
        desktop.SetPosition(0, 0);
    }
    // A widget that goes leaves no pointer to itself in any list, so the order does not matter.
    ~Tree() { nodes.clear(); }

    tovelContainer* at(size_t i) { return i < nodes.size() ? nodes[i].get() : nullptr; }
    tovelList* list(size_t i) { return dynamic_cast<tovelList*>(at(i)); }

    // Every widget by a name that is the same in both trees: its number, or its owner's and its part.
    void names(std::map<const tovelContainer*, std::string>& out) const
    {
        out[&desktop] = "desk";
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!nodes[i])
                continue;
            const std::string n = "n" + std::to_string(i);
            out[nodes[i].get()] = n;
            if (auto* p = dynamic_cast<tovelPanel*>(nodes[i].get()))
                out[&p->m_scrollbar] = n + ".bar";
            if (auto* w = dynamic_cast<tovelWindow*>(nodes[i].get())) {
                out[&w->m_titlePanel] = n + ".title";
                out[&w->m_titlePanel.m_scrollbar] = n + ".title.bar";
            }
        }
    }

    // Everything that placement and stacking decide, widget by widget.
    std::string state() const
    {
        std::map<const tovelContainer*, std::string> name;
        names(name);
        auto nameOf = [&](const tovelContainer* w) {
            if (!w)
                return std::string("-");
            auto it = name.find(w);
            return it == name.end() ? std::string("?") : it->second;
        };
        std::ostringstream s;
        // Every bit of every value.
        s.precision(9);
        std::vector<std::pair<std::string, const tovelContainer*>> sorted;
        for (const auto& entry : name)
            sorted.push_back({entry.second, entry.first});
        std::sort(sorted.begin(), sorted.end());
        for (const auto& entry : sorted) {
            const tovelContainer* w = entry.second;
            auto* m = const_cast<tovelContainer*>(w);
            s << entry.first << ": at " << w->m_x << "," << w->m_y << " size " << w->m_width << "x"
              << w->m_height << " insets " << w->m_leftInset << "," << w->m_topInset << " rect "
              << rectText(w->m_rect) << " clip " << rectText(w->m_clipRect) << " scroll "
              << w->m_scrollOffset.x << "," << w->m_scrollOffset.y << " content " << w->m_contentWidth << "x"
              << w->m_contentHeight << (w->m_visible ? "" : " hidden") << " parent " << nameOf(w->m_parent)
              << " children";
            for (const tovelContainer* c : w->m_children)
                s << " " << nameOf(c);
            s << " queued";
            for (const tovelContainer* c : w->m_pendingRemovals)
                s << " " << nameOf(c);
            if (auto* p = dynamic_cast<tovelPanel*>(m))
                s << " bar " << p->m_scrollbar.GetValue() << "/" << p->m_scrollbar.GetMax()
                  << (p->m_scrollbar.IsVisible() ? "" : "h");
            if (auto* l = dynamic_cast<tovelList*>(m)) {
                s << " total " << l->m_totalHeight << " items";
                for (const tovelContainer* c : l->m_items)
                    s << " " << nameOf(c);
            }
            if (auto* p = dynamic_cast<Probe*>(m)) {
                for (const std::string& seen : p->m_seen)
                    s << "\n    " << seen;
            }
            s << "\n";
        }
        return s.str();
    }
    void forgetSeen()
    {
        for (auto& node : nodes) {
            if (auto* p = dynamic_cast<Probe*>(node.get()))
                p->m_seen.clear();
        }
    }
};

// What one random step does, to either tree.
struct Step {
    int op;
    size_t a, b;
    float x, y;
    int n;
};

class IncrementalLayoutTest : public WidgetTest {
protected:
    void TearDown() override
    {
        tovelContainer::s_placeWholeTree = false;
        WidgetTest::TearDown();
    }

    // Applies the step to the tree the whole-tree way or the incremental way.
    void apply(Tree& t, const Step& s, bool wholeTree)
    {
        tovelContainer::s_placeWholeTree = wholeTree;
        run(t, s);
        tovelContainer::s_placeWholeTree = false;
    }

    static bool reaches(tovelContainer* from, tovelContainer* to)
    {
        if (from == to)
            return true;
        for (tovelContainer* c : from->m_children) {
            if (c && reaches(c, to))
                return true;
        }
        for (tovelContainer* c : from->m_pendingRemovals) {
            if (c && c != from && reaches(c, to))
                return true;
        }
        return false;
    }

    static bool queuedIn(tovelContainer* parent, tovelContainer* child)
    {
        const auto& queue = parent->m_pendingRemovals;
        return std::find(queue.begin(), queue.end(), child) != queue.end();
    }

    void make(Tree& t, const Step& s)
    {
        std::unique_ptr<tovelContainer> w;
        const Kind kind = static_cast<Kind>(s.n % KINDS);
        switch (kind) {
        case CONTAINER: w = std::make_unique<tovelContainer>(); break;
        case PANEL: w = std::make_unique<tovelPanel>(); break;
        case LIST: {
            auto l = std::make_unique<tovelList>();
            l->SetItemHeight(s.n % 3 == 0 ? 0 : 14);
            w = std::move(l);
            break;
        }
        case STACK: w = std::make_unique<zuntStackPanel>(); break;
        case WINDOW: w = std::make_unique<tovelWindow>(); break;
        case PROBE: w = std::make_unique<Probe>(); break;
        default: w = std::make_unique<Reacher>(); break;
        }
        w->SetWidth(20 + s.x);
        w->SetHeight(10 + s.y);
        w->SetPosition(s.y / 3, s.x / 4);
        t.nodes.push_back(std::move(w));
    }

    void run(Tree& t, const Step& s)
    {
        tovelContainer* a = t.at(s.a);
        tovelContainer* b = t.at(s.b);
        switch (s.op) {
        case 0: make(t, s); break;
        case 1: {
            // b into a (a the desktop when a is missing); never a cycle. A widget is listed by one
            // parent at a time: one that has a parent moves only once its removal there is queued.
            tovelContainer* parent = a ? a : &t.desktop;
            if (!b || reaches(b, parent))
                break;
            if (b->m_parent && !queuedIn(b->m_parent, b))
                break;
            parent->AddChild(b);
            break;
        }
        case 2:
            if (a && a->m_parent) {
                if (s.n % 5 == 0)
                    a->m_parent->tovelContainer::RemoveChildLater(a);
                else
                    a->m_parent->RemoveChildLater(a);
            }
            break;
        case 3:
            if (a)
                a->ApplyPendingRemovals();
            else
                t.desktop.ApplyPendingRemovals();
            break;
        case 4:
            if (a)
                a->SetWidth(s.n % 3 == 0 ? a->GetWidth() : 5 + s.x);
            break;
        case 5:
            // Now and then only the height itself, without the panel's scrollbar.
            if (a && s.n % 7 == 0)
                a->tovelContainer::SetHeight(s.n % 2 ? 14 : 5 + s.y);
            else if (a)
                a->SetHeight(s.n % 3 == 0 ? a->GetHeight() : 5 + s.y);
            break;
        case 6:
            if (a)
                a->SetPosition(s.x - 20, s.y - 20);
            break;
        case 7:
            if (a)
                a->SetVisible(!a->IsVisible());
            break;
        case 8:
            if (tovelList* l = t.list(s.a))
                l->Relayout();
            break;
        case 9:
            if (tovelList* l = t.list(s.a))
                l->SetItemHeight(s.n % 3 == 0 ? 0 : 10 + s.n % 3 * 4);
            break;
        case 10:
            // Each paint from the same origin: the translation's sums need not come back to 0 exactly.
            tovelGlobalState::m_translation = tovelPoint(0, 0);
            t.desktop.Paint();
            break;
        case 11:
            if (auto* p = dynamic_cast<tovelPanel*>(a)) {
                p->m_scrollbar.SetValue(s.y);
                if (s.n % 2)
                    p->SetContentSize(p->GetWidth(), s.x * 3);
                else
                    p->ScrollToBottom();
            }
            break;
        case 12:
            // Gone: its children become roots of their own.
            if (a)
                t.nodes[s.a].reset();
            break;
        case 13:
            if (tovelList* l = t.list(s.a)) {
                // Reordered from outside, as a column's drag does.
                std::vector<tovelContainer*> items = l->m_items;
                if (items.size() > 1)
                    std::rotate(items.begin(), items.begin() + static_cast<long>(s.n % items.size()),
                                items.end());
                l->m_items = items;
            }
            break;
        case 14:
            if (auto* column = dynamic_cast<zuntStackPanel*>(a)) {
                if (column->m_items.empty())
                    break;
                tovelContainer* dragged = column->m_items[static_cast<size_t>(s.n) % column->m_items.size()];
                tovelPoint grab(2, 3);
                column->BeginChildDrag(dragged, &grab);
                tovelPoint to(column->m_rect.left + s.x, column->m_rect.top + s.y * 2);
                column->HandleEvent(TOVEL_MOUSEMOVE, &to, nullptr, nullptr);
                if (s.n % 2)
                    column->HandleEvent(TOVEL_MOUSEUP, &to, nullptr, nullptr);
            }
            break;
        default: break;
        }
    }

    std::mt19937 rng{77};
    CentreSkin up{"up", 12, 12};
    NinePartSkin frame{"win", 4, 17, 4};
    NinePartSkin other{"other", 6, 20, 6};
    // The frame's sides with a taller title.
    NinePartSkin taller{"taller", 4, 25, 4};
};

TEST_F(IncrementalLayoutTest, RandomChangesPlaceAsTheWholeTreeWould)
{
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Tree whole, incremental;
        std::string before;
        // In turn: none, the frame, the frame with a taller title.
        tovelSkinRect* const windowSkins[] = {nullptr, &frame.skin, &taller.skin};
        unsigned windowSkin = static_cast<unsigned>(round);
        tovelGlobalState::m_windowSkin = windowSkins[windowSkin % 3];
        tovelGlobalState::m_scrollbarSkins[0] = round % 3 ? &up.skin : nullptr;
        for (int step = 0; step < 500; ++step) {
            Step s;
            const unsigned r = rng() % 100;
            // Many widgets early, then mostly changes.
            s.op = step < 30 ? (step % 2 ? 1 : 0)
                   : r < 8   ? 0
                   : r < 30  ? 1
                   : r < 38  ? 2
                   : r < 42  ? 3
                   : r < 52  ? 4
                   : r < 60  ? 5
                   : r < 66  ? 6
                   : r < 72  ? 7
                   : r < 76  ? 8
                   : r < 78  ? 9
                   : r < 84  ? 10
                   : r < 88  ? 11
                   : r < 90  ? 12
                   : r < 92  ? 13
                   : r < 97  ? 14
                             : 15;
            const size_t count = whole.nodes.size() + 1;
            s.a = rng() % count;
            s.b = rng() % count;
            s.x = static_cast<float>(rng() % 300);
            s.y = static_cast<float>(rng() % 200);
            s.n = static_cast<int>(rng() % 1000);
            if (s.op == 15) {
                // The skins come and go between steps, as a load and an unload set them.
                if (s.n % 2)
                    tovelGlobalState::m_windowSkin = windowSkins[++windowSkin % 3];
                else
                    tovelGlobalState::m_scrollbarSkins[0] =
                        tovelGlobalState::m_scrollbarSkins[0] ? nullptr : &up.skin;
                continue;
            }
            calls().clear();
            apply(whole, s, true);
            std::vector<Call> wholePaint = calls();
            calls().clear();
            apply(incremental, s, false);
            std::vector<Call> incrementalPaint = calls();
            const std::string wholeState = whole.state();
            ASSERT_EQ(wholeState, incremental.state())
                << "step " << step << " op " << s.op << " a " << s.a << " b " << s.b << " x " << s.x << " y "
                << s.y << " n " << s.n << "\nbefore it:\n"
                << before;
            before = wholeState;
            ASSERT_EQ(wholePaint.size(), incrementalPaint.size()) << "step " << step;
            for (size_t i = 0; i < wholePaint.size(); ++i) {
                const Call& p = wholePaint[i];
                const Call& q = incrementalPaint[i];
                ASSERT_TRUE(p.kind == q.kind && p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d &&
                            p.text == q.text)
                    << "step " << step << " paint call " << i << " " << p.kind << " " << p.a << "," << p.b
                    << "," << p.c << "," << p.d << " against " << q.a << "," << q.b << "," << q.c << ","
                    << q.d;
            }
            whole.forgetSeen();
            incremental.forgetSeen();
        }
    }
}

// Rows above a change are not placed again; the rows below are, each once.
TEST_F(IncrementalLayoutTest, AListPlacesTheRowsThatMove)
{
    tovelList list;
    list.SetItemHeight(0);
    list.SetWidth(200);
    list.SetHeight(5000);
    list.SetPosition(10, 10);
    desktop.AddChild(&list);
    std::vector<std::unique_ptr<CountingPanel>> rows;
    auto add = [&] {
        rows.push_back(std::make_unique<CountingPanel>());
        list.AddChild(rows.back().get());
    };
    for (int i = 0; i < 40; ++i)
        add();
    auto counts = [&] {
        std::vector<int> out;
        for (auto& row : rows) {
            out.push_back(row->m_placed + row->m_sized);
            row->m_placed = row->m_sized = 0;
        }
        return out;
    };
    counts();
    struct Case {
        const char* name;
        std::function<void()> change;
        size_t from;  // rows from here on are placed again; none above
    };
    const Case cases[] = {
        {"a row added", [&] { add(); }, 40},
        {"a row resized",
         [&] {
             rows[25]->SetHeight(30);
             list.Relayout();
         },
         25},
        {"a row hidden",
         [&] {
             rows[12]->SetVisible(false);
             list.Relayout();
         },
         13},
        // The row itself still stands where it goes.
        {"a row shown again",
         [&] {
             rows[12]->SetVisible(true);
             list.Relayout();
         },
         13},
        {"a row removed", [&] { list.RemoveChildLater(rows[30].get()); }, 31},
        {"the list relaid out unchanged", [&] { list.Relayout(); }, 41},
        {"the list moved", [&] { list.SetPosition(20, 30); }, 41},
    };
    for (const Case& c : cases) {
        c.change();
        const std::vector<int> placed = counts();
        for (size_t i = 0; i < placed.size(); ++i) {
            if (i == 30 && std::string(c.name) != "a row added")
                continue;  // the removed row
            if (i < c.from) {
                EXPECT_EQ(placed[i], std::string(c.name) == "the list moved" ? 1 : 0)
                    << c.name << " row " << i;
            }
        }
        if (c.from < rows.size()) {
            EXPECT_GT(placed[c.from], 0) << c.name;
        }
    }
    // The stack is the one a re-stack of everything makes.
    float y = 0;
    for (tovelContainer* item : list.m_items) {
        if (!item->IsVisible())
            continue;
        EXPECT_FLOAT_EQ(item->GetY(), y);
        EXPECT_FLOAT_EQ(item->GetWidth(), 200);
        y += item->GetHeight();
    }
    EXPECT_FLOAT_EQ(static_cast<float>(list.m_totalHeight), y);
    for (auto& row : rows)
        list.RemoveChildLater(row.get());
    list.ApplyPendingRemovals();
    desktop.RemoveChildLater(&list);
    desktop.ApplyPendingRemovals();
}

// A window in a list of fixed-height items, under a skin whose title is taller than before: the
// re-stack gives it its height again, and so its title panel the new title's height.
TEST_F(IncrementalLayoutTest, AListGivesAWindowTheNewSkinsTitle)
{
    tovelGlobalState::m_windowSkin = &frame.skin;
    tovelList list;
    list.SetWidth(200);
    list.SetHeight(300);
    desktop.AddChild(&list);
    tovelWindow window;
    list.AddChild(&window);
    EXPECT_FLOAT_EQ(window.m_titlePanel.GetHeight(), 17);
    tovelGlobalState::m_windowSkin = &taller.skin;
    // The desktop placed as a whole first, which moves the title panel but leaves its height.
    desktop.SetWidth(800);
    EXPECT_FLOAT_EQ(window.m_titlePanel.GetY(), -25);
    list.Relayout();
    EXPECT_FLOAT_EQ(window.m_titlePanel.GetHeight(), 25);
    EXPECT_FLOAT_EQ(window.m_titlePanel.GetY(), -25);
    list.RemoveChildLater(&window);
    list.ApplyPendingRemovals();
    clearDesktop();
}

// Fields written directly and subtrees detached with out-of-date rectangles inside: the next change
// places them as a placement of the whole tree would.
TEST_F(IncrementalLayoutTest, WrittenFieldsAndDetachedSubtreesPlaceAsTheWholeTreeWould)
{
    tovelPanel panel;
    panel.SetWidth(200);
    panel.SetHeight(100);
    panel.SetPosition(100, 50);
    desktop.AddChild(&panel);
    tovelContainer child;
    child.SetWidth(30);
    child.SetHeight(30);
    child.SetPosition(10, 20);
    panel.AddChild(&child);

    // The widget's own inset, then the same width again: its left inset counts on both sides.
    panel.m_leftInset = 4;
    panel.SetWidth(200);
    expectRect(panel.m_rect, 100, 308, 50, 150);
    // The parent's inset, then the child's same height: the parent's client area moves down.
    panel.m_topInset = 17;
    child.SetHeight(30);
    expectRect(panel.m_rect, 100, 308, 50, 184);
    expectRect(child.m_rect, 114, 144, 87, 117);

    // A subtree at the desktop's origin, resized inside while its removal waits, then taken out.
    tovelContainer subtree, first, second;
    subtree.SetWidth(300);
    subtree.SetHeight(300);
    desktop.AddChild(&subtree);
    for (auto* w : {&first, &second}) {
        w->SetWidth(20);
        w->SetHeight(20);
        subtree.AddChild(w);
    }
    second.SetPosition(50, 50);
    desktop.RemoveChildLater(&subtree);
    second.SetWidth(60);
    // Not reached from the desktop: left as it was.
    expectRect(second.m_rect, 50, 70, 50, 70);
    desktop.ApplyPendingRemovals();
    // A root of its own: the next change places all of it.
    first.SetWidth(30);
    expectRect(second.m_rect, 50, 110, 50, 70);

    for (auto* w : {&first, &second})
        subtree.RemoveChildLater(w);
    subtree.ApplyPendingRemovals();
    panel.RemoveChildLater(&child);
    panel.ApplyPendingRemovals();
    clearDesktop();
}

// A size change deep in one window places that widget's subtree only, not the rest of the desktop;
// a new window skin makes the next change place every window again.
TEST_F(IncrementalLayoutTest, AResizePlacesItsOwnSubtree)
{
    std::vector<std::unique_ptr<CountingPanel>> others;
    for (int i = 0; i < 20; ++i) {
        others.push_back(std::make_unique<CountingPanel>());
        others.back()->SetPosition(static_cast<float>(i * 30), 400);
        desktop.AddChild(others.back().get());
    }
    tovelWindow window;
    window.SetWidth(200);
    window.SetHeight(150);
    window.SetPosition(300, 100);
    desktop.AddChild(&window);
    tovelPanel inner;
    window.AddChild(&inner);
    CountingPanel leaf;
    inner.AddChild(&leaf);
    for (auto& other : others)
        other->m_placed = 0;
    leaf.m_placed = 0;

    inner.SetWidth(120);
    inner.SetHeight(60);
    for (auto& other : others)
        EXPECT_EQ(other->m_placed, 0);
    EXPECT_EQ(leaf.m_placed, 2);
    expectRect(inner.m_rect, 300, 420, 112, 172);

    tovelGlobalState::m_windowSkin = &frame.skin;
    others[0]->SetWidth(40);
    // The whole desktop again: the window's insets follow the skin.
    EXPECT_EQ(others[5]->m_placed, 1);
    expectRect(inner.m_rect, 304, 424, 117, 177);
    // Another skin while the window moves, then the first again: the next change places every
    // window with the first skin's insets once more.
    tovelGlobalState::m_windowSkin = &other.skin;
    window.SetPosition(300, 100);
    tovelGlobalState::m_windowSkin = &frame.skin;
    others[1]->SetWidth(40);
    expectRect(inner.m_rect, 304, 424, 117, 177);
    tovelGlobalState::m_windowSkin = nullptr;

    inner.RemoveChildLater(&leaf);
    inner.ApplyPendingRemovals();
    window.RemoveChildLater(&inner);
    window.ApplyPendingRemovals();
    clearDesktop();
}

}  // namespace
