#include "net/protocol_78.h"

std::string ProtocolGame78::getName() const
{
    return "Protocol7.8";
}

int ProtocolGame78::getVersion() const
{
    return 780;
}

void ProtocolGame78::sendOpcode9E() {}
