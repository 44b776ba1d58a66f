/*
 * Reorders a column of windows while one of them is dragged. HandleEvent passes each move and the
 * release to moveDraggedWindow, which rebuilds m_items with the dragged window at its new place
 * and positions the others around a gap. The release then ends the drag, and Relayout stacks the
 * column again.
 */
#include "toolkit/widgets/zunt_stack_panel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/tovel_global_state.h"

namespace {

// Height, top inset and bottom inset, in whole pixels.
int fullHeight(tovelContainer* w)
{
    return static_cast<int>(w->GetHeight() + w->GetTopInset() + w->GetBottomInset());
}

}  // namespace

zuntStackPanel::zuntStackPanel()
{
    std::strcpy(m_kind, "zuntStackPanel");
    m_itemHeight = 0;
    m_itemsUnfocusable = false;
}

zuntStackPanel::~zuntStackPanel() {}

void zuntStackPanel::Paint()
{
    if (!m_visible)
        return;
    const float stackBottom = m_rect.top + static_cast<float>(m_totalHeight);
    tovelColor black(0, 0, 0, 1);
    tovelGlobalState::PaintRect(m_rect.left, m_rect.right, m_rect.top,
                                m_rect.bottom < stackBottom ? m_rect.bottom : stackBottom, &black);
    tovelPanel::Paint();
}

bool zuntStackPanel::HandleEvent(int type, void* data, void* caller, void* extra)
{
    // data is tested because it is read as the pointer position below.
    if (m_draggedChild && data && (type == TOVEL_MOUSEMOVE || type == TOVEL_MOUSEUP)) {
        // The release position counts too, and it must be applied before the drag ends, since the
        // move works on m_draggedChild.
        moveDraggedWindow(static_cast<tovelPoint*>(data));
        if (type == TOVEL_MOUSEUP)
            EndChildDrag();
        return true;
    }
    return tovelPanel::HandleEvent(type, data, caller, extra);
}

void zuntStackPanel::BeginChildDrag(tovelContainer* child, tovelPoint* grab)
{
    tovelContainer::BeginChildDrag(child, grab);
}

void zuntStackPanel::EndChildDrag()
{
    tovelContainer::EndChildDrag();
    Relayout();
}

void zuntStackPanel::fitToContents(int maximum)
{
    const int stacked = static_cast<int>(m_totalHeight);
    SetHeight(static_cast<float>(stacked < maximum ? stacked : maximum));
}

void zuntStackPanel::moveDraggedWindow(tovelPoint* point)
{
    tovelContainer* dragged = m_draggedChild;
    // A window already taken out of the column (its removal not applied yet) is not put back.
    if (!dragged || std::find(m_items.begin(), m_items.end(), dragged) == m_items.end())
        return;
    const int H = fullHeight(dragged);
    const float y = point->y - dragged->m_grabOffset.y;
    // The lowest offset at which the window still ends inside the column. With a total of 300 and
    // H = 100, a y of 250 becomes 200 and a y of -20 becomes 0.
    const double limit = m_totalHeight - H;
    int e;
    if (limit < 0)
        e = static_cast<int>(limit);
    else
        e = static_cast<int>(y < 0 ? 0.0 : y > limit ? limit : static_cast<double>(y));

    dragged->TakeFocus(nullptr);

    // The new order is built apart from the list being walked; hidden windows keep their place in
    // it but take no room.
    std::vector<tovelContainer*> order;
    order.reserve(m_items.size() + 1);
    int sum = 0;
    bool inserted = false;
    const std::vector<tovelContainer*> items = m_items;
    for (tovelContainer* item : items) {
        if (item == dragged)
            continue;
        if (!item->IsVisible()) {
            order.push_back(item);
            continue;
        }
        const int o = fullHeight(item);
        // The gap opens before the first window whose middle lies below e. With sum = 100 and o =
        // 60, e = 129 lands before that window and e = 130 after it.
        if (!inserted && e < sum + o / 2) {
            order.push_back(dragged);
            inserted = true;
            sum += H;
        }
        item->SetPosition(0, static_cast<float>(sum));
        if (m_itemHeight != 0)
            item->SetHeight(static_cast<float>(m_itemHeight));
        item->SetWidth(m_width - GetScrollbarSpace() - item->GetLeftInset() - item->GetRightInset());
        order.push_back(item);
        sum += o;
    }
    // Below the middle of every other visible window, or with none visible, the dragged one goes
    // last.
    if (!inserted)
        order.push_back(dragged);
    m_items = order;
    // It follows the pointer instead of snapping into the gap.
    dragged->SetPosition(dragged->GetX(), static_cast<float>(e));
}
