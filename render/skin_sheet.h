#ifndef ZUNT_RENDER_SKIN_SHEET_H
#define ZUNT_RENDER_SKIN_SHEET_H

// Lets the skin's images draw from the current engine's UI sheet (Engine::m_uiSheet), looked up at
// every call, so a reloaded sheet is used at once; every engine does this when it is made.
void installSkinSheetHooks();

#endif
