#ifndef ZUNT_UI_GAME_SIDE_BUTTONS_PANEL_H
#define ZUNT_UI_GAME_SIDE_BUTTONS_PANEL_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "ui/game/win_battle.h"
#include "ui/game/win_skills.h"
#include "ui/game/win_vip.h"

struct tovelPoint;

// The strip of the upper right column with "Skills", "Battle", "VIP" and "Logout". It owns the
// three windows the first three buttons show and hide; whether each is open, and how tall, is
// kept in options skillsh, battleh and viph (-1 closed) and saved at every change.
class SideButtonsPanel : public tovelPanel {
public:
    SideButtonsPanel();
    ~SideButtonsPanel() override;

    void showSkills();
    void hideSkills();
    void showBattle();
    void hideBattle();
    void showVIP();
    void hideVIP();

    static void onSkillsClick(tovelPoint* point, tovelContainer* sender);
    static void onBattleClick(tovelPoint* point, tovelContainer* sender);
    static void onVIPClick(tovelPoint* point, tovelContainer* sender);
    // Asks the server to log the character out.
    static void onLogoutClick(tovelPoint* point, tovelContainer* sender);

    tovelButton m_skillsButton;
    tovelButton m_battleButton;
    tovelButton m_vipButton;
    tovelButton m_logoutButton;
    winSkills_t m_skillsWindow;
    winBattle_t m_battleWindow;
    winVIP_t m_vipWindow;

private:
    // Shows or hides the window, holds or releases its button, re-stacks the column and the right
    // column, and stores the window's height (-1 when hidden) in the option, then saves.
    static void setShown(zuntStackPanelWindow& window, tovelButton& button, int32_t& option, bool shown);
};

#endif
