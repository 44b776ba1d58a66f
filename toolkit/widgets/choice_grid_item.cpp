/*
 * Points the button's user data at its choice, so clicks can find it.
 */
#include "toolkit/widgets/choice_grid_item.h"

ChoiceGridItem::ChoiceGridItem()
{
    m_button.SetUserData(this);
}

ChoiceGridItem::~ChoiceGridItem() {}
