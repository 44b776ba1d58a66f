#ifndef ZUNT_UI_GAME_MINIMAP_PANEL_H
#define ZUNT_UI_GAME_MINIMAP_PANEL_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"

class Minimap;
struct tovelPoint;
struct tovelRect;

// The top panel of the right-hand column: the game world's minimap drawn round the player every
// frame in a framed view, the two zoom buttons, a picture, two icon buttons and "Centre". The
// outer panel is what goes into the column. The panel keeps no pointer to the minimap: the widgets
// that need it carry it as their user data.
struct MinimapPanel {
    explicit MinimapPanel(Minimap* minimap);

    MinimapPanel(const MinimapPanel&) = delete;
    MinimapPanel& operator=(const MinimapPanel&) = delete;

    // The zoom doubles up to 8, halves down to 0.5.
    static void onZoomInClick(tovelPoint* point, tovelContainer* button);
    static void onZoomOutClick(tovelPoint* point, tovelContainer* button);
    // 106 x 106 inside the view's 1-pixel frame, centred on the player.
    static void paintMap(tovelRect* rect, tovelRect* clipped, tovelContainer* view);

    tovelPanel m_panel;
    tovelPanel m_mapView;
    tovelPanel m_picture;
    tovelButton m_zoomOutButton;
    tovelButton m_zoomInButton;
    // These two and "Centre" carry no action.
    tovelButton m_rightUpperButton;
    tovelButton m_rightLowerButton;
    tovelButton m_centreButton;
};

#endif
