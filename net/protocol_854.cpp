/*
 * Identifies 8.54 over the 8.50 class. Connecting and parsing use the same challenge helpers as
 * there, but with signature strings that name this class.
 */
#include "net/protocol_854.h"

std::string ProtocolGame854::getName() const
{
    return "Protocol854";
}

int ProtocolGame854::getVersion() const
{
    return 854;
}

void ProtocolGame854::onConnect()
{
    connectAwaitingChallenge("virtual void ProtocolGame854::onConnect()");
}

bool ProtocolGame854::parsePacket(uint8_t opcode, NetworkMessage& message)
{
    return parsePacketWithChallenge("virtual bool ProtocolGame854::parsePacket(uint8_t, NetworkMessage&)",
                                    opcode, message);
}
