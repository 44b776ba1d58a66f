#ifndef ZUNT_UI_OPTIONS_WIN_CONSOLE_OPTIONS_H
#define ZUNT_UI_OPTIONS_WIN_CONSOLE_OPTIONS_H

#include "toolkit/tovel_window.h"

// The "Console Options" dialog of the options window set: its window, built hidden.
class winConsoleOptions_t {
public:
    winConsoleOptions_t();
    ~winConsoleOptions_t();
    winConsoleOptions_t(const winConsoleOptions_t&) = delete;
    winConsoleOptions_t& operator=(const winConsoleOptions_t&) = delete;

    tovelWindow window;
};

#endif
