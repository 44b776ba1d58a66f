#ifndef ZUNT_NET_PROTOCOL_84_H
#define ZUNT_NET_PROTOCOL_84_H

#include "net/protocol_83.h"

// The 8.40 game protocol: its own speak and text-message class numbering.
class ProtocolGame84 : public ProtocolGame83 {
public:
    using ProtocolGame83::ProtocolGame83;

    SpeakClass translateSpeakClassToInternal(uint8_t wire) override;
    uint8_t translateSpeakClassFromInternal(SpeakClass cls) override;
    TextMessageClass translateTextClassToInternal(uint8_t wire) override;
};

#endif
