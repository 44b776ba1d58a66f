#ifndef ZUNT_TOOLKIT_WIDGETS_POPUP_H
#define ZUNT_TOOLKIT_WIDGETS_POPUP_H

#include <memory>
#include <string>
#include <vector>

#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/widgets/popup_item.h"

// A context menu: rows of text 14 pixels high in "gamefont" on the popup skin, "-" rows drawn as
// separator lines. It takes no part in the toolkit's dispatch: its creator adds m_panel to the
// desktop, fills it, calls applyWidth, places m_panel, forwards pointer moves to highlight and a
// left release to click (in desktop pixels), and deletes it once m_done is set, after taking
// m_panel off the desktop.
class Popup {
public:
    static constexpr int ROW_HEIGHT = 14;
    static constexpr int MIN_WIDTH = 114;

    Popup();
    ~Popup();

    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;

    // Appends one entry; "-" makes a separator, whose callback still runs when one is given.
    void addItem(const std::string& text, PopupCallback callback, void* data);
    // Gives the list, every row and every separator the widest entry's width (at least 114).
    void applyWidth();
    // Whether the desktop point lies on the list (right and bottom edges outside).
    bool contains(int x, int y);
    // Closes the menu and runs the callback of the entry under the point, if any. The menu is
    // marked done before the callback runs, so the callback may delete the popup.
    void click(int x, int y);
    // Highlights the entry under the point (never a separator) and no other.
    void highlight(int x, int y);

    tovelList m_list;
    tovelPanel m_panel;
    std::vector<std::unique_ptr<PopupItem>> m_items;
    bool m_done = false;
    void* m_subject = nullptr;
    int m_width = MIN_WIDTH;

private:
    float listLeft();
    float listTop();
    // The entry index under a point that the list contains.
    int rowAt(int y);
};

#endif
