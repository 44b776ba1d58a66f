/*
 * Identifies 8.50 and routes connecting and parsing through the shared challenge helpers. Derived
 * versions override these methods again to pass their own signature text.
 */
#include "net/protocol_85.h"

std::string ProtocolGame85::getName() const
{
    return "Protocol85";
}

int ProtocolGame85::getVersion() const
{
    return 850;
}

void ProtocolGame85::onConnect()
{
    connectAwaitingChallenge("virtual void ProtocolGame85::onConnect()");
}

bool ProtocolGame85::parsePacket(uint8_t opcode, NetworkMessage& message)
{
    return parsePacketWithChallenge("virtual bool ProtocolGame85::parsePacket(uint8_t, NetworkMessage&)",
                                    opcode, message);
}
