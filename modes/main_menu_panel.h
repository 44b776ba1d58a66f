#ifndef ZUNT_MODES_MAIN_MENU_PANEL_H
#define ZUNT_MODES_MAIN_MENU_PANEL_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"

// The main menu's panel of five buttons; the main menu places it and installs their callbacks.
class MainMenuPanel : public tovelPanel {
public:
    MainMenuPanel();
    ~MainMenuPanel() override;

    tovelButton btnEnterGame;
    tovelButton btnNetworkOptions;
    tovelButton btnOptions;
    tovelButton btnInfo;
    tovelButton btnExitGame;
};

#endif
