#include "ui/game/side_buttons_panel.h"

#include <libintl.h>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "net/protocol_game.h"
#include "toolkit/widgets/skin.h"

namespace {

SideButtonsPanel* panelOf(tovelContainer* sender)
{
    return static_cast<SideButtonsPanel*>(sender->GetUserData());
}

}  // namespace

SideButtonsPanel::SideButtonsPanel()
{
    SetWidth(172);
    SetHeight(30);
    m_draggable = true;
    SetSkin(&skin.m_background);
    SetFocusable(true);
    struct Button {
        tovelButton* button;
        const char* caption;
        float x, width;
        tovelMouseCallback onClick;
    } const buttons[] = {
        {&m_skillsButton, "Skills", 8, 35, onSkillsClick},
        {&m_battleButton, "Battle", 45, 35, onBattleClick},
        {&m_vipButton, "VIP", 82, 35, onVIPClick},
        {&m_logoutButton, "Logout", 124, 45, onLogoutClick},
    };
    for (const Button& b : buttons) {
        AddChild(b.button);
        b.button->SetCaption(gettext(b.caption));
        b.button->SetUserData(this);
        b.button->SetWidth(b.width);
        b.button->SetHeight(20);
        b.button->SetPosition(b.x, 6);
        b.button->SetOnClick(b.onClick);
        b.button->SetFont("minifont", 10);
    }
    m_skillsWindow.m_window.SetVisible(false);
    m_skillsWindow.m_owner = this;
    m_battleWindow.m_window.SetVisible(false);
    m_battleWindow.m_owner = this;
    m_vipWindow.m_window.SetVisible(false);
    m_vipWindow.m_owner = this;
}

SideButtonsPanel::~SideButtonsPanel() {}

void SideButtonsPanel::setShown(zuntStackPanelWindow& window, tovelButton& button, int32_t& option,
                                bool shown)
{
    window.m_window.SetVisible(shown);
    button.SetHeld(shown);
    if (tovelList* column = dynamic_cast<tovelList*>(window.m_window.GetParent()))
        column->Relayout();
    if (GM_Gameworld* world = dynamic_cast<GM_Gameworld*>(currentGameMode))
        world->relayoutSidebar();
    option = shown ? static_cast<int32_t>(window.m_window.GetHeight()) : -1;
    options.save();
}

void SideButtonsPanel::showSkills()
{
    setShown(m_skillsWindow, m_skillsButton, options.skillsh, true);
}

void SideButtonsPanel::hideSkills()
{
    setShown(m_skillsWindow, m_skillsButton, options.skillsh, false);
}

void SideButtonsPanel::showBattle()
{
    setShown(m_battleWindow, m_battleButton, options.battleh, true);
}

void SideButtonsPanel::hideBattle()
{
    setShown(m_battleWindow, m_battleButton, options.battleh, false);
}

void SideButtonsPanel::showVIP()
{
    setShown(m_vipWindow, m_vipButton, options.viph, true);
}

void SideButtonsPanel::hideVIP()
{
    setShown(m_vipWindow, m_vipButton, options.viph, false);
}

void SideButtonsPanel::onSkillsClick(tovelPoint*, tovelContainer* sender)
{
    SideButtonsPanel* panel = panelOf(sender);
    if (panel->m_skillsWindow.m_window.IsVisible())
        panel->hideSkills();
    else
        panel->showSkills();
}

void SideButtonsPanel::onBattleClick(tovelPoint*, tovelContainer* sender)
{
    SideButtonsPanel* panel = panelOf(sender);
    if (panel->m_battleWindow.m_window.IsVisible())
        panel->hideBattle();
    else
        panel->showBattle();
}

void SideButtonsPanel::onVIPClick(tovelPoint*, tovelContainer* sender)
{
    SideButtonsPanel* panel = panelOf(sender);
    if (panel->m_vipWindow.m_window.IsVisible())
        panel->hideVIP();
    else
        panel->showVIP();
}

void SideButtonsPanel::onLogoutClick(tovelPoint*, tovelContainer*)
{
    GM_Gameworld* world = dynamic_cast<GM_Gameworld*>(currentGameMode);
    if (world && world->m_protocol)
        world->m_protocol->sendLogout();
}
