#ifndef ZUNT_PLATFORM_CONSOLE_COLOUR_H
#define ZUNT_PLATFORM_CONSOLE_COLOUR_H

namespace platform {

enum class ConsoleColour { Grey, Yellow, BrightRed };

// Sets the colour of later text on standard output. ANSI sequences are written only when
// standard output is a terminal, so captured output stays exact.
void setConsoleColour(ConsoleColour colour);

}  // namespace platform

#endif
