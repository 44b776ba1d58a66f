/*
 * Identifies 8.41 and routes connecting and packet parsing through the shared challenge helpers,
 * giving them this class's own method signatures as text beside the opcode and message.
 */
#include "net/protocol_841.h"

std::string ProtocolGame841::getName() const
{
    return "Protocol841";
}

int ProtocolGame841::getVersion() const
{
    return 841;
}

void ProtocolGame841::onConnect()
{
    connectAwaitingChallenge("virtual void ProtocolGame841::onConnect()");
}

bool ProtocolGame841::parsePacket(uint8_t opcode, NetworkMessage& message)
{
    return parsePacketWithChallenge("virtual bool ProtocolGame841::parsePacket(uint8_t, NetworkMessage&)",
                                    opcode, message);
}
