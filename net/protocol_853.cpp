/*
 * Identifies 8.53 over the 8.50 class. Connecting and parsing are overridden again so that the
 * challenge helpers receive this class's signatures instead of the inherited ones.
 */
#include "net/protocol_853.h"

std::string ProtocolGame853::getName() const
{
    return "Protocol853";
}

int ProtocolGame853::getVersion() const
{
    return 853;
}

void ProtocolGame853::onConnect()
{
    connectAwaitingChallenge("virtual void ProtocolGame853::onConnect()");
}

bool ProtocolGame853::parsePacket(uint8_t opcode, NetworkMessage& message)
{
    return parsePacketWithChallenge("virtual bool ProtocolGame853::parsePacket(uint8_t, NetworkMessage&)",
                                    opcode, message);
}
