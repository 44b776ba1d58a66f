#ifndef ZUNT_UI_GAME_SIDE_BUTTONS_PANEL_H
#define ZUNT_UI_GAME_SIDE_BUTTONS_PANEL_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "ui/game/win_battle.h"
#include "ui/game/win_skills.h"
#include "ui/game/win_vip.h"

class GameWorldActions;
struct tovelPoint;

// The four buttons at the foot of the upper right-hand column: "Skills", "Battle" and "VIP" open
// and close the side-column windows the panel owns, storing each window's state (-1 closed, 0
// minimised, else its height) in skillsh, battleh and viph and saving the options at every change;
// "Logout" asks the server to log the character out. The panel and its windows act on the game
// world.
class SideButtonsPanel : public tovelPanel {
public:
    explicit SideButtonsPanel(GameWorldActions* gameWorld);
    ~SideButtonsPanel() override;

    SideButtonsPanel(const SideButtonsPanel&) = delete;
    SideButtonsPanel& operator=(const SideButtonsPanel&) = delete;

    void showSkills();
    void hideSkills();
    void showBattle();
    void hideBattle();
    void showVIP();
    void hideVIP();

    // The entering game world's restore from skillsh, battleh and viph, in this order: a window
    // whose option is not -1 is shown with its button held, then takes that height,
    // or is minimised for 0; a value below -1 becomes -1 and the window stays closed. Nothing is
    // saved.
    void restoreWindows();

    static void onSkillsClick(tovelPoint* point, tovelContainer* button);
    static void onBattleClick(tovelPoint* point, tovelContainer* button);
    static void onVIPClick(tovelPoint* point, tovelContainer* button);
    static void onLogoutClick(tovelPoint* point, tovelContainer* button);

    // Not owned; null for none.
    GameWorldActions* m_gameWorld;
    tovelButton m_skillsButton;
    tovelButton m_battleButton;
    tovelButton m_vipButton;
    tovelButton m_logoutButton;
    winSkills_t m_skillsWindow;
    winBattle_t m_battleWindow;
    winVIP_t m_vipWindow;

private:
    void show(zuntStackPanelWindow& window, tovelButton& button, int32_t& option);
    void hide(zuntStackPanelWindow& window, tovelButton& button, int32_t& option);
    void toggle(zuntStackPanelWindow& window, tovelButton& button, int32_t& option);
    static void restore(zuntStackPanelWindow& window, tovelButton& button, int32_t& option);
};

#endif
