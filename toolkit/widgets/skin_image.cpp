/*
 * Keeps a source rectangle and forwards each paint to the installed sheet hooks.
 */
#include "toolkit/widgets/skin_image.h"

#include "toolkit/tovel_global_state.h"
#include "toolkit/widgets/skin_sheet_hooks.h"

skinImage::skinImage(float x, float y, float width, float height)
    : m_sourceX(x), m_sourceY(y), m_width(width), m_height(height)
{
    if (width != -1 && height != -1)
        return;
    float sheetWidth = 0, sheetHeight = 0;
    const skinSheetHooks* hooks = skinGetSheetHooks();
    // A missing table, a missing function or a failed call all end as 0 x 0, dropping anything the
    // call wrote.
    if (!hooks || !hooks->sheetSize || !hooks->sheetSize(&sheetWidth, &sheetHeight))
        sheetWidth = sheetHeight = 0;
    if (width == -1)
        m_width = sheetWidth;
    if (height == -1)
        m_height = sheetHeight;
}

skinImage::~skinImage() {}

void skinImage::Paint(float x, float y, float w, float h)
{
    const skinSheetHooks* hooks = skinGetSheetHooks();
    if (!hooks || !hooks->blit)
        return;
    const tovelPoint& t = tovelGlobalState::m_translation;
    // Only the destination is translated; the source corner stays in sheet coordinates.
    hooks->blit(x + t.x, y + t.y, m_sourceX, m_sourceY, w, h);
}
