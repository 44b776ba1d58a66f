#ifndef ZUNT_UI_GAME_WIN_CONTAINER_H
#define ZUNT_UI_GAME_WIN_CONTAINER_H

#include "toolkit/widgets/zunt_stack_panel_window.h"

class Container;

// The window of one open container in the lower right column, titled with the container's name;
// closing it asks the server to close the container.
class winContainer_t : public zuntStackPanelWindow {
public:
    // The container is the registry's; the window keeps its index.
    winContainer_t(Container* container, int index);
    ~winContainer_t() override;

    // Four slots a row of 36 px and 4 px more, at most 112.
    float getDefaultHeight() override;
    void onClose() override;

    Container* m_container;
    int m_index;

private:
    int m_slots;
};

#endif
