#include "platform/console_colour.h"

#include <cstdio>
#include <unistd.h>

namespace platform {

void setConsoleColour(ConsoleColour colour)
{
    static const int onTerminal = isatty(fileno(stdout));
    if (!onTerminal)
        return;
    switch (colour) {
    case ConsoleColour::Yellow: fputs("\033[33m", stdout); break;
    case ConsoleColour::BrightRed: fputs("\033[1;31m", stdout); break;
    case ConsoleColour::Grey: fputs("\033[0m", stdout); break;
    }
}

}
