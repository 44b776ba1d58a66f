#ifndef ZUNT_UI_OPTIONS_WIN_HOTKEY_OPTIONS_H
#define ZUNT_UI_OPTIONS_WIN_HOTKEY_OPTIONS_H

#include <cstdint>

#include "app/hotkey_entry.h"
#include "toolkit/tovel_button.h"
#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_textbox.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/check_box.h"

class Item;

// The "Hotkey Options" dialog: the 36 hotkey records in a list and the editor of the selected one,
// built hidden.
class winHotkeyOptions_t {
public:
    winHotkeyOptions_t();
    ~winHotkeyOptions_t();
    winHotkeyOptions_t(const winHotkeyOptions_t&) = delete;
    winHotkeyOptions_t& operator=(const winHotkeyOptions_t&) = delete;

    tovelWindow window;
    tovelList lstHotkeys;
    // Entry i shows hotkey record i.
    tovelPanel m_entries[HotkeyEntry::COUNT];
    tovelTextbox txtHotkey;
    CheckBox chkSendAutomatically;
    tovelButton btnUseOnYourself;
    tovelButton btnUseOnTarget;
    tovelButton btnUseOnCrosshair;
    // Index of the record being edited, -1 for none.
    int32_t m_selected = -1;
    // The object drawn in the preview; owned, null for none.
    Item* m_previewItem = nullptr;
};

#endif
