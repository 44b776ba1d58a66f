#include "ui/game/minimap_panel.h"

#include "toolkit/widgets/skin.h"

MinimapPanel::MinimapPanel(Minimap* minimap)
{
    m_panel.SetWidth(172);
    m_panel.SetHeight(115);
    m_panel.SetSkin(&skin.m_background);
    m_panel.SetUserData(minimap);
    m_panel.m_draggable = true;
    m_panel.SetFocusable(true);
}
