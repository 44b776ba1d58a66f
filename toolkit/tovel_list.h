#ifndef ZUNT_TOOLKIT_TOVEL_LIST_H
#define ZUNT_TOOLKIT_TOVEL_LIST_H

#include <vector>

#include "toolkit/tovel_panel.h"

// A panel that stacks its items from the top, one under the other, gives them its width less the
// scrollbar space and, unless the item height is 0, one fixed height, and keeps its content height
// equal to the stack so that the panel's scrollbar scrolls through it.
class tovelList : public tovelPanel {
public:
    tovelList();
    ~tovelList() override;

    void AddChild(tovelContainer* item) override;
    // Takes the item out of the stack at once; it stays a child until the pending removals are applied.
    void RemoveChildLater(tovelContainer* item) override;
    void SetHeight(float height) override;
    void SetWidth(float width) override;

    // Takes effect at the next relayout.
    void SetItemHeight(int height) { m_itemHeight = height; }
    // Re-stacks every visible item; the program calls it after changing an item's height or visibility.
    void Relayout();

    double m_itemHeight;
    double m_totalHeight;
    bool m_itemsUnfocusable;
    std::vector<tovelContainer*> m_items;  // not owned; every item is also a child

protected:
    void ForgetDestroyedChild(tovelContainer* child) override;
};

#endif
