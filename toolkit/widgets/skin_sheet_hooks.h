#ifndef ZUNT_TOOLKIT_WIDGETS_SKIN_SHEET_HOOKS_H
#define ZUNT_TOOLKIT_WIDGETS_SKIN_SHEET_HOOKS_H

// How skin images reach the UI sheet without knowing the engine: the engine installs this table,
// whose functions look for the current engine's sheet at every call. Without the table, or without
// an engine or a sheet behind it, images find no sheet size and paint nothing.
struct skinSheetHooks {
    // The current sheet's size; false when there is no engine or no sheet.
    bool (*sheetSize)(float* width, float* height) = nullptr;
    // Copies the sheet rectangle (sx, sy, w, h) unscaled to (dx, dy); nothing without engine or sheet.
    void (*blit)(float dx, float dy, float sx, float sy, float w, float h) = nullptr;
};

// Installs the table (not copied; it must outlive its use). Null removes it.
void skinSetSheetHooks(const skinSheetHooks* hooks);
// The installed table, or null.
const skinSheetHooks* skinGetSheetHooks();

#endif
