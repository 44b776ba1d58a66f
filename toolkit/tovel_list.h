#ifndef ZUNT_TOOLKIT_TOVEL_LIST_H
#define ZUNT_TOOLKIT_TOVEL_LIST_H

#include <vector>

#include "toolkit/tovel_panel.h"

// A panel that stacks its items from the top, one under the other, gives them its width less the
// scrollbar space and, unless the item height is 0, one fixed height, and keeps its content height
// equal to the stack so that the panel's scrollbar scrolls through it.
//
// Every re-stack leaves the items as stacking all of them anew would, but places only those that
// are not already where it puts them: it remembers how it left the stack and starts from the first
// item that may have changed since (one added, removed, resized, moved or shown or hidden).
class tovelList : public tovelPanel {
public:
    tovelList();
    ~tovelList() override;

    void AddChild(tovelContainer* item) override;
    // Takes the item out of the stack at once; it stays a child until the pending removals are applied.
    void RemoveChildLater(tovelContainer* item) override;
    void SetHeight(float height) override;
    void SetWidth(float width) override;
    // Its size re-stacks it: never left alone.
    bool IsPlacedAt(float x, float y, bool setsHeight, float height, float width) override;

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
    void ChildLayoutChanged(tovelContainer* child) override;

private:
    // The stack as the last re-stack left it: its items in order, with the y each one starts at
    // (one more: the end), for as many first items as are known unchanged since.
    void ForgetStackFrom(size_t index);
    void ForgetStackOf(tovelContainer* item);

    std::vector<tovelContainer*> m_stacked;
    std::vector<float> m_stackedY;
    // What the stacked positions and sizes were made with.
    float m_stackedWidth;
    int m_stackedSpace;
    double m_stackedItemHeight;
    unsigned m_stackedGeneration;
    // The item being placed by the running re-stack, whose own changes are expected.
    tovelContainer* m_placing;
    // Moves on with every change made to the list or its items from outside the running re-stack.
    unsigned m_changes;
};

#endif
