/*
 * Gives 8.22 its own name and number over 8.20 behaviour.
 */
#include "net/protocol_822.h"

std::string ProtocolGame822::getName() const
{
    return "Protocol822";
}

int ProtocolGame822::getVersion() const
{
    return 822;
}
