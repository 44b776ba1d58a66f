#ifndef ZUNT_UI_OPTIONS_WIN_GENERAL_OPTIONS_H
#define ZUNT_UI_OPTIONS_WIN_GENERAL_OPTIONS_H

#include "toolkit/tovel_window.h"

// The "General Options" dialog of the options window set: its window, built hidden.
class winGeneralOptions_t {
public:
    winGeneralOptions_t();
    ~winGeneralOptions_t();
    winGeneralOptions_t(const winGeneralOptions_t&) = delete;
    winGeneralOptions_t& operator=(const winGeneralOptions_t&) = delete;

    tovelWindow window;
};

#endif
