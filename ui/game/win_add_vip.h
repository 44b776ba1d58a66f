#ifndef ZUNT_UI_GAME_WIN_ADD_VIP_H
#define ZUNT_UI_GAME_WIN_ADD_VIP_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_textbox.h"
#include "toolkit/tovel_window.h"

class GameWorldActions;

// "Add to VIP list": Add asks the server to add the typed name as it stands; the VIP's row comes
// only with the server's answer.
struct winAddVIP_t {
    // The request goes to the game world.
    explicit winAddVIP_t(GameWorldActions* gameWorld);

    winAddVIP_t(const winAddVIP_t&) = delete;
    winAddVIP_t& operator=(const winAddVIP_t&) = delete;

    // Shown in the middle of the screen; the name box does not take the focus.
    void show();
    // Add and Cancel (the button's user data is the dialog): Add sends the name; both empty the box
    // and hide the dialog.
    static void onButtonClick(tovelPoint* point, tovelContainer* button);

    // Not owned; null for none.
    GameWorldActions* m_gameWorld;
    tovelWindow m_window;
    tovelPanel m_label;
    tovelTextbox m_nameBox;
    tovelPanel m_separator;
    tovelButton m_addButton;
    tovelButton m_cancelButton;
};

#endif
