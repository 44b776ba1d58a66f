#ifndef ZUNT_TOOLKIT_WIDGETS_ZUNT_STACK_PANEL_H
#define ZUNT_TOOLKIT_WIDGETS_ZUNT_STACK_PANEL_H

#include "toolkit/tovel_list.h"

// A column of side-panel windows stacked without gaps, each keeping its own height and its focus.
// Dragging a window's title strip reorders the column live: the others move aside to open a gap
// where the window would land, and the release drops it there.
class zuntStackPanel : public tovelList {
public:
    zuntStackPanel();
    ~zuntStackPanel() override;

    // Black behind the stacked windows (down to the last one), then the panel; nothing when hidden.
    void Paint() override;
    // While a window is dragged, moves re-order the column and the release ends the drag.
    bool HandleEvent(int type, void* data, void* caller, void* extra) override;
    // The core's drag start, so that a release anywhere reaches EndChildDrag.
    void BeginChildDrag(tovelContainer* child, tovelPoint* grab) override;
    // Ends the drag and re-stacks the column from the top.
    void EndChildDrag() override;

    // Height := the stacked height in whole pixels, or the maximum when that is smaller.
    void fitToContents(int maximum);
    // Puts the dragged window where the absolute pointer point would drop it and re-places the others
    // around the gap.
    void moveDraggedWindow(tovelPoint* point);
};

#endif
