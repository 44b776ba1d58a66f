#include "net/protocol_80.h"

std::string ProtocolGame80::getName() const
{
    return "Protocol80";
}

int ProtocolGame80::getVersion() const
{
    return 800;
}

void ProtocolGame80::sendOpcode9E() {}
