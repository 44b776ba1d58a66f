/*
 * Keeps a grid of buttons of which at most one is held down. A button's place follows from its
 * index in m_items alone, so relayout can recompute the whole grid after a change of size, padding
 * or columns. A click finds its choice through the button's user data and the grid through
 * m_owner. setSelected and onItemClick both change m_selected together with the held buttons, and
 * the two must stay in step.
 */
#include "toolkit/widgets/choice_grid.h"

ChoiceGrid::ChoiceGrid()
{
    m_panel.SetBackgroundEnabled(false);
}

// The choices go first (their buttons leave the panel), then the panel.
ChoiceGrid::~ChoiceGrid() {}

// Fills rows from left to right, with padding before each column and row. With 3 columns, padding
// 5 and items of 100 by 20, index 4 is column 1 of row 1, at x 5 + 105 = 110 and y 5 + 25 = 30.
void ChoiceGrid::place(ChoiceGridItem& item, int index)
{
    const int x = m_paddingX + (index % m_columns) * (m_paddingX + m_itemWidth);
    const int y = m_paddingY + (index / m_columns) * (m_paddingY + m_itemHeight);
    item.m_button.SetPosition(static_cast<float>(x), static_cast<float>(y));
}

// With 3 columns, padding 5 and items of 100 by 20, four items give a width of 5 + 3 * 105 = 320
// and a height of 5 + 25 * (4 / 3 + 1) = 55.
void ChoiceGrid::sizeGrid()
{
    const int count = static_cast<int>(m_items.size());
    m_panel.SetWidth(static_cast<float>(m_paddingX + m_columns * (m_paddingX + m_itemWidth)));
    m_panel.SetHeight(static_cast<float>(m_paddingY + (m_paddingY + m_itemHeight) * (count / m_columns + 1)));
}

ChoiceGridItem* ChoiceGrid::addItem(const std::string& text, ChoiceGridCallback callback, int data,
                                    bool enabled)
{
    auto item = std::make_unique<ChoiceGridItem>();
    item->m_text = text;
    item->m_callback = callback;
    item->m_data = data;
    tovelButton& button = item->m_button;
    button.SetCaption(text);
    button.SetHeight(static_cast<float>(m_itemHeight));
    button.SetWidth(static_cast<float>(m_itemWidth));
    button.SetFont(m_font, 10);
    button.SetFocusable(false);
    button.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1.0f);
    button.SetOnClick(onItemClick);
    button.SetEnabled(enabled);
    item->m_owner = this;
    // Done before the push, while the item count still equals this item's index.
    place(*item, static_cast<int>(m_items.size()));

    // Taken before the move empties item. The choice lives on the heap, so this pointer and the
    // button's user data stay valid when the vector grows.
    ChoiceGridItem* added = item.get();
    m_items.push_back(std::move(item));
    m_panel.AddChild(&added->m_button);
    sizeGrid();
    m_panel.SetBackgroundColor(0.1f, 0.1f, 0.1f, 1.0f);
    return added;
}

void ChoiceGrid::setSelected(ChoiceGridItem* item)
{
    // Released before the new one is held, so selecting the held item again leaves it held.
    if (m_selected)
        m_selected->m_button.SetHeld(false);
    m_selected = item;
    if (item)
        item->m_button.SetHeld(true);
}

void ChoiceGrid::setItemSize(int width, int height)
{
    m_itemWidth = width;
    m_itemHeight = height;
    relayout();
}

void ChoiceGrid::setPadding(int x, int y)
{
    m_paddingX = x;
    m_paddingY = y;
    relayout();
}

void ChoiceGrid::setColumns(int columns)
{
    // The layout divides by the count.
    m_columns = columns < 1 ? 1 : columns;
    relayout();
}

void ChoiceGrid::relayout()
{
    for (size_t i = 0; i < m_items.size(); ++i)
        place(*m_items[i], static_cast<int>(i));
    sizeGrid();
}

void ChoiceGrid::onItemClick(tovelPoint*, tovelContainer* sender)
{
    ChoiceGridItem* item = static_cast<ChoiceGridItem*>(sender->GetUserData());
    ChoiceGrid* grid = item->m_owner;
    ChoiceGridItem* previous = grid->m_selected;
    if (previous)
        previous->m_button.SetHeld(false);
    grid->m_selected = item;
    item->m_button.SetHeld(true);
    // The selection is settled before either callback runs. The grid is read again after this one,
    // so the choice's callback must leave the grid alive.
    if (item->m_callback)
        item->m_callback(item, previous);
    if (grid->m_onSelect)
        grid->m_onSelect(grid, item, previous);
}
