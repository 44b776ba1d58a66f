/*
 * Gives 8.11 its own name and number over 8.10 behaviour.
 */
#include "net/protocol_811.h"

std::string ProtocolGame811::getName() const
{
    return "Protocol811";
}

int ProtocolGame811::getVersion() const
{
    return 811;
}
