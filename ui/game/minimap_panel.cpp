/*
 * Lays out the minimap panel at fixed pixel positions and connects its widgets to the minimap. The
 * callbacks are static and never see the panel: they take the minimap from the user data of the
 * widget that was painted or clicked. The constructor must therefore set that data on each widget
 * with a callback, and a null minimap turns painting and zooming into no-ops.
 */
#include "ui/game/minimap_panel.h"

#include <libintl.h>

#include "toolkit/tovel_point.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/window_layout.h"
#include "world/minimap.h"
#include "world/player_globals.h"

namespace {

constexpr float GREY = 0.1f;
// The 108-pixel map view less one pixel on each side: 108 - 2 = 106. It has to change together
// with the view's size and the offset of 1 in paintMap.
constexpr int MAP_SIDE = 106;

void place(tovelContainer& widget, tovelPanel& parent, float x, float y, float width, float height)
{
    parent.AddChild(&widget);
    windowLayout::place(widget, x, y, width, height);
}

// One index picks both the normal and the pressed skin, so the two tables must keep the same
// order.
void iconButton(tovelButton& button, tovelPanel& parent, float x, float y, int entry, Minimap* minimap)
{
    place(button, parent, x, y, 20, 20);
    button.SetCaption("");
    button.SetBackgroundColor(GREY, GREY, GREY, 1);
    button.m_skin = &skin.m_iconButtons[entry];
    button.m_highlightSkin = &skin.m_iconButtonsPressed[entry];
    button.SetUserData(minimap);
}

}  // namespace

MinimapPanel::MinimapPanel(Minimap* minimap)
{
    m_panel.SetWidth(172);
    m_panel.SetHeight(115);
    m_panel.m_draggable = true;
    m_panel.m_focusable = true;
    m_panel.SetSkin(&skin.m_background);

    place(m_mapView, m_panel, 9, 5, 108, 108);
    m_mapView.SetCaption("");
    m_mapView.SetBackgroundColor(GREY, GREY, GREY, 1);
    m_mapView.SetSkin(&skin.m_textbox);
    m_mapView.SetOnPaint(paintMap);
    m_mapView.SetUserData(minimap);

    place(m_picture, m_panel, 125, 6, 43, 43);
    m_picture.SetCaption("");
    m_picture.SetBackgroundColor(GREY, GREY, GREY, 1);
    m_picture.SetSkin(&skin.m_minimapPicture);

    // The two columns of 20-pixel buttons line up with the 43-pixel picture above: the second
    // starts at 148 and ends at 168, as does 125 + 43.
    iconButton(m_zoomOutButton, m_panel, 125, 51, 1, minimap);
    m_zoomOutButton.SetOnClick(onZoomOutClick);
    iconButton(m_zoomInButton, m_panel, 125, 72, 0, minimap);
    m_zoomInButton.SetOnClick(onZoomInClick);
    iconButton(m_rightUpperButton, m_panel, 148, 51, 2, minimap);
    iconButton(m_rightLowerButton, m_panel, 148, 72, 3, minimap);

    place(m_centreButton, m_panel, 125, 93, 43, 20);
    m_centreButton.SetCaption(gettext("Centre"));
    m_centreButton.SetFont("minifont", 10);
    m_centreButton.SetBackgroundColor(GREY, GREY, GREY, 1);
}

void MinimapPanel::onZoomInClick(tovelPoint*, tovelContainer* button)
{
    if (Minimap* minimap = static_cast<Minimap*>(button->GetUserData()))
        minimap->zoomIn();
}

void MinimapPanel::onZoomOutClick(tovelPoint*, tovelContainer* button)
{
    if (Minimap* minimap = static_cast<Minimap*>(button->GetUserData()))
        minimap->zoomOut();
}

void MinimapPanel::paintMap(tovelRect* rect, tovelRect*, tovelContainer* view)
{
    Minimap* minimap = static_cast<Minimap*>(view->GetUserData());
    if (!minimap || !rect)
        return;
    // The offset leaves the view's border uncovered: with the view's left edge at 500, the map
    // fills columns 501 to 606. The player's position is read at each paint, so the map follows
    // movement.
    minimap->render(static_cast<int>(rect->left) + 1, static_cast<int>(rect->top) + 1, MAP_SIDE, MAP_SIDE,
                    PlayerGlobals::getInstance()->position);
}
