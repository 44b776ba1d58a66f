#include "toolkit/tovel_list.h"

#include <algorithm>
#include <cstring>

namespace {

bool sameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

tovelList::tovelList()
    : m_itemHeight(14), m_totalHeight(0), m_itemsUnfocusable(true), m_stackedY(1, 0.0f), m_stackedWidth(0),
      m_stackedSpace(0), m_stackedItemHeight(0), m_stackedGeneration(0), m_placing(nullptr), m_changes(0)
{
    std::strcpy(m_kind, "List");
}

tovelList::~tovelList() {}

void tovelList::AddChild(tovelContainer* item)
{
    ++m_changes;
    item->SetPosition(0, static_cast<float>(m_totalHeight));
    if (m_itemHeight != 0)
        item->SetHeight(static_cast<float>(m_itemHeight));
    m_totalHeight += item->m_height + item->GetTopInset() + item->GetBottomInset();
    tovelContainer::AddChild(item);
    m_items.push_back(item);
    if (m_itemsUnfocusable)
        item->SetFocusable(false);
    SetContentSize(m_width, static_cast<float>(m_totalHeight));
    SetWidth(m_width);
}

void tovelList::RemoveChildLater(tovelContainer* item)
{
    ++m_changes;
    ForgetStackOf(item);
    // An item listed more than once leaves the stack with all its entries, as it leaves the children.
    m_items.erase(std::remove(m_items.begin(), m_items.end(), item), m_items.end());
    tovelContainer::RemoveChildLater(item);
    SetWidth(m_width);
}

void tovelList::ForgetDestroyedChild(tovelContainer* child)
{
    ++m_changes;
    ForgetStackOf(child);
    m_items.erase(std::remove(m_items.begin(), m_items.end(), child), m_items.end());
}

void tovelList::ChildLayoutChanged(tovelContainer* child)
{
    if (child == m_placing)
        return;
    ++m_changes;
    ForgetStackOf(child);
}

void tovelList::ForgetStackFrom(size_t index)
{
    if (index >= m_stacked.size())
        return;
    m_stacked.resize(index);
    m_stackedY.resize(index + 1);
}

void tovelList::ForgetStackOf(tovelContainer* item)
{
    auto it = std::find(m_stacked.begin(), m_stacked.end(), item);
    if (it != m_stacked.end())
        ForgetStackFrom(static_cast<size_t>(it - m_stacked.begin()));
}

bool tovelList::IsPlacedAt(float, float, bool, float, float)
{
    return false;
}

void tovelList::SetHeight(float height)
{
    ++m_changes;
    tovelPanel::SetHeight(height);
    Relayout();
}

void tovelList::SetWidth(float width)
{
    ++m_changes;
    tovelContainer::SetWidth(width);
    Relayout();
}

void tovelList::Relayout()
{
    ++m_changes;
    // Items placed while the tree may be out of date are all placed again.
    const bool incremental = !s_placeWholeTree && IsInPlacedTree();
    const unsigned generation = LayoutGeneration();
    size_t start = 0;
    if (incremental && sameFloat(m_stackedWidth, m_width) && m_stackedSpace == GetScrollbarSpace() &&
        m_stackedItemHeight == m_itemHeight && m_stackedGeneration == generation) {
        // The remembered items that are still the first ones stand where this re-stack would put
        // them (the items can also be reordered from outside).
        const size_t known = std::min(m_stacked.size(), m_items.size());
        if (known == 0 || std::memcmp(m_items.data(), m_stacked.data(), known * sizeof(tovelContainer*)) == 0)
            start = known;
        else
            start = static_cast<size_t>(
                std::mismatch(m_items.begin(), m_items.begin() + static_cast<long>(known), m_stacked.begin())
                    .first -
                m_items.begin());
    }
    ForgetStackFrom(start);
    m_stackedWidth = m_width;
    m_stackedSpace = GetScrollbarSpace();
    m_stackedItemHeight = m_itemHeight;
    m_stackedGeneration = generation;

    float y = m_stackedY[start];
    const bool setsHeight = m_itemHeight != 0;
    const float height = static_cast<float>(m_itemHeight);
    // An item is left alone where it already stands as this re-stack would place it. The stack is
    // remembered up to the first item that is not a child waiting for no removal, or that would not
    // be left alone again, and is forgotten if anything outside the re-stack changed meanwhile.
    auto widthOf = [this](tovelContainer* item) {
        return m_width - GetScrollbarSpace() - item->GetLeftInset() - item->GetRightInset();
    };
    auto isPlaced = [&](tovelContainer* item, float at) {
        return item->HoldsItsPlacement() && item->IsPlacedAt(0, at, setsHeight, height, widthOf(item));
    };
    bool skipping = incremental, remembering = true, reentered = false;
    // By index: an item's own sizing may reach back into the list.
    for (size_t i = start; i < m_items.size(); ++i) {
        tovelContainer* item = m_items[i];
        bool kept = item->m_parent == this && !IsPendingRemoval(item);
        if (item->IsVisible()) {
            if (!(skipping && kept && isPlaced(item, y))) {
                const unsigned changes = m_changes;
                tovelContainer* outer = m_placing;
                m_placing = item;
                item->SetPosition(0, y);
                if (setsHeight)
                    item->SetHeight(height);
                item->SetWidth(widthOf(item));
                m_placing = outer;
                if (m_changes != changes) {
                    skipping = remembering = false;
                    reentered = true;
                }
                kept = kept && remembering && isPlaced(item, y);
            }
            y += item->m_height + item->GetTopInset() + item->GetBottomInset();
        }
        remembering = remembering && kept;
        if (remembering) {
            m_stacked.push_back(item);
            m_stackedY.push_back(y);
        }
    }
    if (reentered)
        ForgetStackFrom(0);
    m_totalHeight = y;
    SetContentSize(m_width, y);
}
