#ifndef ZUNT_UI_GAME_CONSOLE_ENTRY_H
#define ZUNT_UI_GAME_CONSOLE_ENTRY_H

#include <ctime>
#include <string>

// One line of a console, copied into it when inserted.
struct ConsoleEntry {
    // May hold line breaks.
    std::string m_text;
    // Empty for server and client lines.
    std::string m_speaker;
    // Colour-cube byte of the whole line (low byte used; 215 white).
    int m_color = 215;
    // When the line was made (calendar seconds).
    time_t m_time = 0;
    // The speaker's level; -1 for none.
    int m_level = -1;

    // "HH:MM " with option timestamps, "speaker [level]: " (the level with option levels, when 1
    // or more) when there is a speaker, then the text; the options as they are now.
    std::string toString() const;
    // 12 px per line of the text itself, wrapped pieces not counted.
    int getHeight() const;
};

#endif
