#include "toolkit/tovel_list.h"

#include <algorithm>
#include <cstring>

tovelList::tovelList() : m_itemHeight(14), m_totalHeight(0), m_itemsUnfocusable(true)
{
    std::strcpy(m_kind, "List");
}

tovelList::~tovelList() {}

void tovelList::AddChild(tovelContainer* item)
{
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
    // An item listed more than once leaves the stack with all its entries, as it leaves the children.
    m_items.erase(std::remove(m_items.begin(), m_items.end(), item), m_items.end());
    tovelContainer::RemoveChildLater(item);
    SetWidth(m_width);
}

void tovelList::ForgetDestroyedChild(tovelContainer* child)
{
    m_items.erase(std::remove(m_items.begin(), m_items.end(), child), m_items.end());
}

void tovelList::SetHeight(float height)
{
    tovelPanel::SetHeight(height);
    Relayout();
}

void tovelList::SetWidth(float width)
{
    tovelContainer::SetWidth(width);
    Relayout();
}

void tovelList::Relayout()
{
    float y = 0;
    // By index: an item's own sizing may reach back into the list.
    for (size_t i = 0; i < m_items.size(); ++i) {
        tovelContainer* item = m_items[i];
        if (!item->IsVisible())
            continue;
        item->SetPosition(0, y);
        if (m_itemHeight != 0)
            item->SetHeight(static_cast<float>(m_itemHeight));
        item->SetWidth(m_width - GetScrollbarSpace() - item->GetLeftInset() - item->GetRightInset());
        y += item->m_height + item->GetTopInset() + item->GetBottomInset();
    }
    m_totalHeight = y;
    SetContentSize(m_width, y);
}
