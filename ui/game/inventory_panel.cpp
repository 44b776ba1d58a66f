#include "ui/game/inventory_panel.h"

#include <libintl.h>

#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "toolkit/widgets/skin.h"

namespace {

constexpr int OPTIONS_ICON = 11;

}  // namespace

InventoryPanel::InventoryPanel()
{
    m_panel.SetWidth(170);
    m_panel.SetSkin(&skin.m_background);
    m_panel.m_draggable = true;
    m_panel.SetFocusable(true);
    m_panel.AddChild(&m_optionsButton);
    m_optionsButton.SetFont("minifont", 10);
    m_optionsButton.SetOnClick(GM_Gameworld::onOptionsClick);
    if (options.inventory_collapsed)
        collapse();
    else
        expand();
}

void InventoryPanel::expand()
{
    m_panel.SetHeight(170);
    m_optionsButton.m_skin = nullptr;
    m_optionsButton.m_highlightSkin = nullptr;
    m_optionsButton.SetCaption(gettext("Options"));
    m_optionsButton.SetWidth(50);
    m_optionsButton.SetHeight(20);
    m_optionsButton.SetPosition(120, 126);
}

void InventoryPanel::collapse()
{
    m_panel.SetHeight(64);
    m_optionsButton.m_skin = &skin.m_iconButtons[OPTIONS_ICON];
    m_optionsButton.m_highlightSkin = &skin.m_iconButtonsPressed[OPTIONS_ICON];
    m_optionsButton.SetCaption("");
    m_optionsButton.SetWidth(20);
    m_optionsButton.SetHeight(20);
    m_optionsButton.SetPosition(125, 27);
}
