/*
 * Gives 8.21 its own name and number over 8.20 behaviour.
 */
#include "net/protocol_821.h"

std::string ProtocolGame821::getName() const
{
    return "Protocol821";
}

int ProtocolGame821::getVersion() const
{
    return 821;
}
