#ifndef ZUNT_UI_OPTIONS_WIN_HOTKEY_OPTIONS_H
#define ZUNT_UI_OPTIONS_WIN_HOTKEY_OPTIONS_H

#include <cstdint>

#include "app/hotkey_entry.h"
#include "toolkit/tovel_button.h"
#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/tovel_textbox.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/check_box.h"

class Item;
struct tovelPoint;
class tovelContainer;

// The "Hotkey Options" dialog: the 36 hotkey records in a list and the editor of the selected one.
// A record's text is written back when another entry is selected and on Ok; the object buttons
// write the record at once. There is no Help button.
class winHotkeyOptions_t {
public:
    winHotkeyOptions_t();
    ~winHotkeyOptions_t();
    winHotkeyOptions_t(const winHotkeyOptions_t&) = delete;
    winHotkeyOptions_t& operator=(const winHotkeyOptions_t&) = delete;

    // Clears the editor and the selection, rebuilds all 36 entries, shows the dialog and focuses
    // the text box.
    void open();
    // Entry i's caption and colour from record i.
    void updateEntry(int index);
    // The editing widgets from the selected record (a text record with a text gets a usable send
    // box; an object record its preview and held usage buttons).
    void loadEditor();
    // The object of "Select Object": the selected record becomes an object hotkey of the item's
    // type (a fluid container's count as its subtype; used with crosshairs unless a use is chosen)
    // and its entry and the editor show it. Without a selected record nothing is written.
    void pickObject(Item* item);

    static void onEntryClick(tovelPoint* point, tovelContainer* entry);
    static void onUseOnYourselfClick(tovelPoint* point, tovelContainer* button);
    static void onUseOnTargetClick(tovelPoint* point, tovelContainer* button);
    static void onUseWithCrosshairClick(tovelPoint* point, tovelContainer* button);
    static void onClearObjectClick(tovelPoint* point, tovelContainer* button);
    // Asks the current screen mode to pick an object; the dialog stays shown.
    static void onSelectObjectClick(tovelPoint* point, tovelContainer* button);
    static void onPaintObject(tovelRect* rect, tovelRect* clipped, tovelContainer* panel);
    // Both end a pick in progress and go back to the chooser's Ok; Ok first commits the text and
    // saves. Cancel undoes nothing.
    static void onOkClick(tovelPoint* point, tovelContainer* button);
    static void onCancelClick(tovelPoint* point, tovelContainer* button);

    tovelWindow window;
    tovelPanel lblHotkeys;
    tovelList lstHotkeys;
    // Entry i shows hotkey record i.
    tovelPanel m_entries[HotkeyEntry::COUNT];
    tovelList lblText;
    tovelTextbox txtHotkey;
    CheckBox chkSendAutomatically;
    tovelPanel lblObject;
    tovelPanel pnlObject;
    tovelButton btnSelectObject;
    tovelButton btnClearObject;
    tovelButton btnUseOnYourself;
    tovelButton btnUseOnTarget;
    tovelButton btnUseOnCrosshair;
    tovelPanel sepButtons;
    tovelButton btnOk;
    tovelButton btnCancel;
    // Index of the record being edited, -1 for none.
    int32_t m_selected = -1;
    // The object drawn in the preview; owned, null for none.
    Item* m_previewItem = nullptr;

private:
    // The selected record, or null.
    HotkeyEntry* selectedRecord();
    // The selected record when it is an object hotkey, or null.
    HotkeyEntry* selectedObjectRecord();
    // The text box into the selected record.
    void commitEditor();
    // The editor as Ok and an opening leave it; the selection is not changed.
    void clearEditor();
    void releaseUsageButtons();
    void deletePreview();
    // Sets the selected object record's three usage flags, then reloads the editor and its entry.
    static void setUsage(tovelContainer* button, bool self, bool target, bool crosshair);
};

#endif
