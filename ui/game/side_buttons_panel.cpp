/*
 * Lets three buttons open and close the side windows and a fourth log out. A click handler finds
 * the panel through the button's user data and calls toggle, which picks show or hide; both update
 * the window, the held button, the layout and the saved option together. restoreWindows works the
 * other way, from the stored options to the windows, and neither lays out nor saves. Window,
 * button and option are passed as a trio that must belong together, or one window's state is
 * stored under another's option.
 */
#include "ui/game/side_buttons_panel.h"

#include <libintl.h>

#include "app/options.h"
#include "net/protocol_game.h"
#include "toolkit/tovel_list.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/game_world_actions.h"

namespace {

SideButtonsPanel* panelOf(tovelContainer* button)
{
    // There is no null test: the constructor stores the panel itself in each of the four buttons,
    // and the cast relies on exactly that type having been stored.
    return static_cast<SideButtonsPanel*>(button->GetUserData());
}

}  // namespace

SideButtonsPanel::SideButtonsPanel(GameWorldActions* gameWorld)
    : m_gameWorld(gameWorld), m_battleWindow(gameWorld), m_vipWindow(gameWorld)
{
    SetWidth(172);
    SetHeight(30);
    m_draggable = true;
    SetSkin(&skin.m_background);
    SetFocusable(true);

    struct Button {
        tovelButton& button;
        const char* caption;
        float x;
        float width;
        tovelMouseCallback onClick;
    };
    // Position and width are chosen together: 8 + 35 = 43 leaves two pixels before the next button
    // at 45, and "Logout" ends at 169 inside the panel's 172.
    const Button buttons[] = {{m_skillsButton, "Skills", 8, 35, onSkillsClick},
                              {m_battleButton, "Battle", 45, 35, onBattleClick},
                              {m_vipButton, "VIP", 82, 35, onVIPClick},
                              {m_logoutButton, "Logout", 124, 45, onLogoutClick}};
    for (const Button& b : buttons) {
        AddChild(&b.button);
        b.button.SetCaption(gettext(b.caption));
        b.button.SetUserData(this);
        b.button.SetWidth(b.width);
        b.button.SetHeight(20);
        b.button.SetPosition(b.x, 6);
        b.button.SetOnClick(b.onClick);
        b.button.SetFont("minifont", 10);
    }

    // The windows start hidden whatever the options say; restoreWindows opens them later.
    m_skillsWindow.m_window.SetVisible(false);
    m_skillsWindow.m_owner = this;
    m_battleWindow.m_window.SetVisible(false);
    m_battleWindow.m_owner = this;
    m_vipWindow.m_window.SetVisible(false);
    m_vipWindow.m_owner = this;
}

SideButtonsPanel::~SideButtonsPanel() {}

void SideButtonsPanel::show(zuntStackPanelWindow& window, tovelButton& button, int32_t& option)
{
    window.m_window.SetVisible(true);
    button.SetHeld(true);
    // A window whose parent is not a list skips this step. Visibility is set beforehand so that
    // both layouts work with the new state.
    if (tovelList* column = dynamic_cast<tovelList*>(window.m_window.GetParent()))
        column->Relayout();
    if (m_gameWorld)
        m_gameWorld->relayoutSidebar();
    // Read after the layouts, so a height they change is the one stored. The fraction is cut off:
    // 150.7 is saved as 150.
    option = static_cast<int32_t>(window.m_window.GetHeight());
    options.save();
}

void SideButtonsPanel::hide(zuntStackPanelWindow& window, tovelButton& button, int32_t& option)
{
    window.m_window.SetVisible(false);
    button.SetHeld(false);
    if (tovelList* column = dynamic_cast<tovelList*>(window.m_window.GetParent()))
        column->Relayout();
    if (m_gameWorld)
        m_gameWorld->relayoutSidebar();
    // This overwrites the stored height. Reopening in the same session still works, as show sets
    // no height and takes the one the window has.
    option = -1;
    options.save();
}

void SideButtonsPanel::toggle(zuntStackPanelWindow& window, tovelButton& button, int32_t& option)
{
    // The window's real visibility decides, not the option or the button's held state.
    if (window.m_window.IsVisible())
        hide(window, button, option);
    else
        show(window, button, option);
}

void SideButtonsPanel::showSkills()
{
    show(m_skillsWindow, m_skillsButton, options.skillsh);
}

void SideButtonsPanel::hideSkills()
{
    hide(m_skillsWindow, m_skillsButton, options.skillsh);
}

void SideButtonsPanel::showBattle()
{
    show(m_battleWindow, m_battleButton, options.battleh);
}

void SideButtonsPanel::hideBattle()
{
    hide(m_battleWindow, m_battleButton, options.battleh);
}

void SideButtonsPanel::showVIP()
{
    show(m_vipWindow, m_vipButton, options.viph);
}

void SideButtonsPanel::hideVIP()
{
    hide(m_vipWindow, m_vipButton, options.viph);
}

void SideButtonsPanel::restore(zuntStackPanelWindow& window, tovelButton& button, int32_t& option)
{
    // Only an edited file holds a value below -1: the window stays closed, as -1 says.
    if (option < 0) {
        // Corrected in memory only; the file changes at the next save.
        option = -1;
        return;
    }
    window.m_window.SetVisible(true);
    button.SetHeld(true);
    // A stored 180 becomes a height of 180, while 0 is not a height but the mark for a minimised
    // window.
    if (option > 0)
        window.m_window.SetHeight(static_cast<float>(option));
    else
        window.minimize();
}

void SideButtonsPanel::restoreWindows()
{
    restore(m_skillsWindow, m_skillsButton, options.skillsh);
    restore(m_battleWindow, m_battleButton, options.battleh);
    restore(m_vipWindow, m_vipButton, options.viph);
}

void SideButtonsPanel::onSkillsClick(tovelPoint*, tovelContainer* button)
{
    SideButtonsPanel* panel = panelOf(button);
    panel->toggle(panel->m_skillsWindow, panel->m_skillsButton, options.skillsh);
}

void SideButtonsPanel::onBattleClick(tovelPoint*, tovelContainer* button)
{
    SideButtonsPanel* panel = panelOf(button);
    panel->toggle(panel->m_battleWindow, panel->m_battleButton, options.battleh);
}

void SideButtonsPanel::onVIPClick(tovelPoint*, tovelContainer* button)
{
    SideButtonsPanel* panel = panelOf(button);
    panel->toggle(panel->m_vipWindow, panel->m_vipButton, options.viph);
}

void SideButtonsPanel::onLogoutClick(tovelPoint*, tovelContainer* button)
{
    // Without a protocol the click does nothing. The panel and its windows are left as they are.
    if (ProtocolGame* protocol = GameWorldActions::protocolOf(panelOf(button)->m_gameWorld))
        protocol->sendLogout();
}
