/*
 * Identifies 8.42 and routes connecting and packet parsing through the shared challenge helpers;
 * the signature strings differ from those of 8.41, a sibling class, not a base.
 */
#include "net/protocol_842.h"

std::string ProtocolGame842::getName() const
{
    return "Protocol842";
}

int ProtocolGame842::getVersion() const
{
    return 842;
}

void ProtocolGame842::onConnect()
{
    connectAwaitingChallenge("virtual void ProtocolGame842::onConnect()");
}

bool ProtocolGame842::parsePacket(uint8_t opcode, NetworkMessage& message)
{
    return parsePacketWithChallenge("virtual bool ProtocolGame842::parsePacket(uint8_t, NetworkMessage&)",
                                    opcode, message);
}
