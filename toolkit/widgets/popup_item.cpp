#include "toolkit/widgets/popup_item.h"

PopupItem::PopupItem()
{
    m_row.SetUserData(this);
}

// The separator goes first (it is declared after the row), then the row and the text.
PopupItem::~PopupItem() {}
