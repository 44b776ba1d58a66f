/*
 * Stacks equally high rows in a list on a background panel and turns pointer positions into row
 * indices. Each added entry sets the height at once, but the widest text is only recorded in
 * m_width until applyWidth passes it on to the panels. click and highlight both go through
 * contains and rowAt, so the highlighted row is the one a click picks.
 */
#include "toolkit/widgets/popup.h"

#include <cstdio>

#include "toolkit/tovel_font_registry.h"
#include "toolkit/widgets/skin.h"

namespace {

const char* const SEPARATOR = "-";
const char* const FONT = "gamefont";
constexpr float BACKGROUND_GREY = 0.7f;

}  // namespace

Popup::Popup()
{
    m_panel.SetWidth(120);
    m_panel.SetHeight(10);
    m_panel.SetSkin(&skin.m_popup);
    m_list.SetHeight(0);
    m_list.SetPosition(3, 5);
    m_panel.AddChild(&m_list);
    m_list.SetBackgroundEnabled(false);
}

// The entries go first (their rows leave the list), then the background panel and the list.
Popup::~Popup()
{
    m_items.clear();
}

void Popup::addItem(const std::string& text, PopupCallback callback, void* data)
{
    auto item = std::make_unique<PopupItem>();
    item->m_text = text;
    item->m_callback = callback;
    item->m_data = data;
    item->m_owner = this;
    tovelPanel& row = item->m_row;
    if (text != SEPARATOR) {
        row.SetCaption(text);
    } else {
        item->m_separator = std::make_unique<tovelPanel>();
        tovelPanel& line = *item->m_separator;
        row.AddChild(&line);
        line.SetPosition(0, 6);
        line.SetHeight(2);
        line.SetWidth(MIN_WIDTH);
        line.SetSkin(&skin.m_checkedBox);
        line.SetFocusable(false);
    }
    row.SetBackgroundEnabled(false);
    row.SetHeight(ROW_HEIGHT);
    row.SetWidth(MIN_WIDTH);
    row.SetFont(FONT, 10);
    row.SetFocusable(false);
    row.SetBackgroundColor(BACKGROUND_GREY, BACKGROUND_GREY, BACKGROUND_GREY, 1.0f);

    // row stays valid across the move, because it refers into the heap object and not to the
    // unique_ptr.
    m_items.push_back(std::move(item));
    m_list.AddChild(&row);
    const float listHeight = static_cast<float>(ROW_HEIGHT * m_items.size());
    m_list.SetHeight(listHeight);
    // The list starts 5 below the panel's top, so 10 leaves 5 at each end: three rows make a list
    // of 42 and a panel of 52.
    m_panel.SetHeight(listHeight + 10);
    m_list.SetWidth(MIN_WIDTH);

    const float width = tovelFontSize(text, FONT, 10);
    // m_width starts at MIN_WIDTH and only grows, so short texts leave it at 114.
    if (width > m_width)
        m_width = static_cast<int>(width);
}

void Popup::applyWidth()
{
    const float width = static_cast<float>(m_width);
    m_list.SetWidth(width);
    // The list starts 3 in from the left, so 6 leaves 3 on each side.
    m_panel.SetWidth(width + 6);
    for (auto& item : m_items) {
        item->m_row.SetWidth(width);
        if (item->m_separator)
            item->m_separator->SetWidth(width);
    }
}

// The list's position is relative to the panel, so the sum is a desktop coordinate only while
// m_panel sits directly on the desktop: a panel at x 200 puts the list at 203.
float Popup::listLeft()
{
    return m_list.GetX() + m_panel.GetX();
}

float Popup::listTop()
{
    return m_list.GetY() + m_panel.GetY();
}

bool Popup::contains(int x, int y)
{
    const float left = listLeft();
    const float top = listTop();
    return x >= left && x < left + m_list.GetWidth() && y >= top && y < top + m_list.GetHeight();
}

// With the list's top at 105, y 105 to 118 gives row 0 and 119 gives row 1. The cast drops
// fractions towards zero, so a y just above the list would also give 0; callers check contains
// first.
int Popup::rowAt(int y)
{
    return static_cast<int>(y - listTop()) / ROW_HEIGHT;
}

void Popup::click(int x, int y)
{
    // Done first: the callback may delete this popup, and nothing of it is touched afterwards.
    m_done = true;
    if (!contains(x, y))
        return;
    const int index = rowAt(y);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    PopupItem* item = m_items[static_cast<size_t>(index)].get();
    if (item->m_callback)
        item->m_callback(item);
}

void Popup::highlight(int x, int y)
{
    // Every row is cleared first, so a pointer off the list or on a separator leaves nothing
    // highlighted.
    for (auto& item : m_items)
        item->m_row.SetBackgroundEnabled(false);
    if (!contains(x, y))
        return;
    const int index = rowAt(y);
    if (index >= static_cast<int>(m_items.size())) {
        std::printf("Warning: popup tried to highligh nonexisting listitem\n");
        return;
    }
    PopupItem& item = *m_items[static_cast<size_t>(index)];
    if (!item.m_separator)
        item.m_row.SetBackgroundEnabled(true);
}
