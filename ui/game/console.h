#ifndef ZUNT_UI_GAME_CONSOLE_H
#define ZUNT_UI_GAME_CONSOLE_H

#include <cstdint>
#include <string>
#include <vector>

#include "ui/game/console_entry.h"

class tovelPanel;

// One chat channel of the game screen: the default console, a channel's or a conversation
// partner's. Its lines are painted newest at the bottom, word-wrapped in "aafont", and can be
// appended to a chat log named after the console's tab.
class Console {
public:
    // A private console with that partner.
    explicit Console(const std::string& name);
    // A channel console.
    explicit Console(int channelId);
    // The default console.
    Console();
    virtual ~Console();

    void insertEntry(const ConsoleEntry& entry);
    void clear();

    // The entry under a point y pixels above the bottom of the text view, by the unwrapped entry
    // heights; null above the oldest entry or exactly on a boundary.
    const ConsoleEntry* getEntryAtHeight(float y) const;
    // Draws the entry wrapped at wrapWidth with its bottom at the baseline; the height by which
    // the next, older entry moves up.
    int paintEntry(const ConsoleEntry& entry, float x, float baseline);
    // Draws the newest entries into the screen rectangle, clipped; stops at the first entry that
    // crosses the top.
    void paint(float left, float top, float right, float bottom);
    // Appends every entry's display text to "<tab caption>.txt" in the working directory, with
    // every character a file name there cannot hold replaced by "_"; nothing without a tab or
    // when the file does not open.
    void saveToFile();

    // The toolkit screen width less the side column and the text area's insets (196 px).
    static int wrapWidth();
    // The chat log's file name for a tab caption.
    static std::string logFileName(const std::string& caption);

    std::vector<ConsoleEntry> m_entries;
    std::string m_name;
    int m_channelId;
    // Each console made in the process takes the next number.
    const uint32_t m_serial;
    // Set by the console panel, which owns it.
    tovelPanel* m_tab = nullptr;
};

#endif
