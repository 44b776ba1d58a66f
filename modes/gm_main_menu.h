#ifndef ZUNT_MODES_GM_MAIN_MENU_H
#define ZUNT_MODES_GM_MAIN_MENU_H

#include "modes/game_mode.h"

struct tovelPoint;
class tovelContainer;

// The first game mode: login and character selection.
class GM_MainMenu : public GameMode {
public:
    GM_MainMenu();
    ~GM_MainMenu() override;

    // Closing the window ends the main loop.
    void onQuitRequest() override;

    // The "Exit Game" button.
    static void onExitClick(tovelPoint* position, tovelContainer* sender);
};

#endif
