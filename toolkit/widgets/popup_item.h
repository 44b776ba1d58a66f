#ifndef ZUNT_TOOLKIT_WIDGETS_POPUP_ITEM_H
#define ZUNT_TOOLKIT_WIDGETS_POPUP_ITEM_H

#include <memory>
#include <string>

#include "toolkit/tovel_panel.h"

class Popup;
struct PopupItem;

typedef void (*PopupCallback)(PopupItem* item);

// One entry of a popup menu, owned by its popup. Its row's user data is the entry.
struct PopupItem {
    PopupItem();
    ~PopupItem();

    PopupItem(const PopupItem&) = delete;
    PopupItem& operator=(const PopupItem&) = delete;

    std::string m_text;  // "-" marks a separator
    tovelPanel m_row;
    PopupCallback m_callback = nullptr;
    void* m_data = nullptr;  // the filler's, stored unchanged
    Popup* m_owner = nullptr;
    std::unique_ptr<tovelPanel> m_separator;  // the line of a "-" entry, a child of the row
};

#endif
