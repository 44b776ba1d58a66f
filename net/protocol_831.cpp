/*
 * Gives 8.31 its own name and number over 8.30 behaviour.
 */
#include "net/protocol_831.h"

std::string ProtocolGame831::getName() const
{
    return "Protocol831";
}

int ProtocolGame831::getVersion() const
{
    return 831;
}
