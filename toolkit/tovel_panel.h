#ifndef ZUNT_TOOLKIT_TOVEL_PANEL_H
#define ZUNT_TOOLKIT_TOVEL_PANEL_H

#include "toolkit/tovel_color.h"
#include "toolkit/tovel_container.h"
#include "toolkit/tovel_int_point.h"
#include "toolkit/tovel_scrollbar.h"

class tovelSkinRect;

// The general-purpose rectangle: a flat or skinned background, a caption at a fixed offset and a
// vertical scrollbar (its first child) that shows by itself while the content is taller than the panel.
// The vertical scroll offset is the scrollbar's value, applied to the children at every paint.
class tovelPanel : public tovelContainer {
public:
    tovelPanel();
    ~tovelPanel() override;

    void Paint() override;
    bool HandleEvent(int type, void* data, void* caller, void* extra) override;
    void SetHeight(float height) override;
    void SetContentSize(float width, float height) override;
    void ScrollToBottom() override;
    // A height also goes to the scrollbar.
    bool IsPlacedAt(float x, float y, bool setsHeight, float height, float width) override;

    void SetBackgroundColor(float r, float g, float b, float a);
    void SetBackgroundEnabled(bool enabled) { m_backgroundEnabled = enabled; }
    // Null returns to the colour.
    void SetSkin(tovelSkinRect* skin) { m_skin = skin; }
    bool NeedsScrollbar();
    // The reserve while the scrollbar is needed, else 0.
    int GetScrollbarSpace();
    // Centre width of the up-arrow skin, or 10 without it.
    int GetScrollbarWidth();
    // Left, centre and right widths of the up-arrow skin, or 10 without it: kept free at the right edge.
    int GetScrollbarReserve();

    tovelColor m_backgroundColor;
    tovelSkinRect* m_skin;  // not owned
    bool m_backgroundEnabled;
    tovelScrollbar m_scrollbar;
    tovelScrollbar m_secondScrollbar;  // never shown; its step follows the first one's
    tovelIntPoint m_captionOffset;
};

#endif
