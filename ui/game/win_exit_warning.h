#ifndef ZUNT_UI_GAME_WIN_EXIT_WARNING_H
#define ZUNT_UI_GAME_WIN_EXIT_WARNING_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_window.h"

struct tovelPoint;

// The warning shown when the window is closed during a game: Exit quits at once, Logout logs
// the character out first, Cancel hides the warning. The Exit button has no user data; the
// others carry the window.
struct winExitWarning_t {
    winExitWarning_t();

    winExitWarning_t(const winExitWarning_t&) = delete;
    winExitWarning_t& operator=(const winExitWarning_t&) = delete;

    // Hides the window held in the button's user data.
    static void onCancelClick(tovelPoint* point, tovelContainer* sender);

    tovelWindow m_window;
    tovelPanel m_text;
    tovelPanel m_separator;
    tovelButton m_logoutButton;
    tovelButton m_exitButton;
    tovelButton m_cancelButton;
};

#endif
