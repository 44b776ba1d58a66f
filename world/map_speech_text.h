#ifndef ZUNT_WORLD_MAP_SPEECH_TEXT_H
#define ZUNT_WORLD_MAP_SPEECH_TEXT_H

#include <cstdint>
#include <string>

#include "world/types/position.h"

// Speech shown above the speaker for three seconds.
struct MapSpeechText {
    MapSpeechText(int colour, const std::string& text, const std::string& speaker, const Position& pos,
                  bool showSpeaker, int lineCount);

    // More than 3000 ms since the start, by frameTick.
    bool isExpired() const;
    // shown becomes (flag == 1); returns the new value.
    bool setShown(int flag);

    uint32_t start;
    // Colour-cube byte.
    int colour;
    // The lines joined by "\n".
    std::string text;
    std::string speaker;
    uint32_t x;
    uint32_t y;
    uint32_t z;
    // A line with the speaker's name and " says:" goes above the text.
    bool showSpeaker;
    int lineCount;
    // Set while the texts of one position are drawn in a frame.
    bool shown;
};

#endif
