/*
 * Translates speak and text classes through the 8.40 tables, which later classes derived from this
 * one inherit. A failed lookup prints a line and the call still returns a value.
 */
#include "net/protocol_84.h"

#include <cstdio>

#include "net/protocol_game_tables.h"

SpeakClass ProtocolGame84::translateSpeakClassToInternal(uint8_t wire)
{
    SpeakClass cls = 1;
    if (!protocol_tables::wireToInternal(protocol_tables::SPEAK_CLASSES_840, wire, cls))
        printf("speakclass translatetointernal failed");
    return cls;
}

uint8_t ProtocolGame84::translateSpeakClassFromInternal(SpeakClass cls)
{
    uint8_t wire = 1;
    // Unlike the 8.20 translation, a failure here leaves the error text alone and opens no error
    // box.
    if (!protocol_tables::internalToWire(protocol_tables::SPEAK_CLASSES_840, cls, wire))
        printf("speakclass translatefrominternal failed");
    return wire;
}

TextMessageClass ProtocolGame84::translateTextClassToInternal(uint8_t wire)
{
    TextMessageClass cls = 22;
    if (!protocol_tables::wireToInternal(protocol_tables::TEXT_CLASSES_840, wire, cls))
        printf("text message - 8.4 translation problem");
    return cls;
}
