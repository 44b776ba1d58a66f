/*
 * Translates speak and text classes between wire bytes and internal values through the 8.20
 * tables, and forwards shared-experience requests. A failed lookup is reported, but the
 * translation still returns a value.
 */
#include "net/protocol_82.h"

#include <cstdio>

#include "net/protocol_events.h"
#include "net/protocol_game_tables.h"

SpeakClass ProtocolGame82::translateSpeakClassToInternal(uint8_t wire)
{
    SpeakClass cls = 1;
    if (!protocol_tables::wireToInternal(protocol_tables::SPEAK_CLASSES_820, wire, cls))
        printf("speakclass translatetointernal failed\n");
    return cls;
}

uint8_t ProtocolGame82::translateSpeakClassFromInternal(SpeakClass cls)
{
    uint8_t wire = 1;
    if (!protocol_tables::internalToWire(protocol_tables::SPEAK_CLASSES_820, cls, wire)) {
        // The text must be set before the report, which reads it back from this object; false
        // makes it a warning, and the function still returns a byte.
        m_errorText = "speakclass translatefrominternal failed.";
        protocolErrorReport(*this, false);
    }
    return wire;
}

TextMessageClass ProtocolGame82::translateTextClassToInternal(uint8_t wire)
{
    TextMessageClass cls = 22;
    if (!protocol_tables::wireToInternal(protocol_tables::TEXT_CLASSES_820, wire, cls))
        printf("text message - 8.2 translation problem\n");
    return cls;
}

void ProtocolGame82::sendSharedExperience(bool enable, uint8_t value)
{
    sendSharedExperienceRequest(enable, value);
}
