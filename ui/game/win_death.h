#ifndef ZUNT_UI_GAME_WIN_DEATH_H
#define ZUNT_UI_GAME_WIN_DEATH_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_window.h"

struct tovelPoint;

// "You are dead": Ok logs out (the game world logs in again when the server closes the
// connection), Cancel only hides the window. Every button's user data is the window.
struct winDeath_t {
    winDeath_t();

    winDeath_t(const winDeath_t&) = delete;
    winDeath_t& operator=(const winDeath_t&) = delete;

    // Hides the window held in the button's user data.
    static void onCancelClick(tovelPoint* point, tovelContainer* sender);

    tovelWindow m_window;
    tovelPanel m_text;
    tovelPanel m_separator;
    tovelButton m_okButton;
    tovelButton m_cancelButton;
};

#endif
