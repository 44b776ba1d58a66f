/*
 * Stamps a text with the frame clock at construction and measures its age against that same clock.
 */
#include "world/map_speech_text.h"

#include "app/globals.h"

MapSpeechText::MapSpeechText(int colour_, const std::string& text_, const std::string& speaker_,
                             const Position& pos, bool showSpeaker_, int lineCount_)
    : start(frameTick), colour(colour_), text(text_), speaker(speaker_), x(pos.x), y(pos.y), z(pos.z),
      showSpeaker(showSpeaker_), lineCount(lineCount_), shown(false)
{
}

bool MapSpeechText::isExpired() const
{
    // Strictly greater: at exactly 3000 ms the text still counts as live.
    return frameTick - start > 3000;
}

bool MapSpeechText::setShown(int flag)
{
    shown = (flag == 1);
    return shown;
}
