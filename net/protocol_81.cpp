#include "net/protocol_81.h"

std::string ProtocolGame81::getName() const
{
    return "Protocol81";
}

int ProtocolGame81::getVersion() const
{
    return 810;
}

void ProtocolGame81::sendSharedExperience(bool enable, uint8_t value)
{
    sendSharedExperienceRequest(enable, value);
}
