#ifndef ZUNT_UI_GAME_WIN_EDIT_VIP_H
#define ZUNT_UI_GAME_WIN_EDIT_VIP_H

#include "toolkit/tovel_window.h"

// The "Change player in VIP list" dialog of the VIP window; a top-level window of the game
// world's desktop, hidden until shown.
struct winEditVIP_t {
    winEditVIP_t();

    tovelWindow m_window;
};

#endif
