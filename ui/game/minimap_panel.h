#ifndef ZUNT_UI_GAME_MINIMAP_PANEL_H
#define ZUNT_UI_GAME_MINIMAP_PANEL_H

#include "toolkit/tovel_panel.h"

class Minimap;

// The top panel of the upper right column, showing the game world's minimap cache.
struct MinimapPanel {
    // The minimap is not owned; the panel's widgets carry it as their user data.
    explicit MinimapPanel(Minimap* minimap);

    MinimapPanel(const MinimapPanel&) = delete;
    MinimapPanel& operator=(const MinimapPanel&) = delete;

    // What goes into the column.
    tovelPanel m_panel;
};

#endif
