#include "platform/console_colour.h"

#include <cstdio>
#include <unistd.h>

namespace platform {

void setConsoleColour(ConsoleColour colour)
{
    // Asked on every call: standard output may be redirected while the program runs.
    if (!isatty(fileno(stdout)))
        return;
    switch (colour) {
    case ConsoleColour::Yellow: fputs("\033[33m", stdout); break;
    case ConsoleColour::BrightRed: fputs("\033[1;31m", stdout); break;
    case ConsoleColour::Grey: fputs("\033[0m", stdout); break;
    }
}

}  // namespace platform
