#ifndef ZUNT_TOOLKIT_WIDGETS_CHOICE_GRID_ITEM_H
#define ZUNT_TOOLKIT_WIDGETS_CHOICE_GRID_ITEM_H

#include <string>

#include "toolkit/tovel_button.h"

class ChoiceGrid;
struct ChoiceGridItem;

typedef void (*ChoiceGridCallback)(ChoiceGridItem* item, ChoiceGridItem* previous);

// One choice of a choice grid, owned by its grid. Its button's user data is the choice.
struct ChoiceGridItem {
    ChoiceGridItem();
    ~ChoiceGridItem();

    ChoiceGridItem(const ChoiceGridItem&) = delete;
    ChoiceGridItem& operator=(const ChoiceGridItem&) = delete;

    std::string m_text;
    tovelButton m_button;
    ChoiceGridCallback m_callback = nullptr;
    int m_data = 0;  // the caller's value for this choice
    ChoiceGrid* m_owner = nullptr;
};

#endif
