#ifndef ZUNT_UI_GAME_WIN_EXIT_WARNING_H
#define ZUNT_UI_GAME_WIN_EXIT_WARNING_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_window.h"

// "Warning" on a quit request during a game: Exit quits at once, Logout logs out and plays on
// until the server closes, Cancel hides the window. Built hidden; the game world shows it.
struct winExitWarning_t {
    // Logout runs onLogout, Exit onExit (the game world's).
    winExitWarning_t(tovelMouseCallback onLogout, tovelMouseCallback onExit);

    winExitWarning_t(const winExitWarning_t&) = delete;
    winExitWarning_t& operator=(const winExitWarning_t&) = delete;

    // Hides the window held in the button's user data.
    static void onCancelClick(tovelPoint* point, tovelContainer* button);

    tovelWindow m_window;
    tovelPanel m_text;
    tovelPanel m_separator;
    tovelButton m_logoutButton;  // user data: the window
    tovelButton m_exitButton;  // no user data
    tovelButton m_cancelButton;  // user data: the window
};

#endif
