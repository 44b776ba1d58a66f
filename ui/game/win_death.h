#ifndef ZUNT_UI_GAME_WIN_DEATH_H
#define ZUNT_UI_GAME_WIN_DEATH_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_window.h"

// "You are dead": Ok logs out (the game world's onDeathOk), Cancel only hides the window. Built
// hidden; the game world shows and centres it.
struct winDeath_t {
    // Ok runs onOk.
    explicit winDeath_t(tovelMouseCallback onOk);

    winDeath_t(const winDeath_t&) = delete;
    winDeath_t& operator=(const winDeath_t&) = delete;

    // Hides the window held in the button's user data.
    static void onCancelClick(tovelPoint* point, tovelContainer* button);

    tovelWindow m_window;
    tovelPanel m_text;
    tovelPanel m_separator;
    tovelButton m_okButton;  // user data: the window
    tovelButton m_cancelButton;  // user data: the window
};

#endif
