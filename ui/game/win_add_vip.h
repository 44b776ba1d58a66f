#ifndef ZUNT_UI_GAME_WIN_ADD_VIP_H
#define ZUNT_UI_GAME_WIN_ADD_VIP_H

#include "toolkit/tovel_window.h"

// The "Add to VIP list" dialog of the VIP window; a top-level window of the game world's
// desktop, hidden until shown.
struct winAddVIP_t {
    winAddVIP_t();

    tovelWindow m_window;
};

#endif
