/*
 * Hands the toolkit two callbacks, size and blit, that forward to the current engine's UI sheet.
 */
#include "render/skin_sheet.h"

#include "app/globals.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "toolkit/widgets/skin_sheet_hooks.h"

namespace {

Sprite* currentSheet()
{
    return currentEngine ? currentEngine->m_uiSheet : nullptr;
}

// Without a sheet, returns false and leaves both outputs unwritten.
bool sheetSize(float* width, float* height)
{
    Sprite* sheet = currentSheet();
    if (!sheet)
        return false;
    *width = sheet->getWidth();
    *height = sheet->getHeight();
    return true;
}

void sheetBlit(float dx, float dy, float sx, float sy, float w, float h)
{
    if (Sprite* sheet = currentSheet())
        sheet->blit(dx, dy, sx, sy, w, h);
}

// At namespace scope because installation passes its address, not a copy.
const skinSheetHooks HOOKS = {sheetSize, sheetBlit};

}  // namespace

void installSkinSheetHooks()
{
    skinSetSheetHooks(&HOOKS);
}
