/*
 * Gives 7.60 its own name and number over the 7.40 layouts.
 */
#include "net/protocol_76.h"

std::string ProtocolGame76::getName() const
{
    return "Protocol7.6";
}

int ProtocolGame76::getVersion() const
{
    return 760;
}
