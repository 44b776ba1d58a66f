#ifndef ZUNT_TOOLKIT_WIDGETS_CHOICE_GRID_H
#define ZUNT_TOOLKIT_WIDGETS_CHOICE_GRID_H

#include <memory>
#include <string>
#include <vector>

#include "toolkit/tovel_panel.h"
#include "toolkit/widgets/choice_grid_item.h"

typedef void (*ChoiceGridSelectCallback)(ChoiceGrid* grid, ChoiceGridItem* item, ChoiceGridItem* previous);

// A radio group: a panel (m_panel, what owners add to their windows) holding a grid of equally
// sized buttons, of which the chosen one is held down. Layout is in whole pixels; the grid's height
// always counts one row more than the full rows of its items.
class ChoiceGrid {
public:
    ChoiceGrid();
    ~ChoiceGrid();

    ChoiceGrid(const ChoiceGrid&) = delete;
    ChoiceGrid& operator=(const ChoiceGrid&) = delete;

    // Appends a choice at the next place of the grid and returns it.
    ChoiceGridItem* addItem(const std::string& text, ChoiceGridCallback callback, int data, bool enabled);
    // Holds the item's button (null: none) and releases the one held before; runs no callback.
    void setSelected(ChoiceGridItem* item);
    // The size of buttons added from now on; those already added keep theirs and only move.
    void setItemSize(int width, int height);
    void setPadding(int x, int y);
    // A count below 1 is taken as 1.
    void setColumns(int columns);
    // Places every button and sizes the grid.
    void relayout();
    // OnClick of every choice's button: holds it, then the choice's callback and m_onSelect, both
    // with the choice held before (the same choice when it is clicked again).
    static void onItemClick(tovelPoint* point, tovelContainer* sender);

    tovelPanel m_panel;
    std::vector<std::unique_ptr<ChoiceGridItem>> m_items;
    int m_paddingX = 0;
    int m_paddingY = 0;
    int m_columns = 1;
    int m_itemWidth = 100;
    int m_itemHeight = 20;
    ChoiceGridSelectCallback m_onSelect = nullptr;
    ChoiceGridItem* m_selected = nullptr;
    std::string m_font = "minifont";
    // The owner's; the grid never reads it.
    void* m_userData = nullptr;

private:
    void place(ChoiceGridItem& item, int index);
    void sizeGrid();
};

#endif
