#ifndef ZUNT_UI_OPTIONS_WIN_ADVANCED_GRAPHICS_H
#define ZUNT_UI_OPTIONS_WIN_ADVANCED_GRAPHICS_H

#include "toolkit/tovel_window.h"

// The "Advanced Graphics Options" dialog of the options window set: its window, built hidden.
class winAdvancedGraphics_t {
public:
    winAdvancedGraphics_t();
    ~winAdvancedGraphics_t();
    winAdvancedGraphics_t(const winAdvancedGraphics_t&) = delete;
    winAdvancedGraphics_t& operator=(const winAdvancedGraphics_t&) = delete;

    tovelWindow window;
};

#endif
