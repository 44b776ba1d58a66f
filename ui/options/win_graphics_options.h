#ifndef ZUNT_UI_OPTIONS_WIN_GRAPHICS_OPTIONS_H
#define ZUNT_UI_OPTIONS_WIN_GRAPHICS_OPTIONS_H

#include "toolkit/tovel_window.h"

// The "Graphics Options" dialog of the options window set: its window, built hidden.
class winGraphicsOptions_t {
public:
    winGraphicsOptions_t();
    ~winGraphicsOptions_t();
    winGraphicsOptions_t(const winGraphicsOptions_t&) = delete;
    winGraphicsOptions_t& operator=(const winGraphicsOptions_t&) = delete;

    tovelWindow window;
};

#endif
