#ifndef ZUNT_MODES_GAME_MODE_OPTIONS_H
#define ZUNT_MODES_GAME_MODE_OPTIONS_H

#include "modes/interface/game_mode.h"
#include "ui/options/win_options_menu.h"

class tovelContainer;
struct tovelPoint;

// The base of both screen modes: each mode holds its own options window set on its desktop and
// keeps the seven windows centred.
class GameModeOptions : public GameMode {
public:
    GameModeOptions();
    ~GameModeOptions() override;

    // Centres the seven options windows on the screen; the desktop is the caller's to size.
    void onResize(float width, float height) override;
    winOptionsMenu_t* getOptionsWindows() override;

    // Places the window's body in the middle of the toolkit's screen, to the half pixel.
    static void centerWindow(tovelContainer* window);
    // The "Network Options" button: fills the network dialog from the options and shows it where
    // the last resize centred it.
    static void onNetworkOptionsClick(tovelPoint* point, tovelContainer* sender);

    winOptionsMenu_t m_optionsWindows;
};

#endif
