#ifndef ZUNT_UI_GAME_WIN_CONTAINER_H
#define ZUNT_UI_GAME_WIN_CONTAINER_H

#include <cstdint>
#include <vector>

#include "toolkit/tovel_panel.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"

class Container;
class GameWorldActions;
class Item;
class ItemPanel;
class tovelContainer;
struct tovelRect;

// The side-column window of one open container: its name as the title, a small picture of the
// container item in the title strip and a grid of slots, four to a row, one per place of the
// container's capacity. The slots read the container at every paint and event, so the window itself
// is never updated; its close button only asks the server to close the container.
class winContainer_t : public zuntStackPanelWindow {
public:
    // The container should exist; without one the window has no slots and no icon. The slots act
    // on the game world.
    winContainer_t(GameWorldActions* gameWorld, Container* container, int index);
    ~winContainer_t() override;

    // min(ceil(capacity / 4) x 36 + 4, 112): at most three rows show, the rest scrolls.
    float getDefaultHeight() override;
    // Sends the close request for the container index; the window stays until the server closes it.
    void onClose() override;

    // The icon panel's paint: the container item at the size of the 12-pixel strip; nothing for an
    // item id without a type, or a type without width or height.
    static void paintIcon(tovelRect* rect, tovelRect* clipped, tovelContainer* panel);

    // Not owned; null for none.
    GameWorldActions* m_gameWorld;
    // Owned, in index order.
    std::vector<ItemPanel*> m_slots;
    // Not owned; held by the container registry.
    Container* m_container;
    int32_t m_index;
    tovelPanel m_iconPanel;
    // Owned: a count-1 item of the container's own type; null without a container.
    Item* m_iconItem = nullptr;

private:
    int capacity() const;
    // The grid's full height: ceil(capacity / 4) x 36 + 4.
    int gridHeight() const;
};

#endif
